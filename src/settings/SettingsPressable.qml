import QtQuick
import Pavlet
import Pavlet.Style

// A part of a settings page pressed as a whole (a row, a swatch, a symbol):
// a click, Space or Return once it holds the keyboard, and a screen reader's
// press do the same. The view gives its name (`label`) and what a press
// does (`activated`); while not `pressable` it is only read out.
Rectangle {
    id: root
    property string label
    property bool pressable: true
    signal activated()
    color: IslandPalette.clear
    activeFocusOnTab: pressable && enabled
    Keys.onSpacePressed: activated()
    Keys.onReturnPressed: activated()
    Accessible.role: Accessible.Button
    Accessible.name: label
    // Only read out: what it holds is read as it is, with nothing to press.
    Accessible.ignored: !pressable
    Accessible.onPressAction: if (pressable && enabled) activated()
    MouseArea {
        anchors.fill: parent
        enabled: root.pressable
        onClicked: root.activated()
    }
    FocusRing {
        shown: root.activeFocus
    }
}
