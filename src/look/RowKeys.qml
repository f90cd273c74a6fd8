import QtQuick

// Keeps the keyboard in a list whose rows go from under it. A row's control
// that takes its row away (or moves it) calls `going(row, index, control)`
// first; once the rows have changed, the keys go, ring and all, to the
// control whose object name starts with `control` in the row now at that
// place (the last row, when the last went), else to that row's first
// control, and to the list's next control when no row is left.
QtObject {
    id: root
    // The rows' ListView or Repeater.
    required property Item rows
    property int index: -1
    property string control
    property Item row: null
    // The first control after the rows, found while they were all there.
    property Item after: null

    function inside(item, outer) {
        for (let p = item; p; p = p.parent)
            if (p === outer)
                return true
        return false
    }
    function rowAt(i) {
        return rows.itemAtIndex !== undefined ? rows.itemAtIndex(i) : rows.itemAt(i)
    }
    function inRows(item) {
        for (let i = 0; i < rows.count; ++i)
            if (inside(item, rowAt(i)))
                return true
        return false
    }
    function named(item, name) {
        if (!item || !item.visible)
            return null
        if (name.length > 0 && item.objectName.startsWith(name))
            return item.activeFocusOnTab ? item : firstControl(item)
        for (let i = 0; i < item.children.length; ++i) {
            const found = named(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function firstControl(r) {
        const next = r.nextItemInFocusChain(true)
        return next && inside(next, r) ? next : null
    }

    function going(row, index, control) {
        root.row = row
        root.index = index
        root.control = control
        after = null
        let item = row.nextItemInFocusChain(true)
        for (let i = 0; item && i < 200; ++i, item = item.nextItemInFocusChain(true)) {
            if (!inRows(item) && !inside(item, row)) {
                after = item
                break
            }
        }
    }
    function land() {
        if (index < 0)
            return
        // A control the keys were moved to meanwhile keeps them (the row's
        // own going leaves them on no control, or on the list itself).
        const w = rows.Window.window
        const keys = w ? w.activeFocusItem : null
        if (keys && keys.activeFocusOnTab && !(row && inside(keys, row)))
            return reset()
        if (rows.forceLayout !== undefined)
            rows.forceLayout()
        const r = rows.count > 0 ? rowAt(Math.min(index, rows.count - 1)) : null
        const to = r && r !== row ? (named(r, control) || firstControl(r)) : after
        reset()
        if (to)
            to.forceActiveFocus(Qt.TabFocusReason)
    }
    function reset() {
        index = -1
        row = null
        after = null
    }
    property Connections watch: Connections {
        target: root.rows
        ignoreUnknownSignals: true
        function onCountChanged() { Qt.callLater(root.land) }
        // A Repeater of values makes its rows anew on each change.
        function onItemAdded() { Qt.callLater(root.land) }
    }
}
