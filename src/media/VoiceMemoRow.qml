import QtQuick
import QtQuick.Controls
import Pavlet
import Pavlet.Style

// One recording: play, name and detail, favourite and the expand chevron;
// expanded, its name and note fields, MP3 export and delete. Dragging it
// offers the file.
Rectangle {
    id: root
    required property voiceMemo memo
    required property VoiceMemoEngine engine
    required property date now
    readonly property bool playing: engine.isPlaying && engine.playingURL === memo.url
    readonly property bool expanded: engine.expandedID === memo.file
    readonly property bool exporting: engine.exportingID === memo.file
    readonly property color coral: IslandPalette.accent(IslandPalette.coral)
    // To a screen reader the row is the recording: its detail read after
    // its name, and pressed it opens or closes as a click on its texts does.
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.description: MediaText.memoDetailLine(memo, expanded, now)
    AccessibleState.expandable: true
    AccessibleState.expanded: expanded
    Accessible.onPressAction: engine.toggleExpanded(memo)
    readonly property color gold: IslandPalette.accent(IslandPalette.yellow)
    // Its buttons name it to a screen reader.
    readonly property string title: MediaText.memoName(memo)
    // Its delete was pressed: the row is about to go.
    signal going()

    implicitHeight: column.implicitHeight + 16
    // Expanding and collapsing move the row's edge with the list's spring;
    // the fields show as the row opens.
    height: implicitHeight
    clip: true
    Behavior on height { SpringAnimation { spring: IslandStyle.memoListSpring.spring; damping: IslandStyle.memoListSpring.damping; epsilon: 0.5 } }
    radius: IslandStyle.radius
    color: playing ? IslandPalette.faded(coral, 0.12) : IslandPalette.fill

    Column {
        id: column
        x: MediaText.memoPadding
        y: IslandStyle.spacing
        width: root.width - 2 * MediaText.memoPadding
        spacing: IslandStyle.spacing

        Item {
            width: parent.width
            height: MediaText.memoButtonSize
            IslandButton {
                id: play
                keys: true
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: MediaText.memoButtonSize
                implicitHeight: MediaText.memoButtonSize
                label: root.playing ? qsTr("Pause") : qsTr("Play")
                subject: root.title
                onClicked: root.engine.togglePlay(root.memo)
                Rectangle {
                    width: MediaText.memoButtonSize; height: width; radius: width / 2
                    color: root.playing ? root.coral : IslandPalette.fillStrong
                    Symbol {
                        anchors.centerIn: parent
                        name: root.playing ? "pause.fill" : "play.fill"
                        size: IslandStyle.fontFootnote
                        color: root.playing ? IslandPalette.black : root.coral
                    }
                }
            }
            Item {
                anchors.left: play.right
                anchors.leftMargin: IslandStyle.spacingMedium
                anchors.right: star.left
                anchors.rightMargin: IslandStyle.spacingTiny
                anchors.verticalCenter: parent.verticalCenter
                height: texts.implicitHeight
                Column {
                    id: texts
                    width: parent.width
                    spacing: 1
                    CardText { width: parent.width; text: MediaText.memoName(root.memo) }
                    CardText {
                        width: parent.width
                        text: MediaText.memoDetailLine(root.memo, root.expanded, root.now)
                        font.pixelSize: IslandStyle.fontCaption
                        font.weight: Font.Normal
                        color: IslandPalette.textTertiary
                    }
                }
                MouseArea {
                    id: textArea
                    anchors.fill: parent
                    drag.target: dragProxy
                    onClicked: root.engine.toggleExpanded(root.memo)
                    // The file's drag starts with the mouse area's own and
                    // runs outside this row (see FileDrag): the memo dragged
                    // over the island opens the pocket, which deletes this
                    // panel while the drag goes on.
                    drag.onActiveChanged: if (drag.active) FileDrag.start([root.memo.url])
                }
            }
            IslandIconButton {
                id: star
                keys: true
                anchors.right: chevron.left
                anchors.verticalCenter: parent.verticalCenter
                systemName: root.memo.favorite ? "star.fill" : "star"
                size: IslandStyle.fontBody
                color: root.memo.favorite ? root.gold : IslandPalette.textTertiary
                help: root.memo.favorite ? qsTr("Unfavorite") : qsTr("Favorite")
                subject: root.title
                onClicked: root.engine.toggleFavorite(root.memo)
            }
            IslandButton {
                id: chevron
                keys: true
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: root.expanded ? qsTr("Show less") : qsTr("Show more")
                subject: root.title
                reach: IslandStyle.spacingTiny
                onClicked: root.engine.toggleExpanded(root.memo)
                Symbol {
                    name: root.expanded ? "chevron.up" : "chevron.down"
                    size: IslandStyle.fontCaption
                    color: IslandPalette.textTertiary
                }
            }
        }

        Loader {
            width: parent.width
            active: root.expanded
            visible: active
            sourceComponent: Column {
                spacing: IslandStyle.spacing
                TextField {
                    objectName: "memoName"
                    width: parent.width
                    leftPadding: 8; rightPadding: 8; topPadding: 6; bottomPadding: 6
                    placeholderText: qsTr("Name")
                    Accessible.name: placeholderText
                    placeholderTextColor: IslandPalette.textTertiary
                    font.family: IslandStyle.roundedFamily
                    font.pixelSize: IslandStyle.fontBody
                    font.weight: Font.Medium
                    color: IslandPalette.textPrimary
                    text: root.memo.name
                    onTextEdited: root.engine.rename(root.memo, text)
                    background: Rectangle { radius: IslandStyle.radiusMedium; color: IslandPalette.faded(IslandPalette.black, 0.28) }
                    FocusRim { shown: parent.activeFocus; shapeRadius: IslandStyle.radiusMedium }
                }
                TextArea {
                    id: note
                    objectName: "memoNote"
                    width: parent.width
                    leftPadding: 8; rightPadding: 8; topPadding: 6; bottomPadding: 6
                    readonly property real line: font.pixelSize * 1.3
                    height: Math.min(Math.max(implicitHeight, 2 * line + 12), 4 * line + 12)
                    wrapMode: TextEdit.Wrap
                    placeholderText: qsTr("Note")
                    Accessible.name: placeholderText
                    placeholderTextColor: IslandPalette.textTertiary
                    font.family: IslandStyle.roundedFamily
                    font.pixelSize: IslandStyle.fontFootnote
                    color: IslandPalette.textSecondary
                    text: root.memo.note
                    onTextChanged: if (text !== root.memo.note) root.engine.setNote(root.memo, text)
                    // Tab moves on, as in every other field, and types nothing.
                    Keys.onTabPressed: { nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason) }
                    Keys.onBacktabPressed: { nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason) }
                    background: Rectangle { radius: IslandStyle.radiusMedium; color: IslandPalette.faded(IslandPalette.black, 0.28) }
                    FocusRim { shown: note.activeFocus; shapeRadius: IslandStyle.radiusMedium }
                }
                Item {
                    width: parent.width
                    height: mp3.implicitHeight
                    IslandPressStyle {
                        id: mp3
                        keys: true
                        enabled: !root.exporting
                        pressed: mp3Area.pressed
                        label: qsTr("Save an MP3 to Downloads")
                        onActivated: root.engine.exportMP3(root.memo)
                        implicitWidth: mp3Row.implicitWidth + 2 * MediaText.memoChipPadding
                        implicitHeight: mp3Row.implicitHeight + IslandStyle.spacingMedium
                        Rectangle {
                            width: mp3.width; height: mp3.height
                            radius: MediaText.memoChipRadius
                            color: IslandPalette.fillStrong
                            Row {
                                id: mp3Row
                                anchors.centerIn: parent
                                spacing: MediaText.memoChipGap
                                Symbol { anchors.verticalCenter: parent.verticalCenter; name: "square.and.arrow.down"; size: IslandStyle.fontFootnote; color: root.coral }
                                CardText {
                                    text: root.exporting ? qsTr("Saving…") : qsTr("MP3")
                                    font.pixelSize: IslandStyle.fontFootnote
                                    font.weight: Font.Normal
                                    color: root.coral
                                }
                            }
                        }
                        MouseArea { id: mp3Area; anchors.fill: parent; hoverEnabled: true; onClicked: root.engine.exportMP3(root.memo) }
                        ToolTip.visible: mp3Area.containsMouse
                        ToolTip.text: qsTr("Save an MP3 to Downloads")
                        ToolTip.delay: 600
                    }
                    IslandIconButton {
                        keys: true
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        systemName: "xmark.circle.fill"
                        size: IslandStyle.fontSubhead
                        color: IslandPalette.textTertiary
                        help: qsTr("Delete")
                        subject: root.title
                        objectName: "delete"
                        onClicked: {
                            root.going()
                            root.engine.deleteMemo(root.memo)
                        }
                    }
                }
            }
        }
    }

    // Moved by a drag of the row's texts, which starts the file's drag.
    Item { id: dragProxy }
}
