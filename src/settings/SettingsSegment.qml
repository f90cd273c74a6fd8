import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pavlet
import Pavlet.Style

// A row of mutually exclusive choices, one of them selected. The selected
// one is the keyboard's stop, where Left and Right make the next choice
// and the keyboard follows it; a screen reader meets a group named by what
// is chosen here (`label`) holding one radio button a choice.
Rectangle {
    id: root
    required property list<string> labels
    required property int selected
    signal picked(int index)
    property string label
    Accessible.role: Accessible.Grouping
    Accessible.name: label
    implicitWidth: row.implicitWidth + 2 * IslandStyle.spacingHair
    implicitHeight: row.implicitHeight + 2 * IslandStyle.spacingHair
    radius: IslandStyle.radiusSmall
    color: IslandPalette.fill

    // The keyboard, on one choice, moves to the one made by its keys.
    property bool keysInside: false
    onSelectedChanged: {
        if (!keysInside)
            return
        const next = segments.itemAt(selected)
        if (next)
            next.forceActiveFocus(Qt.TabFocusReason)
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 0
        Repeater {
            id: segments
            model: root.labels
            delegate: Rectangle {
                id: segment
                required property string modelData
                required property int index
                implicitWidth: label.implicitWidth + 2 * IslandStyle.spacingLarge
                implicitHeight: label.implicitHeight + 2 * IslandStyle.spacingTiny
                radius: IslandStyle.radiusTiny
                color: root.selected === index ? IslandPalette.fillStrong : IslandPalette.clear
                activeFocusOnTab: root.selected === index
                onActiveFocusChanged: root.keysInside = activeFocus
                Keys.onLeftPressed: if (root.selected > 0) root.picked(root.selected - 1)
                Keys.onRightPressed: if (root.selected < root.labels.length - 1) root.picked(root.selected + 1)
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: root.selected === index
                Accessible.focusable: true
                Accessible.onPressAction: root.picked(segment.index)
                Accessible.onToggleAction: root.picked(segment.index)
                FocusRing {
                    shown: segment.activeFocus
                }
                IslandText {
                    id: label
                    anchors.centerIn: parent
                    text: segment.modelData
                    color: IslandPalette.textPrimary
                    font.pixelSize: IslandStyle.fontCallout
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.picked(segment.index)
                }
            }
        }
    }
}
