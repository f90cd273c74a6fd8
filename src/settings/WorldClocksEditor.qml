import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pavlet
import Pavlet.Style

// The Home panel's world-clock cities: name, zone, remove; and "Add city".
ColumnLayout {
    id: root
    required property WorldClocksEditorModel editor
    spacing: IslandStyle.spacingMedium

    IslandText {
        text: "Cities"
        color: IslandPalette.textPrimary
        font.family: IslandStyle.roundedFamily
        font.pixelSize: IslandStyle.fontBody
        font.weight: Font.DemiBold
        // A city added, moved to another zone or removed, said as it shows.
        Announcer { id: news }
    }
    IslandText {
        Layout.fillWidth: true
        text: "These show on the home panel. Use IANA time zones like America/Los_Angeles."
        color: IslandPalette.textSecondary
        font.pixelSize: IslandStyle.fontFootnote
        wrapMode: Text.WordWrap
    }
    // A city removed leaves the keys on the next city's Remove, or on
    // "Add city" after the last.
    RowKeys { id: rowKeys; rows: cityRows }
    // A city added takes the keys to its name, to be typed over: its Add
    // button may go grey under them.
    property bool adding: false
    Repeater {
        id: cityRows
        model: root.editor.cities
        onItemAdded: (index, item) => {
            if (!root.adding)
                return
            root.adding = false
            item.nameField.forceActiveFocus(Qt.TabFocusReason)
            news.say(qsTr("%1 added, %2").arg(item.label).arg(item.zoneName))
        }
        delegate: RowLayout {
            id: city
            required property int index
            required property string cityId
            required property string label
            required property string timeZone
            required property int zoneIndex
            required property bool removable
            objectName: "city-" + cityId
            Layout.fillWidth: true
            spacing: IslandStyle.spacing
            readonly property alias nameField: nameField
            readonly property alias zoneName: zone.displayText

            SettingsTextField {
                id: nameField
                Layout.preferredWidth: SettingsMetrics.cityFieldMaxWidth
                placeholderText: "City"
                text: city.label
                onTextEdited: root.editor.setLabel(city.cityId, text)
            }
            SettingsComboBox {
                id: zone
                Layout.fillWidth: true
                label: city.label.length > 0 ? qsTr("Time zone of %1").arg(city.label) : qsTr("Time zone")
                model: SettingsTimeZones.worldClockOptions(city.timeZone)
                currentIndex: city.zoneIndex
                onActivated: index => root.editor.setTimeZone(city.cityId, SettingsTimeZones.worldClockValue(city.timeZone, index))
            }
            SettingsPressable {
                objectName: "remove-" + city.cityId
                label: qsTr("Remove %1").arg(city.label)
                implicitWidth: minus.width
                implicitHeight: minus.height
                radius: width / 2
                opacity: city.removable ? 1 : IslandStyle.disabledOpacity
                enabled: city.removable
                onActivated: {
                    rowKeys.going(city, city.index, "remove-")
                    news.say(qsTr("%1 removed").arg(city.label))
                    root.editor.removeCity(city.cityId)
                }
                SettingsSymbol {
                    id: minus
                    name: "minus.circle.fill"
                    size: IslandStyle.fontHeadline
                    color: IslandPalette.accent(IslandPalette.coral)
                }
            }
        }
    }
    SettingsButton {
        objectName: "addCity"
        text: "Add city"
        symbol: "plus"
        fontSize: IslandStyle.fontFootnote
        font.weight: Font.Normal
        enabled: root.editor.canAdd
        onClicked: {
            root.adding = true
            root.editor.addCity()
            root.adding = false
        }
    }
}
