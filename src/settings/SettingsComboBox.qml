import QtQuick
import QtQuick.Controls.Basic
import Pavlet
import Pavlet.Style

// A pop-up picker over a list of {text, value} choices. A screen reader
// meets it by what it picks (`label`) and the choice made; its press opens
// or shuts the list, which it hears open or shut, and each choice in the
// list is read by its text as the keys move onto it, then the choice made
// as the list shuts. The list opens on the current choice: the pointer
// highlights a row only once it moves over the list.
ComboBox {
    id: root
    property string label
    property bool pointerMoved: false
    property point pointerAtOpen: Qt.point(-1, -1)
    AccessibleState.current: activeFocus && !popup.visible
    Accessible.name: label.length > 0 ? label + ", " + displayText : displayText
    Accessible.onPressAction: popup.visible ? popup.close() : popup.open()
    AccessibleState.expandable: true
    AccessibleState.expanded: popup.visible
    textRole: "text"
    valueRole: "value"
    // A reader says the choice made in the list as it shuts, but not one
    // made by an arrow on the shut box: that one is said here.
    Announcer { id: news }
    onActivated: if (!popup.visible) news.say(Accessible.name)
    font.pixelSize: IslandStyle.fontCallout
    implicitHeight: IslandStyle.fontCallout * 2 + IslandStyle.spacingTiny

    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: IslandStyle.spacingMedium
        rightPadding: root.indicator.width + IslandStyle.spacing
        text: root.displayText
        font: root.font
        color: IslandPalette.textPrimary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: Symbol {
        x: root.width - width - IslandStyle.spacing
        y: (root.height - height) / 2
        name: "chevron.down"
        size: IslandStyle.fontFootnote
        color: IslandPalette.textSecondary
    }
    background: Rectangle {
        radius: IslandStyle.radiusSmall
        color: root.pressed ? IslandPalette.fillStrong : IslandPalette.fill
        border.width: IslandStyle.strokeHair
        border.color: IslandPalette.fillStrong
        FocusRing {
            shown: root.visualFocus
        }
    }
    Connections {
        target: root.popup
        function onAboutToShow() {
            root.pointerMoved = false
            root.pointerAtOpen = Qt.point(-1, -1)
        }
    }
    popup.background: Rectangle {
        HoverHandler {
            onPointChanged: {
                const at = point.scenePosition
                if (root.pointerAtOpen.x < 0)
                    root.pointerAtOpen = at
                else if (at.x !== root.pointerAtOpen.x || at.y !== root.pointerAtOpen.y)
                    root.pointerMoved = true
            }
        }
        radius: IslandStyle.radiusSmall
        color: IslandPalette.windowBackground
        border.width: IslandStyle.strokeHair
        border.color: IslandPalette.fillStrong
    }
    delegate: ItemDelegate {
        id: choice
        required property zoneOption modelData
        required property int index
        width: root.width
        text: modelData.text
        highlighted: root.highlightedIndex === index
        hoverEnabled: root.pointerMoved
        AccessibleState.current: highlighted && root.popup.opened
        Accessible.selectable: true
        Accessible.selected: highlighted
        // Chosen as a click chooses it: the list shuts and the choice is made.
        Accessible.onPressAction: choice.clicked()
        contentItem: Text {
            textFormat: Text.PlainText
            text: choice.modelData.text
            font: root.font
            color: IslandPalette.textPrimary
            elide: Text.ElideRight
        }
        background: Rectangle {
            color: choice.highlighted ? IslandPalette.fillStrong : IslandPalette.clear
        }
    }
}
