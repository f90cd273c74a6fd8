import QtQuick
import QtQuick.Controls.Basic
import Pavlet
import Pavlet.Style

// A text field with a rounded border, in the settings window's look. A
// screen reader names it by what it is for (`label`), else by what it asks
// for; a password field gives it only dots.
TextField {
    id: root
    property string label
    Accessible.name: label.length > 0 ? label : placeholderText
    AccessibleState.name: label.length > 0 ? label : placeholderText
    font.pixelSize: IslandStyle.fontCallout
    color: IslandPalette.textPrimary
    placeholderTextColor: IslandPalette.textTertiary
    selectionColor: IslandPalette.accent(IslandPalette.sky)
    leftPadding: IslandStyle.spacing
    rightPadding: IslandStyle.spacing
    topPadding: IslandStyle.spacingSmall
    bottomPadding: IslandStyle.spacingSmall
    background: Rectangle {
        radius: IslandStyle.radiusSmall
        color: IslandPalette.fill
        border.width: IslandStyle.strokeHair
        border.color: root.activeFocus ? IslandPalette.textTertiary : IslandPalette.fillStrong
        FocusRing {
            shown: root.activeFocus
        }
    }
}
