import QtQuick
import Pavlet
import Pavlet.Style

// The small card centred over a real-time game before a run and after one:
// a title over one line, on dark glass. It is also the game's button for
// the keyboard and a screen reader, named by its `action` ("Play" before a
// run, "Play again" after one) with its own words read after that name: as
// it shows on its page it takes the keyboard, and Return or Space press it.
// The pointer taps the field under it, as before.
IslandPressStyle {
    id: root
    property string title
    property string line
    property string action
    property bool shown: true
    property real padX: ActionViews.overlayPadX
    property real padY: ActionViews.overlayPadY

    keys: true
    label: action
    rimRadius: IslandStyle.radiusCard
    Accessible.description: ActionViews.spokenLine([title, line])
    readonly property bool wantsKeys: shown && visible
    onWantsKeysChanged: if (wantsKeys) forceActiveFocus(Qt.TabFocusReason)
    Component.onCompleted: if (wantsKeys) forceActiveFocus(Qt.TabFocusReason)

    width: Math.max(titleText.implicitWidth, lineText.implicitWidth) + 2 * padX
    height: column.implicitHeight + 2 * padY

    Rectangle {
        width: root.width
        height: root.height
        radius: IslandStyle.radiusCard
        color: IslandPalette.black55

        Column {
            id: column
            anchors.centerIn: parent
            spacing: ActionViews.overlaySpacing
            IslandText {
                id: titleText
                objectName: "cardTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.title
                font.family: IslandStyle.roundedFamily
                font.pixelSize: IslandStyle.fontTitle3
                font.weight: Font.DemiBold
                color: IslandPalette.textPrimary
            }
            IslandText {
                id: lineText
                objectName: "cardLine"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.line
                font.family: IslandStyle.roundedFamily
                font.pixelSize: IslandStyle.fontFootnote
                color: IslandPalette.textSecondary
            }
        }
    }
}
