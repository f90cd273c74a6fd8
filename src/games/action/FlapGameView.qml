import QtQuick
import Pavlet
import Pavlet.Style

// Flap: pipes scrolling in from the right, the mascot as the bird, the score,
// and a card before a run and after a crash. The field tells the engine its
// height; a tap flaps.
Item {
    id: root
    required property FlapEngine engine
    property bool shown: true
    onShownChanged: shown ? engine.resume() : engine.stop()
    // The page may be built while its game is being opened: the first height
    // goes to the engine once the opening has readied it.
    Component.onCompleted: {
        Qt.callLater(root.reportHeight)
        if (shown)
            engine.resume()
    }
    onHeightChanged: reportHeight()
    function reportHeight() { engine.setFieldHeight(height) }

    implicitHeight: ActionViews.fieldMinHeight
    readonly property color sky: IslandPalette.accent(IslandPalette.sky)
    readonly property color pipeYellow: IslandPalette.accent(IslandPalette.yellow)
    readonly property int phase: engine.phase

    Rectangle {
        id: field
        objectName: "flapField"
        anchors.fill: parent
        color: IslandPalette.fill
        clip: true

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: IslandPalette.faded(root.sky, ActionViews.flapSkyOpacity) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Repeater {
            model: root.engine.pipes
            Item {
                required property var model
                x: model.x
                width: root.engine.pipeWidth
                height: field.height
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: ActionViews.flapLowerHeight(parent.model.gapY)
                    radius: ActionViews.flapPipeRadius
                    color: IslandPalette.faded(root.pipeYellow, ActionViews.flapLowerOpacity)
                }
                ShapeLayer {
                    width: parent.width
                    height: ActionViews.flapUpperHeight(field.height, parent.model.gapY)
                    reachTop: upperPipe.hang + reach
                    HangShape {
                        id: upperPipe
                        anchors.fill: parent
                        cornerRadius: ActionViews.flapPipeRadius
                        fillColor: IslandPalette.faded(root.sky, ActionViews.flapUpperOpacity)
                    }
                }
            }
        }
        PavletMascot {
            objectName: "flapBird"
            x: ActionViews.flapBirdX
            y: field.height - root.engine.birdY - size
            size: root.engine.birdSize
            blink: ActionViews.flapEyesClosed(root.engine.blink, root.phase)
            tilt: ActionViews.flapBirdTilt(root.engine.birdVy)
            color: root.sky
        }
        TabularText {
            objectName: "flapScore"
            anchors.right: parent.right
            anchors.rightMargin: ActionViews.scoreInsetX
            y: ActionViews.scoreInsetY
            text: root.engine.score
            Accessible.name: ActionViews.scoreText(root.engine.score)
            font.pixelSize: IslandStyle.fontTitle3
            font.weight: Font.DemiBold
            color: root.sky
        }
        RoundedCorners { anchors.fill: parent }
    }

    ActionCard {
        objectName: "flapCard"
        anchors.centerIn: parent
        shown: root.shown
        visible: root.phase !== FlapEngine.Phase.running
        action: ActionViews.runAction(root.phase === FlapEngine.Phase.dead)
        title: ActionViews.flapTitle(root.phase)
        line: ActionViews.flapLine(root.phase, root.engine.score, root.engine.best)
        onActivated: root.engine.flap()
    }

    // The field is the game's one control: a click, Space, Return or a
    // screen reader's press flaps. During a flight it holds the keyboard,
    // so that a reader hears the flight start, and each pipe passed.
    readonly property bool running: phase === FlapEngine.Phase.running
    onRunningChanged: if (running && shown) tapLayer.forceActiveFocus(Qt.TabFocusReason)
    Connections {
        target: root.engine
        function onScoreChanged() {
            if (root.running && root.engine.score > 0)
                news.say(ActionViews.scoreText(root.engine.score))
        }
    }
    Announcer { id: news; shown: root.shown }
    IslandButton {
        id: tapLayer
        anchors.fill: parent
        keys: root.running || activeFocus
        rimRadius: IslandStyle.radiusLarge
        label: qsTr("Flap")
        onClicked: root.engine.flap()
    }
}
