#include "core/keycodes.h"
#include "core/keyinput.h"
#include "games/toeengine.h"
#include "gameseeds.h"
#include "support/pavlettest.h"

using Phase = ToeEngine::Phase;
using Outcome = ToeEngine::Outcome;
constexpr ToeMark E = ToeMark::empty, R = ToeMark::red, B = ToeMark::blue;

namespace {
class ToeTest : public PavletTest {
protected:
    std::unique_ptr<ToeEngine> make(std::uint64_t seed = 1)
    {
        random = std::make_unique<Random>(seed);
        return std::make_unique<ToeEngine>(defaults.get(), &clock, scheduler.get(), random.get());
    }
    int blues(const ToeEngine &e) const { return int(std::count(e.cells().begin(), e.cells().end(), B)); }
    std::unique_ptr<Random> random;
};
} // namespace

TEST_F(ToeTest, RefusedTapsChangeNothing)
{
    const std::pair<std::function<void(ToeEngine &)>, int> cases[] = {
        {[](ToeEngine &) {}, 4}, // howto
        {[](ToeEngine &e) { e.start(); }, -1},
        {[](ToeEngine &e) { e.start(); }, 9},
        {[](ToeEngine &e) { e.start(); e.setVersusLocal(); e.play(4); }, 4}, // taken
        {[](ToeEngine &e) { e.start(); e.play(0); }, 4},                     // busy
        {[](ToeEngine &e) { e.start(); e.play(0); e.stop(); }, 4},           // blue's turn vs npc
        {[](ToeEngine &e) { e.setVersusLocal(); e.start(); for (int i : {0, 3, 1, 4, 2}) e.play(i); }, 8},
    };
    for (const auto &[setup, index] : cases) {
        auto e = make();
        setup(*e);
        const auto before = e->cells();
        const bool turn = e->redTurn();
        e->play(index);
        EXPECT_EQ(e->cells(), before) << index;
        EXPECT_EQ(e->redTurn(), turn) << index;
    }
}

TEST_F(ToeTest, LinesDrawsAndCountedWins)
{
    auto e = make();
    e->setVersusLocal();
    e->start();
    e->play(0);
    e->play(3);
    EXPECT_EQ(e->cells(), (ToeEngine::Board{R, E, E, B, E, E, E, E, E}));
    // One move making a row and a column on a full board: a win, the row first.
    e->setCells({E, R, R, R, B, B, R, B, B});
    e->play(0);
    EXPECT_EQ(e->outcome(), Outcome::red);
    EXPECT_EQ(e->winLine(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(e->wins(), 0); // local games never count

    e->start();
    e->setCells({R, B, R, R, B, B, B, R, E});
    e->play(8);
    EXPECT_EQ(e->outcome(), Outcome::draw);
    EXPECT_TRUE(e->winLine().isEmpty());

    e->setVersus(ArcadeVersus::npc(ArcadeNPCLevel::easy));
    e->start();
    e->setCells({R, R, E, B, B, E, E, E, E});
    e->play(2);
    EXPECT_EQ(e->wins(), 1);
    EXPECT_EQ(make()->wins(), 1);

    e->setVersus(ArcadeVersus::npc(ArcadeNPCLevel::hard));
    e->start();
    e->setCells({E, E, E, B, B, E, R, E, E});
    e->play(0);
    scheduler->advance(140);
    EXPECT_EQ(e->outcome(), Outcome::blue);
    EXPECT_EQ(e->winLine(), (QList<int>{3, 4, 5}));
    EXPECT_EQ(e->wins(), 1); // the computer's win does not count
}

TEST_F(ToeTest, ComputerAnswersAfterItsLevelsWaitUnlessStopped)
{
    const std::pair<ArcadeNPCLevel, int> waits[] = {
        {ArcadeNPCLevel::easy, 380}, {ArcadeNPCLevel::medium, 280}, {ArcadeNPCLevel::hard, 140}};
    for (const auto &[level, wait] : waits) {
        auto e = make();
        e->setVersus(ArcadeVersus::npc(level));
        e->start();
        e->play(0);
        EXPECT_TRUE(e->busy());
        scheduler->advance(wait - 1);
        EXPECT_EQ(blues(*e), 0);
        scheduler->advance(1);
        EXPECT_EQ(blues(*e), 1);
        EXPECT_FALSE(e->busy());
        EXPECT_TRUE(e->redTurn());

        e->play(e->cells()[4] == E ? 4 : 8);
        e->reset(); // the game is opened again while the computer waits
        scheduler->advance(1000);
        EXPECT_EQ(blues(*e), 0);
        EXPECT_FALSE(e->busy());
        EXPECT_EQ(e->versus(), ArcadeVersus::npc(ArcadeNPCLevel::medium));
    }
}

TEST_F(ToeTest, ComputerLevelsDrawChancesOnlyForOptionsThatExist)
{
    // Blue can win at 5, red threatens at 2; open cells 2 5 6 7.
    const ToeEngine::Board threat{R, R, E, B, B, E, E, E, R};
    auto choose = [&](ArcadeNPCLevel level, std::uint64_t seed, const ToeEngine::Board &board) {
        auto e = make(seed);
        e->setCells(board);
        return e->npcChooseCell(level);
    };
    using L = ArcadeNPCLevel;
    EXPECT_EQ(choose(L::hard, 1, threat), 5);
    EXPECT_EQ(choose(L::medium, seedWhere([](Random &r) { return closedUnit(r) < 0.88; }), threat), 5);
    EXPECT_EQ(choose(L::medium, seedWhere([](Random &r) { return closedUnit(r) >= 0.88 && closedUnit(r) < 0.72; }), threat), 2);
    EXPECT_EQ(choose(L::easy, seedWhere([](Random &r) { return closedUnit(r) >= 0.25 && closedUnit(r) < 0.2; }), threat), 2);
    EXPECT_EQ(choose(L::easy, seedWhere([](Random &r) {
        return closedUnit(r) >= 0.25 && closedUnit(r) >= 0.2 && r.below(4) == 3; }), threat), 7);

    // Empty board, no win or block to draw for: medium declines the centre and
    // takes corner 8. The seed is one where a stray extra draw picks otherwise.
    auto corner8 = [](Random &r) { return closedUnit(r) >= 0.5 && closedUnit(r) < 0.45 && r.below(4) == 3; };
    const auto seed = seedWhere([&](Random &r) {
        Random shifted = r;
        closedUnit(shifted);
        return corner8(r) && !corner8(shifted);
    });
    EXPECT_EQ(choose(L::medium, seed, ToeEngine::Board{E, E, E, E, E, E, E, E, E}), 8);
    EXPECT_FALSE(choose(L::hard, 1, {R, B, R, B, R, B, B, R, B}).has_value());
}

// The keys: arrows walk the cursor and stop at the board's edges, a digit
// plays the cell of that number; before and after a game no key is taken,
// so that the cards' chips get them.
TEST_F(ToeTest, ArrowsWalkTheCursorAndDigitsPlay)
{
    const auto press = [](ToeEngine &e, int code) {
        KeyInput key;
        key.keyCode = code;
        return e.handleKey(key);
    };
    auto e = make();
    e->setVersusLocal();
    EXPECT_FALSE(press(*e, KeyCode::Digit1));
    e->start();
    EXPECT_EQ(e->cursor(), 4);
    for (int code : {KeyCode::UpArrow, KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::LeftArrow})
        EXPECT_TRUE(press(*e, code));
    EXPECT_EQ(e->cursor(), 0);
    for (int code : {KeyCode::DownArrow, KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::DownArrow})
        press(*e, code);
    EXPECT_EQ(e->cursor(), 7);
    EXPECT_FALSE(press(*e, KeyCode::Return)); // the cell's own press plays it
    EXPECT_TRUE(press(*e, KeyCode::Digit3));
    EXPECT_TRUE(press(*e, KeyCode::Keypad9));
    EXPECT_EQ(e->cells(), (ToeEngine::Board{E, E, R, E, E, E, E, E, B}));
    EXPECT_EQ(e->cursor(), 8);
    for (int code : {KeyCode::Digit1, KeyCode::Digit4, KeyCode::Digit2})
        press(*e, code);
    ASSERT_EQ(e->phase(), Phase::over);
    EXPECT_FALSE(press(*e, KeyCode::LeftArrow));
    EXPECT_FALSE(press(*e, KeyCode::Digit7));
    EXPECT_EQ(e->cursor(), 1);
}
