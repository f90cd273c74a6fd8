import QtQuick
import Pavlet
import Pavlet.Style

// A capsule button for a game's options and actions. It never selects itself:
// its owner passes `selected` from the engine. Every chip is a stop of the
// Tab order that Space or Return presses; Left and Right go to the chip
// beside it in its row.
Item {
    id: root
    property string title
    property bool selected: false
    // One of a set of choices (an opponent, a length, an amount): a screen
    // reader hears whether it is the one chosen, and an arrow to the chip
    // beside it chooses that one. On other chips `selected` is only a look.
    property bool choice: false
    // What a screen reader says after the chip's name, as it takes the
    // keyboard: the result a "Play again" closes.
    property string note
    signal clicked()

    readonly property bool hasKeys: press.activeFocus
    function takeKeys() { press.forceActiveFocus(Qt.TabFocusReason) }

    // The chips of the row, left to right, that can take the keyboard.
    function step(by) {
        const row = []
        const siblings = root.parent.children
        for (let i = 0; i < siblings.length; ++i) {
            const item = siblings[i]
            if (item.takeKeys !== undefined && item.choice !== undefined && item.visible && item.enabled)
                row.push(item)
        }
        row.sort((a, b) => a.x - b.x)
        const next = row[row.indexOf(root) + by]
        if (!next)
            return
        next.takeKeys()
        if (root.choice && next.choice)
            next.clicked()
    }

    implicitWidth: label.implicitWidth + 2 * IslandStyle.spacingLarge
    implicitHeight: label.implicitHeight + 2 * IslandStyle.spacingSmall

    IslandPressStyle {
        id: press
        anchors.fill: parent
        pressed: area.pressed
        keys: true
        label: root.title
        checkable: root.choice
        exclusive: root.choice
        checked: root.choice && root.selected
        Accessible.description: root.note
        onActivated: if (root.enabled) root.clicked()
        Keys.onLeftPressed: root.step(-1)
        Keys.onRightPressed: root.step(1)
        Rectangle {
            width: root.width
            height: root.height
            radius: height / 2
            color: root.selected ? IslandPalette.accent(IslandPalette.yellow)
                                 : IslandPalette.fillStrong
            IslandText {
                id: label
                anchors.centerIn: parent
                text: root.title
                font.family: IslandStyle.roundedFamily
                font.pixelSize: IslandStyle.fontFootnote
                font.weight: Font.Medium
                color: root.selected ? IslandPalette.onAccent : IslandPalette.textPrimary
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.enabled
        onClicked: root.clicked()
    }
}
