import QtQuick
import QtQuick.Layouts
import Pavlet
import Pavlet.Style

// The games panel: a header (back button, the page's title and subtitle, the
// mascot on the arcade) over one page: the arcade's cards, or a game's screen.
Item {
    id: root
    // Every game's engine in page order, the page on show (0 is the arcade),
    // and whether the games are the island's state (else this panel is only
    // fading out).
    required property list<QtObject> engines
    required property int page
    required property bool live
    // A game (or the arcade, 0) was chosen; back from the arcade; the
    // pointer came onto the panel.
    signal gameOpened(int game)
    signal homeRequested()
    signal pointerEntered()

    readonly property color gold: IslandPalette.accent(IslandPalette.yellow)

    function goBack() {
        if (root.page !== GameViews.hubPage)
            root.gameOpened(GameViews.hubPage)
        else
            root.homeRequested()
    }

    HoverHandler {
        onHoveredChanged: if (hovered) root.pointerEntered()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: IslandStyle.spacingMedium

        RowLayout {
            id: header
            objectName: "gamesHeader"
            Layout.fillWidth: true
            spacing: IslandStyle.spacing

            IslandIconButton {
                objectName: "gamesBack"
                systemName: GameViews.backSymbol(root.page)
                help: GameViews.backHelp(root.page)
                keys: true
                size: GameViews.backButtonSize
                color: root.gold
                onClicked: root.goBack()
            }
            Column {
                spacing: GameViews.titleSpacing
                IslandText {
                    objectName: "gamesTitle"
                    text: GameViews.pageTitle(root.page)
                    font.family: IslandStyle.roundedFamily
                    font.pixelSize: IslandStyle.fontCallout
                    font.weight: Font.DemiBold
                    color: IslandPalette.textPrimary
                }
                IslandText {
                    objectName: "gamesSubtitle"
                    text: GameViews.pageSubtitle(root.page)
                    font.family: IslandStyle.roundedFamily
                    font.pixelSize: IslandStyle.fontCaption
                    color: root.gold
                }
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: IslandStyle.spacing }
            PavletMascot {
                visible: GameViews.showsMascot(root.page)
                size: GameViews.headerMascotSize
                color: root.gold
            }
        }

        Item {
            id: pageArea
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    // Each page lives in a frame of its own: a new page scales up from just
    // below full size about its top centre while fading in; the page it
    // replaces fades out and is dropped.
    property Item currentFrame: null

    Component {
        id: pageFrame
        Item {
            id: frame
            property int page
            property bool current: true
            readonly property Item view: loader.item
            width: pageArea.width
            height: pageArea.height
            opacity: 0
            scale: GameViews.pageEnterScale
            transformOrigin: Item.Top

            // The arcade, or the game's screen from the registry with its
            // engine. A game view has a `shown` input that turns false when
            // the page goes (it then stops its engine and its animations).
            // The loader takes no size of its own: it would size a game's
            // screen before its engine is set. The page comes with the
            // frame's size, and the bindings below keep it.
            Loader {
                id: loader
                // Pages are built off the frame; the header shows at once.
                asynchronous: true
                Component.onCompleted: {
                    if (frame.page === GameViews.hubPage)
                        sourceComponent = hubPage
                    else
                        setSource(Qt.resolvedUrl(GameViews.viewSource(frame.page)),
                                  { engine: root.engines[frame.page - 1],
                                    width: frame.width, height: frame.height, shown: frame.current && root.live })
                }
            }
            Binding {
                target: loader.item
                property: "width"
                value: frame.width
                when: loader.item !== null
            }
            Binding {
                target: loader.item
                property: "height"
                value: frame.height
                when: loader.item !== null
            }
            Binding {
                target: loader.item
                property: "shown"
                value: frame.current && root.live
                when: loader.item !== null
            }

            function enter() { enterAnim.start() }
            function leave() {
                current = false
                enterAnim.stop()
                leaveAnim.start()
            }

            ParallelAnimation {
                id: enterAnim
                SpringAnimation { target: frame; property: "opacity"; to: 1; spring: IslandStyle.gamePageSpring.spring; damping: IslandStyle.gamePageSpring.damping; epsilon: 0.002 }
                SpringAnimation { target: frame; property: "scale"; to: 1; spring: IslandStyle.gamePageSpring.spring; damping: IslandStyle.gamePageSpring.damping; epsilon: 0.001 }
            }
            SpringAnimation {
                id: leaveAnim
                target: frame; property: "opacity"; to: 0
                spring: IslandStyle.gamePageSpring.spring; damping: IslandStyle.gamePageSpring.damping; epsilon: 0.002
                onFinished: frame.destroy()
            }
        }
    }

    // The game last on show: back on the arcade its card holds the keyboard
    // (the first card when none was played), and a screen reader hears the
    // arcade's name.
    property int lastGame: GameViews.hubPage
    function showPage() {
        if (root.page !== GameViews.hubPage)
            lastGame = root.page
        if (currentFrame && currentFrame.page === root.page)
            return
        if (currentFrame)
            currentFrame.leave()
        currentFrame = pageFrame.createObject(pageArea, { page: root.page })
        currentFrame.enter()
    }
    // As its card takes the keys, the arcade's name is said once (the
    // window has the keyboard then, and a reader hears it).
    function keysOnArrival(hub, card, index) {
        if (!root.live || root.page !== GameViews.hubPage
                || (card.game !== root.lastGame && (root.lastGame !== GameViews.hubPage || index !== 0)))
            return
        card.takeKeys()
        if (!hub.announced)
            news.say(GameViews.pageTitle(GameViews.hubPage))
        hub.announced = true
    }
    Announcer { id: news; shown: root.live }

    // The keys never stay with a page on its way out, nor on nothing once
    // it has gone: a page still being built as it was left takes them as it
    // completes, and one that held them takes them along as it is dropped.
    // Back on the arcade, they go to its card. (A window that is not the
    // active one holds no keys; its own are given back as it turns active.)
    function keepKeys() {
        const w = root.Window.window
        const now = root.currentFrame
        if (w && w.active && root.live && now && now.view && now.view.arrive && keysOnNothing(w.activeFocusItem))
            now.view.arrive()
    }
    // Whether the keys are held by nothing a user can reach: by a page on
    // its way out, by nothing at all, or only by what holds the panel.
    function keysOnNothing(holder) {
        for (let p = holder; p; p = p.parent) {
            if (p.parent === pageArea)
                return !p.current
            if (p === root)
                return false
        }
        for (let p = root; p; p = p.parent)
            if (p === holder)
                return true
        return !holder
    }
    Connections {
        target: root.live ? root.Window.window : null
        function onActiveFocusItemChanged() { Qt.callLater(root.keepKeys) }
    }
    onPageChanged: showPage()
    Component.onCompleted: showPage()

    // --- The arcade.
    Component {
        id: hubPage
        Flickable {
            id: hub
            objectName: "arcade"
            property bool shown: true
            property bool announced: false
            width: pageArea.width
            height: pageArea.height
            clip: true
            contentWidth: width
            contentHeight: cards.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            // Shown to the user, the arcade holds the keyboard: Down and Up
            // go through the cards (from the first or the last), Tab too.
            function arrive() {
                if (!root.live || root.page !== GameViews.hubPage)
                    return
                forceActiveFocus()
                for (let i = 0; i < cardRepeater.count; ++i)
                    if (cardRepeater.itemAt(i))
                        root.keysOnArrival(hub, cardRepeater.itemAt(i), i)
            }
            Component.onCompleted: arrive()
            onShownChanged: if (shown) forceActiveFocus()
            // A card still being made (the list fills in as the panel
            // opens) is not there yet to hold the keyboard.
            function step(by) {
                let at = -1
                for (let i = 0; i < cardRepeater.count; ++i)
                    if (cardRepeater.itemAt(i) && cardRepeater.itemAt(i).hasKeys)
                        at = i
                const next = at < 0 ? (by > 0 ? 0 : cardRepeater.count - 1)
                                    : Math.max(0, Math.min(cardRepeater.count - 1, at + by))
                if (next >= 0 && cardRepeater.itemAt(next))
                    cardRepeater.itemAt(next).takeKeys()
            }
            function reveal(card) {
                if (card.y < contentY)
                    contentY = card.y
                else if (card.y + card.height > contentY + height)
                    contentY = Math.min(card.y + card.height - height, contentHeight - height)
            }
            Keys.onDownPressed: step(1)
            Keys.onUpPressed: step(-1)

            GameCards {
                id: cardList
                engines: root.engines
            }

            Column {
                id: cards
                width: hub.width
                spacing: IslandStyle.spacing
                Repeater {
                    id: cardRepeater
                    model: cardList
                    // Back from a game, the keys come to its card; on a
                    // first visit, to the first card.
                    onItemAdded: (index, item) => root.keysOnArrival(hub, item, index)
                    GamePickCard {
                        id: card
                        required property int game
                        required property string accentName
                        required property bool resolvesAccent
                        required property string mark
                        width: cards.width
                        accent: resolvesAccent
                                ? IslandPalette.accent(IslandPalette[accentName])
                                : IslandPalette[accentName]
                        preview: Qt.resolvedUrl(mark)
                        onClicked: root.gameOpened(game)
                        onHasKeysChanged: if (hasKeys) hub.reveal(card)
                    }
                }
            }
        }
    }
}
