import QtQuick
import Pavlet
import Pavlet.Style

// The editor's shade across the top of the screen: a softly pulsing ring
// centred on the island at the screen's top edge, with a caption along its
// lower rim. Clicks pass through.
Item {
    id: root
    required property NotchViewModel model
    // The ring: its centre in this view (y down from the screen's top edge)
    // and radius, from the editor's layout.
    property point ringCenter
    property real ringRadius: 280
    // Set where no ring caption fits below the open island: the caption is
    // written straight in this box beside it.
    property rect captionBox
    // The floating pill's controls offer X and Y only.
    property bool showsFloatingPill: false
    readonly property bool pulse: IslandViews.ringLit(ticker.elapsed)

    Rectangle {
        id: ring
        x: root.ringCenter.x - root.ringRadius
        y: root.ringCenter.y - root.ringRadius
        width: root.ringRadius * 2
        height: width
        radius: width / 2
        color: IslandPalette.faded(IslandPalette.white, root.pulse ? 0.38 : 0.1)
        border.width: IslandStyle.stroke
        border.color: IslandPalette.faded(IslandPalette.white, root.pulse ? 0.9 : 0.4)
        antialiasing: true
        Behavior on color { enabled: root.visible; ColorAnimation { duration: 900; easing.type: Easing.InOutQuad } }
        Behavior on border.color { enabled: root.visible; ColorAnimation { duration: 900; easing.type: Easing.InOutQuad } }
    }

    // Breathes between the two opacities for as long as the shade shows.
    AnimationTicker {
        id: ticker
        running: root.visible
        fps: IslandViews.ringPulseFps()
    }

    readonly property string caption: IslandViews.editCaption(root.model.islandEditPhase, root.showsFloatingPill)
    readonly property bool straight: root.captionBox.width > 0

    ArcCaption {
        visible: !root.straight
        text: root.caption
        center: root.ringCenter
        radius: root.ringRadius - IslandViews.editCaptionInset()
    }

    Text {
        visible: root.straight
        x: root.captionBox.x
        y: root.captionBox.y
        width: root.captionBox.width
        height: root.captionBox.height
        text: root.caption
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: IslandStyle.fontBody
        font.family: IslandStyle.roundedFamily
        font.weight: Font.DemiBold
        color: IslandPalette.white
        style: Text.Raised
        styleColor: IslandPalette.faded(IslandPalette.black, 0.5)
    }
}
