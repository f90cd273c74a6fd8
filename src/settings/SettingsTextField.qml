import QtQuick
import QtQuick.Controls.Basic
import Pavlet
import Pavlet.Style

// A text field with a rounded border, in the settings window's look. A
// screen reader names it by what it asks for, unless its view names it.
TextField {
    id: root
    Accessible.name: placeholderText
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
