import QtQuick
import Pavlet.Style

// What a view tells a screen reader as it happens (a game's move, a tool's
// result or error, a start or an end): each line said shows as a
// notification, which a reader speaks while the keyboard stays where it is.
// A reader asks a notification for its text a little later, so lines said
// one right after another each take a notification of their own, in turn.
// It draws nothing.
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
    // A line drawn that is said each time it changes to another, from the
    // first change on: what shows as the view opens is not news. An empty
    // line is not said.
    property string follows
    property string followed
    property bool following: false
    onFollowsChanged: {
        if (following && follows !== followed)
            say(follows)
        followed = follows
    }
    // A count its owner raises as the line it follows is shown again with
    // the same words: that is said again, as the answer to another try.
    property int again
    onAgainChanged: if (following) say(follows)
    Component.onCompleted: {
        followed = follows
        following = true
    }
    Component.onDestruction: hush()

    function hush() {
        for (let i = 0; i < slots.count; ++i)
            if (slots.itemAt(i))
                slots.itemAt(i).visible = false
    }

    // A reader passes over a notification wholly transparent: a line said
    // while the view is still to fade in waits for its first frame in sight.
    property list<string> waiting
    function inSight() {
        for (let p = root; p; p = p.parent)
            if (p.opacity <= 0)
                return false
        return true
    }
    Connections {
        target: root.waiting.length > 0 ? root.Window.window : null
        function onAfterAnimating() {
            if (!root.inSight())
                return
            const lines = Array.from(root.waiting)
            root.waiting = []
            for (const line of lines)
                root.say(line)
        }
    }

    function say(text) {
        const slot = slots.itemAt(next)
        if (text.length === 0 || !slot || !shown)
            return
        if (!inSight()) {
            const lines = Array.from(waiting)
            lines.push(text)
            waiting = lines
            return
        }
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
