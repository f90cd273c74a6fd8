import QtQuick
import Pavlet.Style

// The keyboard's mark on an island control: a rim just outside the shape it
// follows (its parent) while the control holds the keyboard.
Rectangle {
    property bool shown: false
    // The corners of the shape it follows.
    property real shapeRadius: parent ? Math.min(parent.width, parent.height) / 2 : 0
    objectName: "focusRing"
    visible: shown
    anchors.fill: parent
    anchors.margins: -IslandStyle.spacingHair
    radius: shapeRadius + IslandStyle.spacingHair
    color: IslandPalette.clear
    border.width: IslandStyle.stroke
    border.color: IslandPalette.textPrimary
}
