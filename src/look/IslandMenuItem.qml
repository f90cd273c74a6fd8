import QtQuick
import QtQuick.Controls

// An entry of an island menu. A screen reader's press chooses it as a click
// does (and the menu closes as it does then).
MenuItem {
    id: entry
    Accessible.onPressAction: if (entry.enabled) entry.triggered()
}
