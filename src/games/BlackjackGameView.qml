import QtQuick
import Pavlet
import Pavlet.Style

// Blackjack: the table (status, bank, dealer and player hands, the controls
// of the phase) with the how-to card before play and the result card after
// each hand.
Item {
    id: root
    required property BlackjackEngine engine
    property bool shown: true
    // Leaving cancels the dealer's turn; the phase stays.
    onShownChanged: if (!shown) engine.cancelPlayTask()

    implicitHeight: GameViews.gameMinHeight
    readonly property color gold: IslandPalette.accent(IslandPalette.yellow)
    readonly property int phase: engine.phase

    // A screen reader hears each card as it comes to either hand, the
    // dealer's hole card as it turns, and each hand's result.
    property int playerCards: 0
    property int dealerCards: 0
    Component.onCompleted: {
        playerCards = engine.player.cards.length
        dealerCards = engine.dealer.cards.length
    }
    Connections {
        target: root.engine
        function onPlayerChanged() {
            const cards = root.engine.player.cards
            if (cards.length > root.playerCards)
                news.say(GameViews.blackjackDrawText(cards, root.playerCards, false, false))
            root.playerCards = cards.length
        }
        function onDealerChanged() {
            const cards = root.engine.dealer.cards
            if (cards.length > root.dealerCards)
                news.say(GameViews.blackjackDrawText(cards, root.dealerCards, true, root.engine.hideHole))
            root.dealerCards = cards.length
        }
        function onHideHoleChanged() {
            if (!root.engine.hideHole && root.dealerCards >= 2)
                news.say(GameViews.blackjackHoleText(root.engine.dealer.cards))
        }
        function onPhaseChanged() {
            if (root.phase === BlackjackEngine.Phase.settle || root.phase === BlackjackEngine.Phase.broke)
                news.say(GameViews.blackjackStatus(root.phase, root.engine.message))
            // Once the phase's row is in sight.
            Qt.callLater(root.keysToRow)
        }
    }
    // The keyboard follows the table's row as the phase brings it: Deal
    // while betting, Hit while playing (the result card takes it after).
    function keysToRow() {
        const chip = root.phase === BlackjackEngine.Phase.betting ? dealChip
                   : root.phase === BlackjackEngine.Phase.playing ? hitChip : null
        if (root.shown && chip && chip.visible)
            chip.takeKeys()
    }
    Announcer { id: news; shown: root.shown }

    // The table is as tall as its rows, centred in the game area. Before
    // the buy-in it fills the area without its rows, so that the how-to card
    // stands on it whole, as the other games' cards stand on their boards.
    Rectangle {
        id: table
        objectName: "blackjackTable"
        readonly property bool underHowTo: root.phase === BlackjackEngine.Phase.howto
        anchors.centerIn: parent
        width: root.width
        height: underHowTo ? root.height : rows.implicitHeight + 2 * IslandStyle.spacingLarge
        radius: IslandStyle.radiusLarge
        color: IslandPalette.fill

        Column {
            id: rows
            objectName: "blackjackRows"
            visible: !table.underHowTo
            x: IslandStyle.spacingLarge
            y: IslandStyle.spacingLarge
            width: parent.width - 2 * IslandStyle.spacingLarge
            spacing: IslandStyle.spacing

            Item {
                width: parent.width
                height: Math.max(status.implicitHeight, bank.implicitHeight)
                IslandText {
                    id: status
                    objectName: "blackjackStatus"
                    anchors.verticalCenter: parent.verticalCenter
                    text: GameViews.blackjackStatus(root.phase, root.engine.message)
                    font.family: IslandStyle.roundedFamily
                    font.pixelSize: IslandStyle.fontCallout
                    font.weight: Font.Medium
                    color: root.gold
                }
                TabularText {
                    id: bank
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Bank $" + root.engine.player.bank
                    font.pixelSize: IslandStyle.fontFootnote
                    color: root.gold
                }
            }

            BlackjackHand {
                objectName: "dealerHand"
                width: parent.width
                hand: root.engine.dealer
                label: "Dealer"
                labelColor: IslandPalette.white82
                hidingHole: root.engine.hideHole
            }
            BlackjackHand {
                objectName: "playerHand"
                width: parent.width
                hand: root.engine.player
                label: "You"
                labelColor: root.gold
            }

            // Plain positioners only: the bet chips come and go with the
            // bank while the row comes into view.
            Item {
                objectName: "bettingRow"
                visible: root.phase === BlackjackEngine.Phase.betting
                width: parent.width
                height: Math.max(betChips.implicitHeight, dealChip.implicitHeight)
                Row {
                    id: betChips
                    spacing: IslandStyle.spacingSmall
                    Repeater {
                        model: root.engine.betOptions
                        ArcadeChip {
                            required property double modelData
                            title: "$" + modelData
                            choice: true
                            selected: modelData === root.engine.bet
                            onClicked: root.engine.chooseBet(modelData)
                        }
                    }
                }
                ArcadeChip {
                    id: dealChip
                    anchors.right: parent.right
                    title: "Deal $" + root.engine.bet
                    selected: true
                    onClicked: root.engine.deal()
                }
            }

            Row {
                objectName: "playingRow"
                visible: root.phase === BlackjackEngine.Phase.playing
                spacing: IslandStyle.spacing
                ArcadeChip { id: hitChip; title: "Hit"; selected: true; onClicked: root.engine.hit() }
                ArcadeChip { title: "Stand"; onClicked: root.engine.stand() }
                ArcadeChip {
                    objectName: "doubleChip"
                    visible: root.engine.player.canDouble
                    title: "Double"
                    onClicked: root.engine.doubleDown()
                }
            }
        }
    }

    OwnHowToCard {
        objectName: "blackjackHowTo"
        anchors.fill: parent
        shown: root.shown
        keysTo: playChip
        visible: root.phase === BlackjackEngine.Phase.howto
        title: "Pavlet Blackjack"
        detail: "Buy in, then beat the dealer to 21. Hit, stand, or double."
        visual: Component { BlackjackHowToVisual {} }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: IslandStyle.spacingSmall
            Repeater {
                model: root.engine.buyIns
                ArcadeChip {
                    required property double modelData
                    title: "$" + modelData
                    choice: true
                    selected: modelData === root.engine.buyIn
                    onClicked: root.engine.buyIn = modelData
                }
            }
        }
        ArcadeChip {
            id: playChip
            anchors.horizontalCenter: parent.horizontalCenter
            title: "Play"
            selected: true
            onClicked: root.engine.startBuyIn(root.engine.buyIn)
        }
    }

    GameResultCard {
        objectName: "blackjackResult"
        anchors.fill: parent
        shown: root.shown
        keysTo: root.phase === BlackjackEngine.Phase.settle ? nextHandChip : buyInChip
        visible: root.phase === BlackjackEngine.Phase.settle || root.phase === BlackjackEngine.Phase.broke
        IslandText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.engine.message
            font.family: IslandStyle.roundedFamily
            font.pixelSize: IslandStyle.fontHeadline
            font.weight: Font.DemiBold
            color: IslandPalette.textPrimary
        }
        TabularText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Bank $" + root.engine.player.bank
            font.pixelSize: IslandStyle.fontFootnote
            color: root.gold
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: IslandStyle.spacing
            ArcadeChip {
                id: nextHandChip
                visible: root.phase === BlackjackEngine.Phase.settle
                title: "Next hand"
                selected: true
                onClicked: root.engine.nextHand()
            }
            ArcadeChip {
                id: buyInChip
                title: "Buy in"
                selected: root.phase === BlackjackEngine.Phase.broke
                onClicked: root.engine.stop()
            }
        }
    }
}
