import QtQuick
import Pavlet.Style

// What a game tells a screen reader as it happens (a move, the other side's
// move, a pad lighting up, whose turn it is): each line said shows as a
// notification, which a reader speaks while the keyboard stays on the
// board. A reader asks a notification for its text a little later, so lines
// said one right after another each take a notification of their own, in
// turn. It draws nothing.
Item {
    id: root
    width: IslandStyle.stroke
    height: IslandStyle.stroke
    property int next: 0
    // Its page on show. As the page goes every notification is put out of
    // sight first: one still shown as the page is torn down would come into
    // sight once more, nameless, and a reader would say "notification".
    property bool shown: true
    onShownChanged: if (!shown) hush()
    Component.onDestruction: hush()

    function hush() {
        for (let i = 0; i < slots.count; ++i)
            if (slots.itemAt(i))
                slots.itemAt(i).visible = false
    }

    function say(text) {
        const slot = slots.itemAt(next)
        if (text.length === 0 || !slot || !shown)
            return
        next = (next + 1) % slots.count
        slot.line = text
        // A reader hears a notification as it comes into sight.
        slot.visible = false
        slot.visible = true
    }

    Repeater {
        id: slots
        model: 4
        Item {
            property string line
            anchors.fill: parent
            visible: false
            Accessible.role: Accessible.Notification
            Accessible.name: line
        }
    }
}
