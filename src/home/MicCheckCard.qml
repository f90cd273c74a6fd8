import QtQuick
import QtQuick.Layouts
import Pavlet
import Pavlet.Style

// A tone for the speakers, and a take from the microphone played back.
ModuleCard {
    id: root
    // The card's own engine; null where the machine has no audio parts.
    required property MicCheckEngine engine
    readonly property color amber: IslandPalette.accent(IslandPalette.amber)
    readonly property bool recording: engine ? engine.recording : false
    title: qsTr("Mic check")
    accent: amber

    // What the tone and the take do is said as it shows.
    Announcer {
        follows: root.engine ? root.engine.status : ""
        again: root.engine ? root.engine.statusRepeats : 0
    }

    Column {
        width: parent.width
        spacing: IslandStyle.spacing
        CardText {
            width: parent.width
            text: root.engine ? root.engine.status : qsTr("Play a tone, or record a second and hear it back")
            font.pixelSize: IslandStyle.fontCaption
            font.weight: Font.Normal
            color: IslandPalette.textTertiary
        }
        Rectangle {
            width: parent.width
            height: HomeText.micBarHeight
            radius: height / 2
            color: IslandPalette.fill
            Rectangle {
                height: parent.height
                radius: height / 2
                width: HomeText.micLevelWidth(root.engine ? root.engine.level : 0, parent.width)
                color: root.amber
            }
        }
        RowLayout {
            width: parent.width
            IslandButton {
                implicitWidth: tone.implicitWidth
                implicitHeight: tone.implicitHeight
                keys: true
                onClicked: if (root.engine) root.engine.playTone()
                label: tone.text
                CardText { id: tone; text: qsTr("Tone"); font.pixelSize: IslandStyle.fontFootnote; color: root.amber }
            }
            Item { Layout.fillWidth: true }
            IslandButton {
                implicitWidth: record.implicitWidth
                implicitHeight: record.implicitHeight
                keys: true
                onClicked: if (root.engine) root.engine.toggleRecord()
                label: record.text
                CardText {
                    id: record
                    text: root.recording ? qsTr("Play back") : qsTr("Record")
                    font.pixelSize: IslandStyle.fontFootnote
                    color: root.recording ? IslandPalette.accent(IslandPalette.coral)
                                          : IslandPalette.textPrimary
                }
            }
        }
    }
}
