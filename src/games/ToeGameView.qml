import QtQuick
import QtQuick.Layouts
import Pavlet
import Pavlet.Style

// Tic-tac-toe: the board card, with the how-to card over it before a game
// and the result panel after one.
Item {
    id: root
    required property ToeEngine engine
    property bool shown: true
    onShownChanged: shown ? keysToCursor() : engine.stop()

    implicitHeight: GameViews.gameMinHeight
    readonly property color gold: IslandPalette.accent(IslandPalette.yellow)
    readonly property int lineMark: GameViews.toeLineMark(engine.cells, engine.winLine)
    readonly property bool playing: engine.phase === ToeEngine.Phase.playing

    // As a game starts the board takes the keyboard, and keeps it on the
    // cursor's cell as the cursor moves; a screen reader hears each move.
    function keysToCursor() {
        const cell = cellRepeater.itemAt(engine.cursor)
        if (shown && playing && cell)
            cell.forceActiveFocus(Qt.TabFocusReason)
    }
    onPlayingChanged: keysToCursor()
    Connections {
        target: root.engine
        function onCursorChanged() { root.keysToCursor() }
        function onPlaced(index) {
            news.say(GameViews.toeMoveText(index, root.engine.cells[index], root.engine.versus.local))
        }
    }
    Announcer { id: news; shown: root.shown }

    // The board card, at the bottom centre. Before a game it fills the area
    // without its rows, so that the how-to card stands on it whole.
    Rectangle {
        id: board
        objectName: "toeBoard"
        readonly property bool underHowTo: root.engine.phase === ToeEngine.Phase.howto
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: underHowTo ? root.width : Math.min(GameViews.toeBoardMaxWidth, root.width)
        height: underHowTo ? root.height : boardColumn.implicitHeight + 2 * IslandStyle.spacingLarge
        radius: IslandStyle.radiusLarge
        color: IslandPalette.fill

        // Under the how-to card the rows keep their size and place, unseen.
        Column {
            id: boardColumn
            opacity: board.underHowTo ? 0 : 1
            anchors.centerIn: parent
            width: Math.min(GameViews.toeBoardMaxWidth, root.width) - 2 * IslandStyle.spacingLarge
            spacing: IslandStyle.spacing

            RowLayout {
                width: parent.width
                IslandText {
                    id: turn
                    objectName: "toeTurn"
                    text: GameViews.toeTurnText(root.engine.phase, root.engine.versus.local, root.engine.redTurn)
                    font.family: IslandStyle.roundedFamily
                    font.pixelSize: IslandStyle.fontFootnote
                    color: root.engine.redTurn ? IslandPalette.red : IslandPalette.blue
                }
                Item { Layout.fillWidth: true }
                TabularText {
                    objectName: "toeWins"
                    visible: root.engine.wins >= 1
                    text: "Wins " + root.engine.wins
                    font.pixelSize: IslandStyle.fontFootnote
                    color: root.gold
                }
            }

            // The cell under the cursor holds the keyboard while a game runs
            // (its rim is the cursor): the engine moves the cursor, the cell
            // follows it, and Return or Space on it plays it.
            Grid {
                id: grid
                columns: 3
                spacing: IslandStyle.spacing
                readonly property real cell: (boardColumn.width - 2 * spacing) / 3
                Repeater {
                    id: cellRepeater
                    model: 9
                    IslandPressStyle {
                        id: cell
                        required property int index
                        readonly property int mark: root.engine.cells[index]
                        readonly property bool inLine: root.engine.winLine.indexOf(index) >= 0
                        objectName: "toeCell" + index
                        width: grid.cell
                        height: grid.cell
                        keys: true
                        activeFocusOnTab: root.playing && root.engine.cursor === index
                        rimRadius: IslandStyle.radius
                        pressed: area.pressed
                        label: GameViews.toeCellName(cell.index, cell.mark)
                        Accessible.description: turn.text
                        onActivated: root.engine.play(cell.index)
                        onActiveFocusChanged: if (activeFocus && root.playing) root.engine.cursor = cell.index
                        Rectangle {
                            width: cell.width
                            height: cell.height
                            radius: IslandStyle.radius
                            color: cell.inLine ? GameViews.toeLineFill(root.lineMark)
                                               : IslandPalette.black28
                            ToeGlyph {
                                anchors.centerIn: parent
                                mark: cell.mark
                                size: GameViews.toeGlyphSize
                            }
                        }
                        MouseArea {
                            id: area
                            anchors.fill: parent
                            enabled: GameViews.toeCellEnabled(root.engine.phase, root.engine.busy, cell.mark)
                            onClicked: root.engine.play(cell.index)
                        }
                    }
                }
            }
        }
    }

    OwnHowToCard {
        objectName: "toeHowTo"
        anchors.fill: parent
        shown: root.shown
        keysTo: playChip
        visible: root.engine.phase === ToeEngine.Phase.howto
        title: "Pavlet Tic-Tac-Toe"
        detail: "Three in a row. Red is X, blue is O. Play a friend, or pick an NPC."
        visual: Component { ToeHowToVisual {} }

        VersusChips {
            anchors.horizontalCenter: parent.horizontalCenter
            versus: root.engine.versus
            onChosen: (choice, level) => {
                if (choice === 0)
                    root.engine.setVersusLocal()
                else
                    root.engine.setVersusNpc(level)
            }
        }
        ArcadeChip {
            id: playChip
            anchors.horizontalCenter: parent.horizontalCenter
            title: "Play"
            selected: true
            onClicked: root.engine.start()
        }
    }

    GameResultCard {
        objectName: "toeResult"
        anchors.fill: parent
        shown: root.shown
        keysTo: playAgain
        visible: root.engine.phase === ToeEngine.Phase.over
        bottomInset: IslandStyle.spacingMedium
        rowSpacing: IslandStyle.spacingMedium

        IslandText {
            id: resultLine
            anchors.horizontalCenter: parent.horizontalCenter
            text: GameViews.toeResultText(root.engine.outcome, root.engine.versus.local)
            font.family: IslandStyle.roundedFamily
            font.pixelSize: IslandStyle.fontTitle3
            font.weight: Font.DemiBold
            color: IslandPalette.textPrimary
        }
        IslandText {
            id: resultWins
            objectName: "toeResultWins"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: GameViews.toeShowsResultWins(root.engine.wins, root.engine.versus.local)
            text: "Wins " + root.engine.wins
            font.family: IslandStyle.roundedFamily
            font.pixelSize: IslandStyle.fontFootnote
            color: IslandPalette.textSecondary
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: IslandStyle.spacing
            ArcadeChip {
                id: playAgain
                title: "Play again"
                selected: true
                note: resultLine.text + (resultWins.visible ? ". " + resultWins.text : "")
                onClicked: root.engine.start()
            }
            ArcadeChip { title: "Mode"; onClicked: root.engine.reset() }
        }
    }
}
