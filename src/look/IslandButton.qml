import QtQuick
import Pavlet
import Pavlet.Style

// A button of any look: what it holds is what it shows, in the press style.
// A click, a screen reader's press and, with `keys`, Space, Enter or Return
// send `clicked`; the view gives its name (`label`) and what a click does.
IslandPressStyle {
    id: root
    // How far beyond its shape a click still presses it.
    property real reach: 0
    signal clicked()
    pressed: area.pressed
    onActivated: root.clicked()

    MouseArea {
        id: area
        // Over what it shows, not pressed down with it.
        parent: root
        anchors.fill: parent
        anchors.margins: -root.reach
        onClicked: root.clicked()
    }
}
