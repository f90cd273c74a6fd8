import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pavlet
import Pavlet.Style

// The custom accent switch and, while it is on, the colour and its note.
SettingsCardBox {
    id: root
    required property AppSettings settings

    SettingsSwitch {
        objectName: "useCustomAccent"
        text: "Custom accent colors"
        checked: root.settings.useCustomAccent
        onToggled: root.settings.useCustomAccent = checked
    }
    RowLayout {
        visible: root.settings.useCustomAccent
        Layout.fillWidth: true
        IslandText {
            Layout.fillWidth: true
            text: "Accent"
            color: IslandPalette.textPrimary
            font.pixelSize: IslandStyle.fontCallout
        }
        SettingsPressable {
            objectName: "accentWell"
            label: qsTr("Accent color")
            implicitWidth: IslandStyle.fontCallout * 3
            implicitHeight: IslandStyle.fontCallout + IslandStyle.spacingSmall
            radius: IslandStyle.radiusTiny
            color: root.settings.customAccent
            border.width: IslandStyle.strokeHair
            border.color: IslandPalette.textTertiary
            onActivated: picker.open()
        }
    }
    IslandText {
        visible: root.settings.useCustomAccent
        Layout.fillWidth: true
        text: "Icons and colored elements in Pavlet use this instead of the default theme colors."
        color: IslandPalette.textSecondary
        font.pixelSize: IslandStyle.fontBody
        wrapMode: Text.WordWrap
    }
    AccentColorDialog {
        id: picker
        objectName: "accentDialog"
        storedColor: root.settings.customAccent
        onAccepted: root.settings.customAccent = selectedColor
    }
}
