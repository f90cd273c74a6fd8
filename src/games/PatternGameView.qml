import QtQuick
import QtQuick.Layouts
import Pavlet
import Pavlet.Style

// The colour-pattern game: four pads that light in a growing sequence, with
// the how-to card before a game and the game-over card after one.
Item {
    id: root
    required property PatternEngine engine
    property bool shown: true
    onShownChanged: shown ? keysToCursor() : engine.stop()

    implicitHeight: GameViews.patternMinHeight
    readonly property color gold: IslandPalette.accent(IslandPalette.yellow)
    readonly property bool padsLive: GameViews.patternPadsLive(engine.phase)
    readonly property bool onBoard: engine.phase === PatternEngine.Phase.watch
                                    || engine.phase === PatternEngine.Phase.input

    // As a game starts the pads take the keyboard, and keep it on the
    // cursor's pad as the cursor moves; a screen reader hears each pad the
    // sequence lights, then whose turn it is.
    function keysToCursor() {
        const pad = padRepeater.itemAt(engine.cursor)
        if (shown && onBoard && pad)
            pad.forceActiveFocus(Qt.TabFocusReason)
    }
    onOnBoardChanged: keysToCursor()
    Connections {
        target: root.engine
        function onCursorChanged() { root.keysToCursor() }
        function onLitChanged() {
            if (root.engine.phase === PatternEngine.Phase.watch && root.engine.lit !== null)
                news.say(GameViews.patternHueName(root.engine.lit))
        }
        function onPhaseChanged() {
            if (root.engine.phase === PatternEngine.Phase.input)
                news.say(GameViews.patternStatus(root.engine.phase, root.engine.round))
        }
    }
    Announcer { id: news; shown: root.shown }

    Rectangle {
        id: board
        objectName: "patternBoard"
        anchors.fill: parent
        radius: IslandStyle.radiusLarge
        color: IslandPalette.fill

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: IslandStyle.spacingLarge
            spacing: IslandStyle.spacingLarge

            RowLayout {
                Layout.fillWidth: true
                IslandText {
                    id: status
                    objectName: "patternStatus"
                    text: GameViews.patternStatus(root.engine.phase, root.engine.round)
                    font.family: IslandStyle.roundedFamily
                    font.pixelSize: IslandStyle.fontCallout
                    font.weight: Font.Medium
                    color: root.gold
                }
                Item { Layout.fillWidth: true }
                TabularText {
                    objectName: "patternBest"
                    visible: text.length > 0
                    text: GameViews.patternBestText(root.engine.best)
                    font.pixelSize: IslandStyle.fontFootnote
                    color: root.gold
                }
            }

            // Two by two, placed by binding to the area's size. Not a
            // GridLayout: the page loads asynchronously, and pads that join
            // the layout after it first ran most likely account for the
            // unplaced 0×0 pads seen under "Your turn" on a busy machine.
            Item {
                id: pads
                objectName: "patternPads"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 2 * GameViews.padMinHeight + gap
                readonly property real gap: IslandStyle.spacingMedium
                readonly property real padWidth: (width - gap) / 2
                readonly property real padHeight: Math.max(GameViews.padMinHeight, (height - gap) / 2)
                // The pad under the cursor holds the keyboard from the first
                // round on (its rim is the cursor): the engine moves the
                // cursor, the pad follows it, Return or Space on it taps it.
                Repeater {
                    id: padRepeater
                    model: 4
                    IslandPressStyle {
                        id: pad
                        required property int index
                        readonly property bool lit: GameViews.patternLit(root.engine.lit, index)
                        readonly property color hue: GameViews.patternHueColor(index)
                        objectName: "pad" + index
                        x: (index % 2) * (pads.padWidth + pads.gap)
                        y: Math.floor(index / 2) * (pads.padHeight + pads.gap)
                        width: pads.padWidth
                        height: pads.padHeight
                        keys: true
                        activeFocusOnTab: root.onBoard && root.engine.cursor === index
                        rimRadius: GameViews.padRadius
                        pressed: area.pressed
                        label: GameViews.patternHueName(pad.index)
                        Accessible.description: status.text
                        onActivated: if (root.padsLive) root.engine.tap(pad.index)
                        onActiveFocusChanged: if (activeFocus && root.onBoard) root.engine.cursor = pad.index
                        Rectangle {
                            width: pad.width
                            height: pad.height
                            radius: GameViews.padRadius
                            color: pad.lit ? pad.hue : IslandPalette.faded(pad.hue, GameViews.padDimOpacity)
                            border.width: 1
                            border.color: pad.lit ? IslandPalette.white35 : IslandPalette.fill
                        }
                        MouseArea {
                            id: area
                            objectName: "padArea" + pad.index
                            anchors.fill: parent
                            enabled: root.padsLive
                            onClicked: root.engine.tap(pad.index)
                        }
                    }
                }
            }
        }
    }

    ArcadeHowTo {
        objectName: "patternHowTo"
        anchors.fill: parent
        shown: root.shown
        visible: root.engine.phase === PatternEngine.Phase.howto
        title: "Pavlet Color Patterns"
        detail: "Watch the colors light up, then tap them back in the same order. Each round adds one. Best is the longest streak."
        actionTitle: "Play"
        hasAction: true
        visual: Component { PatternHowToVisual {} }
        onActionTriggered: root.engine.newGame()
    }

    GameResultCard {
        objectName: "patternOver"
        anchors.fill: parent
        shown: root.shown
        keysTo: playAgain
        visible: root.engine.phase === PatternEngine.Phase.over
        IslandText {
            id: missedLine
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Missed"
            font.family: IslandStyle.roundedFamily
            font.pixelSize: IslandStyle.fontTitle3
            font.weight: Font.DemiBold
            color: IslandPalette.textPrimary
        }
        TabularText {
            id: overLine
            anchors.horizontalCenter: parent.horizontalCenter
            text: GameViews.patternOverText(root.engine.round, root.engine.best)
            font.pixelSize: IslandStyle.fontFootnote
            color: IslandPalette.textSecondary
        }
        ArcadeChip {
            id: playAgain
            anchors.horizontalCenter: parent.horizontalCenter
            title: "Play again"
            selected: true
            note: missedLine.text + ". " + overLine.text
            onClicked: root.engine.newGame()
        }
    }
}
