import QtQuick
import QtQuick.Controls

// An entry of an island menu. A screen reader's press chooses it as a click
// does (and the menu closes as it does then); the entry the keys or the
// pointer are on is read as selected, so each move is heard.
MenuItem {
    id: entry
    Accessible.onPressAction: if (entry.enabled) entry.triggered()
    Accessible.selectable: true
    Accessible.selected: entry.highlighted
}
