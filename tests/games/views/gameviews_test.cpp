/*
 * Tests the text, colour, size and state rules that the game screens take from GameViews and
 * GameCards, calling them directly with chosen values. Where a rule depends on play, the tests
 * build real engines on the fixture's defaults, clock and scheduler and read the rule's inputs
 * from them. The GameViewsTest fixture seeds Random with 11, so the computer's moves come from a
 * fixed seed. Timed steps such as falls and computer replies are moved on with scheduler->advance.
 */
#include "games/blackjackengine.h"
#include "games/gamecards.h"
#include "games/gameviews.h"
#include "island/islandtypes.h"
#include "support/pavlettest.h"
#include "core/random.h"
#include "games/stack4engine.h"
#include "games/stack4fall.h"
#include "games/toeengine.h"
#include "games/wordleengine.h"

// The game screens' rules, driven through the engines.

TEST(GameViewsRulesTest, PageTextsFollowTheIslandsPageOrder)
{
    using Island::PavletGame;
    // Rows check the hub and a few games; page values are passed as plain ints, the way the views
    // hand them over.
    const struct {
        PavletGame page;
        const char *title;
        const char *subtitle;
    } rows[] = {
        {PavletGame::hub, "Pavlet Arcade", "Thirteen games. One smile."},
        {PavletGame::wordle, "Five Letter", "No daily limit"},
        {PavletGame::reflex, "Pavlet Reflex", "Wait for GO"},
        {PavletGame::toe, "Pavlet Tic-Tac-Toe", "Local or NPC"},
        {PavletGame::stack4, "Pavlet Stack4", "Connect four"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(GameViews::pageTitle(int(row.page)), QString::fromUtf8(row.title));
        EXPECT_EQ(GameViews::pageSubtitle(int(row.page)), QString::fromUtf8(row.subtitle));
    }
    // Each card opens the page that carries its title.
    for (const GameCards::Card &card : GameCards::table())
        EXPECT_EQ(GameViews::pageTitle(card.game), card.title);
    EXPECT_EQ(GameCards::table().size(), 13);
    // The hub's back symbol differs from a game page's, which shows the grid that leads back to
    // the arcade.
    EXPECT_EQ(GameViews::backSymbol(0), "chevron.left");
    EXPECT_EQ(GameViews::backSymbol(int(PavletGame::snake)), "square.grid.2x2.fill");
}

TEST(GameViewsRulesTest, OnlySnakePatternsAndStack4KeepTheirOwnColour)
{
    // Only cards that do not resolve the shared accent are collected, as title:accentName in table
    // order.
    QStringList own;
    for (const GameCards::Card &card : GameCards::table()) {
        if (!card.resolvesAccent)
            own << card.title + ':' + card.accentName;
    }
    EXPECT_EQ(own, QStringList({"Pavlet Snake:coral", "Pavlet Color Patterns:sky", "Pavlet Stack4:blue"}));
}

TEST(GameViewsRulesTest, RecordColumnText)
{
    // Zero or a negative score with no text gives an empty record, which hides the column. A given
    // text such as 7.4 is shown even with a score of 0.
    EXPECT_EQ(GameCards::recordText(0, {}), "");
    EXPECT_EQ(GameCards::recordText(187, {}), "187");
    EXPECT_EQ(GameCards::recordText(0, "7.4"), "7.4");
    EXPECT_EQ(GameCards::recordText(-3, {}), "");
}

class GameViewsTest : public PavletTest {
protected:
    // A fixed seed keeps the engines' random choices repeatable.
    Random random{11};
};

TEST_F(GameViewsTest, ToeTurnAndResultTexts)
{
    // The turn line by phase, opponent and side to move.
    using P = ToeEngine::Phase;
    // Outside play both phases show the game's name. During play a local game names the colour to
    // move, and a game against the computer says "Your turn" or "NPC".
    const struct {
        P phase;
        bool local;
        bool redTurn;
        const char *text;
    } turns[] = {
        {P::howto, false, true, "Tic-Tac-Toe"}, {P::over, true, false, "Tic-Tac-Toe"},
        {P::playing, false, true, "Your turn"}, {P::playing, false, false, "NPC"},
        {P::playing, true, true, "Red\u2019s turn"}, {P::playing, true, false, "Blue\u2019s turn"},
    };
    for (const auto &t : turns)
        EXPECT_EQ(GameViews::toeTurnText(t.phase, t.local, t.redTurn), QString::fromUtf8(t.text));

    ToeEngine toe(defaults.get(), &clock, scheduler.get(), &random);
    toe.setVersusLocal();
    toe.start();
    // The same five moves as the panel test: Red wins along the top row.
    for (int cell : {0, 3, 1, 4, 2})
        toe.play(cell);
    ASSERT_EQ(toe.phase(), ToeEngine::Phase::over);
    EXPECT_EQ(GameViews::toeResultText(toe.outcomeValue(), true), "Red takes it");
    // The same Red win reads as the colour in a local game and as "You" against the computer.
    EXPECT_EQ(GameViews::toeResultText(toe.outcomeValue(), false), "You take it");
    // The winning line's mark is 1, the mark Red plays.
    EXPECT_EQ(GameViews::toeLineMark(toe.cellList(), toe.winLine()), 1);
    // A local win is not counted: neither the header nor the panel shows wins.
    EXPECT_FALSE(GameViews::toeShowsResultWins(toe.wins(), true));
    EXPECT_TRUE(GameViews::toeShowsResultWins(1, false));
    EXPECT_EQ(GameViews::toeResultText(QVariant::fromValue(ToeEngine::Outcome::blue), false), "NPC takes it");
    EXPECT_EQ(GameViews::toeResultText(QVariant::fromValue(ToeEngine::Outcome::draw), true), "Draw");
    // A null outcome, as before any game ends, gives no result text.
    EXPECT_EQ(GameViews::toeResultText(QVariant::fromValue(nullptr), true), "");
}

TEST_F(GameViewsTest, ToeCellsAreDeadWhileTheComputerThinks)
{
    ToeEngine toe(defaults.get(), &clock, scheduler.get(), &random);
    // A cell's state comes from the phase, whether the engine is busy and the mark already in that
    // cell.
    auto enabled = [&](int cell) {
        return GameViews::toeCellEnabled(toe.phase(), toe.busy(), ToeMark(toe.cellList().at(cell)));
    };
    // Cells are dead during the how-to.
    EXPECT_FALSE(enabled(0)); // how-to
    toe.start();
    EXPECT_TRUE(enabled(0));
    // The player's move hands the turn to the computer, whose reply is scheduled, so every cell
    // goes dead.
    toe.play(4);
    ASSERT_TRUE(toe.busy());
    EXPECT_FALSE(enabled(0));
    EXPECT_EQ(GameViews::toeTurnText(toe.phase(), false, toe.redTurn()), "NPC");
    // Advancing by the medium delay lets the reply land; the first empty cell then works again and
    // the taken centre does not.
    scheduler->advance(ToeEngine::npcDelayMs(ArcadeNPCLevel::medium));
    EXPECT_TRUE(enabled(toe.cellList().indexOf(0)));
    EXPECT_FALSE(enabled(4));
}

TEST(GameViewsRulesTest, ToeGlyphLinesHaveAFloor)
{
    // The line is 0.1 of the size but never under 2.4: size 10 gives 2.4 and size 28 gives 2.8.
    EXPECT_DOUBLE_EQ(GameViews::toeLineWidth(10), 2.4);
    EXPECT_DOUBLE_EQ(GameViews::toeLineWidth(28), 2.8);
    // Size 16 gives 2.56, which is 0.16 of it; size 9 would give 1.44 at that rate, so it is held
    // at 1.5.
    EXPECT_DOUBLE_EQ(GameViews::toeMiniSpacing(9), 1.5);
    EXPECT_DOUBLE_EQ(GameViews::toeMiniSpacing(16), 2.56);
    EXPECT_DOUBLE_EQ(GameViews::toeMiniRadius(16), 2.88);
}

TEST_F(GameViewsTest, Stack4TextsBoardAndButtons)
{
    using P = Stack4Engine::Phase;
    using Slot = Stack4Engine::Slot;
    // Status rows mirror the tic-tac-toe ones: outside play both phases show the game's name.
    const struct {
        P phase;
        bool local;
        bool redTurn;
        const char *text;
    } rows[] = {{P::playing, false, true, "Your drop"}, {P::playing, false, false, "NPC"},
                {P::playing, true, true, "Red drops"},  {P::playing, true, false, "Blue drops"},
                {P::howto, true, true, "Stack4"},       {P::over, false, false, "Stack4"}};
    for (const auto &r : rows)
        EXPECT_EQ(GameViews::stack4StatusText(r.phase, r.local, r.redTurn), r.text);
    EXPECT_EQ(GameViews::stack4ResultText(Slot::red, true), "Red takes it");
    EXPECT_EQ(GameViews::stack4ResultText(Slot::red, false), "You take it");
    EXPECT_EQ(GameViews::stack4ResultText(Slot::blue, true), "Blue takes it");
    EXPECT_EQ(GameViews::stack4ResultText(Slot::blue, false), "NPC takes it");
    EXPECT_EQ(GameViews::stack4ResultText(Slot::empty, false), "Draw");
    // Column 0 shows index 5 at the top and 0 at the bottom.
    EXPECT_EQ(GameViews::stack4DiscIndex(0, 0), 5);
    EXPECT_EQ(GameViews::stack4DiscIndex(6, 5), 36);

    Stack4Engine engine(defaults.get(), &clock, scheduler.get(), &random);
    engine.setVersusLocal();
    engine.start();
    EXPECT_EQ(engine.phase(), Stack4Engine::Phase::playing);
    EXPECT_TRUE(engine.versus().isLocal());
    // Dropping in column 3 starts a fall that keeps the engine busy until the scheduler runs it
    // out.
    engine.drop(3);
    // While the disc falls the board takes no clicks or hovers.
    EXPECT_FALSE(GameViews::stack4BoardLive(engine.phase(), engine.busy()));
    scheduler->advance(3000);
    EXPECT_TRUE(GameViews::stack4BoardLive(engine.phase(), engine.busy()));

    // "Mode" after a local game comes back with the medium computer.
    engine.reset();
    EXPECT_EQ(engine.phase(), Stack4Engine::Phase::howto);
    EXPECT_EQ(engine.versus(), ArcadeVersus::npc(ArcadeNPCLevel::medium));
    EXPECT_EQ(engine.boardList(), QList<int>(42, 0));
    // Option 2 is selected for a medium computer opponent and option 0 is not.
    EXPECT_TRUE(GameViews::versusSelected(2, engine.versus().isLocal(), engine.versus().levelName()));
    EXPECT_FALSE(GameViews::versusSelected(0, engine.versus().isLocal(), engine.versus().levelName()));
}

TEST_F(GameViewsTest, FallingDiscFollowsTheEnginesTravelAndHints)
{
    Stack4Engine engine(defaults.get(), &clock, scheduler.get(), &random);
    Stack4Fall fall;
    // The fall follows this engine's fall state and hints.
    fall.setEngine(&engine);
    // The clock's milliseconds are turned into seconds less a fixed offset, the time base that
    // offset() takes.
    auto now = [&] { return double(clock.nowMs()) / 1000.0 - 978307200.0; };
    engine.setVersusLocal();
    engine.start();
    engine.drop(0);
    // The disc starts one cell above the top row, at once.
    EXPECT_DOUBLE_EQ(fall.offset(now()), engine.fallTravel());
    EXPECT_DOUBLE_EQ(engine.fallTravel(), 192);
    const double start = engine.fallTravel();
    double lastTravel = start;
    bool sawEase = false, sawBounce = false;
    // Ten-millisecond steps for at most two seconds, stopping as soon as no disc is falling.
    for (int ms = 0; ms < 2000 && engine.fallingIndex(); ms += 10) {
        scheduler->advance(10);
        const double offset = fall.offset(now());
        const Stack4FallAnimation hint = engine.fallAnimation();
        // The ease-in stretch is when the engine's travel has reached 0 but the drawn offset still
        // shows the disc above it.
        if (hint.curve == "easeIn" && engine.fallTravel() == 0 && offset > 0) {
            // The ease-in only ever moves down, from the start offset.
            EXPECT_LE(offset, lastTravel + 1e-9);
            lastTravel = offset;
            sawEase = true;
        }
        // A negative travel under the spring hint is the bounce below the resting place.
        if (hint.curve == "spring" && engine.fallTravel() < 0)
            sawBounce = true;
    }
    EXPECT_TRUE(sawEase);
    EXPECT_TRUE(sawBounce);
    EXPECT_FALSE(engine.fallingIndex());
    // Five seconds later the disc has settled to within 0.01 of its cell.
    EXPECT_NEAR(fall.offset(now() + 5), 0, 0.01);

    EXPECT_NEAR(Stack4Fall::easeIn(0), 0, 1e-9);
    EXPECT_NEAR(Stack4Fall::easeIn(1), 1, 1e-9);
    // The ease-in runs from 0 to 1 and stays below a straight line at the midpoint, so the fall
    // starts slowly.
    EXPECT_LT(Stack4Fall::easeIn(0.5), 0.5);
    EXPECT_DOUBLE_EQ(Stack4Fall::spring(0.2, 0.5, 0), 1);
}

TEST_F(GameViewsTest, BlackjackStatusTotalsAndDouble)
{
    // Phases 0 to 5 in order; phase 4 shows the message passed in rather than a fixed text.
    const char *status[] = {"Blackjack", "Bet, then deal", "Your play", "Table plays", "Push.", "Bust out"};
    for (int phase = 0; phase < 6; ++phase)
        EXPECT_EQ(GameViews::blackjackStatus(BlackjackEngine::Phase(phase), "Push."), status[phase]);

    // Each test card's id is its position in the list and its suit is 1, which the draw texts read
    // as hearts.
    auto cards = [](std::initializer_list<int> ranks) {
        QVariantList list;
        for (int rank : ranks)
            list.append(QVariant::fromValue(BlackjackCard{list.size(), rank, 1}));
        return list;
    };
    // With the second card hidden, only the first card's value shows, followed by a plus: King
    // gives "10+" and Ace gives "1+". Shown in full, Ace and 6 count 17.
    EXPECT_EQ(GameViews::blackjackTotalText(cards({13, 6}), true), "10+");
    EXPECT_EQ(GameViews::blackjackTotalText(cards({1, 6}), true), "1+");
    EXPECT_EQ(GameViews::blackjackTotalText(cards({1, 6}), false), "17");
    EXPECT_EQ(GameViews::blackjackTotalText(cards({1}), true), "11");
    EXPECT_EQ(GameViews::blackjackTotalText({}, false), "");
    // What a reader hears of a deal: the hole card stays face down, and its
    // total unsaid, until it turns.
    EXPECT_EQ(GameViews::blackjackDrawText(cards({1, 13}), 0, false, false), "You draw Ace of hearts and King of hearts, 21");
    // With the hole card hidden, the dealer's draw names the up card only and gives no total.
    EXPECT_EQ(GameViews::blackjackDrawText(cards({10, 12}), 0, true, true), "Dealer draws 10 of hearts and a card face down");
    EXPECT_EQ(GameViews::blackjackDrawText(cards({10, 12, 2}), 2, true, false), "Dealer draws 2 of hearts, 22");
    EXPECT_EQ(GameViews::blackjackHoleText(cards({10, 12})), "Dealer turns Queen of hearts, 20");
    // Only index 1 is hidden, and only while the hole card is down.
    EXPECT_TRUE(GameViews::blackjackCardHidden(1, true));
    EXPECT_FALSE(GameViews::blackjackCardHidden(0, true));
    EXPECT_FALSE(GameViews::blackjackCardHidden(1, false));
    EXPECT_EQ(GameViews::blackjackSuit(BlackjackCard::Suit::hearts) + GameViews::blackjackSuit(BlackjackCard::Suit(7)),
              "\u2665\u2663");

    // A hand may double only with two cards and a bank that covers the bet: 25 of 25 passes and 24
    // fails.
    BlackjackHand hand;
    hand.cards = {BlackjackCard{1, 9, 0}, BlackjackCard{2, 2, 0}};
    hand.bet = 25;
    hand.bank = 25;
    EXPECT_TRUE(hand.canDouble());
    hand.bank = 24;
    EXPECT_FALSE(hand.canDouble());
    hand.bank = 100;
    // A third card rules doubling out even with a bank of 100.
    hand.cards.append(BlackjackCard{3, 3, 0});
    EXPECT_FALSE(hand.canDouble());
}

TEST_F(GameViewsTest, BlackjackBetChipsOnlyWhileBettingAndWithinTheBank)
{
    BlackjackEngine engine(defaults.get(), &clock, scheduler.get(), &random);
    // In the how-to the bet stays at its 25 default and chip choices are ignored.
    engine.chooseBet(50);
    EXPECT_EQ(engine.bet(), 25); // how-to
    engine.startBuyIn(100);
    engine.chooseBet(50);
    EXPECT_EQ(engine.bet(), 50);
    // After a buy-in of 100, a 250 chip exceeds the bank and 0 is no bet, so both leave the 50 in
    // place.
    engine.chooseBet(250);
    engine.chooseBet(0);
    EXPECT_EQ(engine.bet(), 50);
}

TEST(GameViewsRulesTest, WordGameTilesKeysAndButton)
{
    // While playing there is no end button; a win offers a replay and a loss offers the next word.
    EXPECT_EQ(GameViews::wordleEndTitle(WordlePhase::playing), "");
    EXPECT_EQ(GameViews::wordleEndTitle(WordlePhase::won), "Play again");
    EXPECT_EQ(GameViews::wordleEndTitle(WordlePhase::lost), "Next word");
    EXPECT_EQ(GameViews::wordleScore(0, 0), "0/0");
    EXPECT_EQ(GameViews::wordleScore(3, 7), "3/7");
    EXPECT_EQ(GameViews::wordleTileText(QVariant::fromValue(WordleTile::typed("q"))), "Q");
    EXPECT_EQ(GameViews::wordleTileText(QVariant::fromValue(WordleTile{})), "");
    QVariantList row;
    for (const auto &[letter, mark] : {std::pair{"c", WordleMark::correct}, {"r", WordleMark::absent},
                                       {"a", WordleMark::present}, {"n", WordleMark::absent}, {"e", WordleMark::correct}})
        row << QVariant::fromValue(WordleTile::scored(letter, mark));
    // A fully scored row is read out as the word followed by each letter's mark in order.
    EXPECT_EQ(GameViews::wordleRowText(row, 0),
              "CRANE: C in place, R not in the word, A elsewhere, N not in the word, E in place");
    row[4] = QVariant::fromValue(WordleTile::typed("e"));
    // A single unscored tile makes the whole row silent.
    EXPECT_EQ(GameViews::wordleRowText(row, 0), "") << "a row not scored yet";
    EXPECT_EQ(GameViews::wordleTileFill(QVariant::fromValue(WordleTile::scored("a", WordleMark::present))),
              QColor::fromRgbF(0.71f, 0.62f, 0.23f));
    // Unscored tiles use a faint fill, 0.14 alpha when typed and 0.08 when empty.
    EXPECT_NEAR(GameViews::wordleTileFill(QVariant::fromValue(WordleTile::typed("a"))).alphaF(), 0.14, 0.001);
    EXPECT_NEAR(GameViews::wordleTileFill(QVariant::fromValue(WordleTile{})).alphaF(), 0.08, 0.001);
    const QVariantMap keys{{"a", int(WordleMark::absent)}, {"c", int(WordleMark::correct)}};
    EXPECT_EQ(GameViews::wordleKeyFill(keys, "a"), QColor::fromRgbF(0.23f, 0.23f, 0.24f));
    EXPECT_EQ(GameViews::wordleKeyFill(keys, "c"), QColor::fromRgbF(0.33f, 0.55f, 0.31f));
    // A key never marked gets the same faint 0.14 fill as a typed tile.
    EXPECT_NEAR(GameViews::wordleKeyFill(keys, "z").alphaF(), 0.14, 0.001);
    EXPECT_EQ(GameViews::keyRows(), QStringList({"qwertyuiop", "asdfghjkl", "zxcvbnm"}));
}

TEST(GameViewsRulesTest, PatternTexts)
{
    using P = PatternEngine::Phase;
    // Watch and input show the round with a middle dot; over shows just the round.
    EXPECT_EQ(GameViews::patternStatus(P::howto, 0), "Color Patterns");
    EXPECT_EQ(GameViews::patternStatus(P::watch, 3), "Watch \u00b7 round 3");
    EXPECT_EQ(GameViews::patternStatus(P::input, 3), "Your turn \u00b7 round 3");
    EXPECT_EQ(GameViews::patternStatus(P::over, 4), "Round 4");
    // A best of 0 gives no best text, so the best line stays hidden.
    EXPECT_EQ(GameViews::patternBestText(0), "");
    EXPECT_EQ(GameViews::patternBestText(1), "Best 1");
    EXPECT_EQ(GameViews::patternOverText(4, 6), "Round 4  \u00b7  Best 6");
    // Pads take input only in the input phase.
    EXPECT_FALSE(GameViews::patternPadsLive(P::watch));
    EXPECT_TRUE(GameViews::patternPadsLive(P::input));
    // A null lit value lights no pad; a pad is lit when the lit hue equals its own.
    EXPECT_FALSE(GameViews::patternLit(QVariant::fromValue(nullptr), 0));
    EXPECT_TRUE(GameViews::patternLit(2, 2));
}
