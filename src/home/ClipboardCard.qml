import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Pavlet
import Pavlet.Style

// The last copied texts, newest first, each with a copy-back button.
ModuleCard {
    id: root
    required property clipboardHistory history
    signal copy(clipboardItem item)
    title: qsTr("Clipboard")
    accent: IslandPalette.accent(IslandPalette.pink)

    Announcer { follows: root.history.newestTooLarge ? tooLarge.text : "" }

    Column {
        width: parent.width
        spacing: IslandStyle.spacingSmall
        RowKeys { id: rowKeys; rows: clips }
        CardText {
            visible: root.history.items.length === 0 && !root.history.newestTooLarge
            text: qsTr("Nothing copied yet")
            color: IslandPalette.textTertiary
        }
        CardText {
            id: tooLarge
            visible: root.history.newestTooLarge
            text: qsTr("The newest copy was too large to keep")
            color: IslandPalette.textTertiary
        }
        Repeater {
            id: clips
            model: root.history.items
            RowLayout {
                id: row
                required property clipboardItem modelData
                required property int index
                width: parent.width
                spacing: IslandStyle.spacing
                CardText { text: row.modelData.preview; Layout.fillWidth: true }
                IslandIconButton {
                    systemName: "doc.on.doc"
                    size: IslandStyle.fontFootnote
                    color: IslandPalette.textSecondary
                    help: qsTr("Copy")
                    subject: row.modelData.preview
                    objectName: "copy"
                    keys: true
                    // The copy moves to the top: the keys stay at this place.
                    onClicked: {
                        rowKeys.going(row, row.index, "copy")
                        root.copy(row.modelData)
                    }
                }
            }
        }
    }
}
