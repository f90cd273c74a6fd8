import QtQuick

// A panel's opening for the keyboard and a screen reader: once its window
// has the keyboard, the keys go to the panel's first control (or `first`),
// ring and all, and its name is said with the line it opens on. Once per
// opening; the panel's other lines can be said through it too.
Announcer {
    id: root
    // The panel it opens.
    required property Item panel
    property string name
    // What the panel shows first, said after its name ("" for none).
    property string line
    property Item first: null
    property bool opened: false

    function inside(item) {
        for (let p = item; p; p = p.parent)
            if (p === panel)
                return true
        return false
    }
    function open() {
        const w = panel.Window.window
        if (opened || !w || !w.active || !panel.visible || !panel.enabled)
            return
        const keys = first ? first : panel.nextItemInFocusChain(true)
        if (!keys || !inside(keys))
            return
        opened = true
        // Keys already put on one of the panel's controls (a field the user
        // went to before the window was active) stay there.
        const holder = w.activeFocusItem
        if (!holder || holder === panel || holder === keys || !inside(holder))
            keys.forceActiveFocus(Qt.TabFocusReason)
        say(line.length > 0 ? qsTr("%1, %2").arg(name).arg(line) : name)
    }
    Component.onCompleted: Qt.callLater(open)
    Connections {
        target: root.panel.Window.window
        function onActiveChanged() { root.open() }
    }
}
