import QtQuick
import Pavlet
import Pavlet.Style

// The camera's live picture, mirrored like a looking glass and filling its
// frame, on black.
Item {
    id: root
    // The mirror camera: it shows its picture in the item it is given.
    property MirrorCamera camera

    Rectangle {
        anchors.fill: parent
        color: IslandPalette.black
    }
    CameraPicture {
        id: picture
        objectName: "cameraOutput"
        anchors.fill: parent
        transform: Scale {
            origin.x: picture.width / 2
            xScale: -1
        }
    }
    onCameraChanged: if (camera) camera.setPicture(picture)
    Component.onCompleted: if (camera) camera.setPicture(picture)
}
