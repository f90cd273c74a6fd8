/*
 * Drives each real-time game in the island through scripted moves, forcing states with the
 * engines' setters and letting time pass with advance(), and captures a screenshot at each key
 * phase. ActionShots opens a game and waits for its page, finds named items in scene coordinates
 * and samples colours in the captures. Each test pairs engine calls with advance() so the view
 * catches up before shoot(). Colour checks allow a tolerance, since drawn pixels blend with what
 * lies behind them.
 */
#include "gamescene.h"
#include "games/action/actionviews.h"
#include "games/action/blocksengine.h"
#include "games/action/cpsengine.h"
#include "games/action/dinoengine.h"
#include "games/action/flapengine.h"
#include "games/action/pongengine.h"
#include "games/action/reflexengine.h"
#include "games/action/snakeengine.h"
#include "games/action/stackengine.h"
#include "support/itemtree.h"
#include "support/patience.h"

#include <QTest>

// The real-time games drawn in the island over a stand-in desktop, each at
// its start, in the middle of a run and at its end, written to
// $PAVLET_SCREENSHOT_DIR when set.
namespace {
// Gives the colour check an explicit tolerance at every call site.
bool close(const QColor &a, const QColor &b, int tolerance)
{
    return Screenshots::near(a, b, tolerance);
}
} // namespace

class ActionShots : public GameSceneTest {
protected:
    ActionShots()
        : GameSceneTest(460)
    {
    }

    // Polls up to 3 s for the GamesPanel's current frame to expose a view, then waits until that
    // view is ready; if none appears, open returns quietly and later checks fail instead.
    void open(PavletGame game)
    {
        model->openGame(game);
        fitIsland(game);
        // The game's page is built off its frame; it shows once built.
        QQuickItem *view = nullptr;
        Patience::until([&] {
            QQuickItem *panel = ItemTree::all(scene.get(), "GamesPanel").value(0);
            auto *frame = panel ? panel->property("currentFrame").value<QQuickItem *>() : nullptr;
            view = frame ? frame->property("view").value<QQuickItem *>() : nullptr;
            return view != nullptr;
        }, 3000);
        if (view)
            Patience::ready(view);
    }
    // The scene rectangle of a named item on the page.
    QRect where(const QString &name) const
    {
        auto *item = scene->findChild<QQuickItem *>(name);
        if (!item)
            return {};
        // The origin is mapped to scene coordinates and paired with the size; toRect rounds to
        // whole pixels.
        return QRectF(item->mapToScene(QPointF(0, 0)), item->size()).toRect();
    }
    QImage shoot(const QString &name) { return GameSceneTest::shoot(name, 500, 100, 30); }
    static bool anyNear(const QImage &image, const QRect &r, const QColor &colour, int tolerance = 24)
    {
        return Screenshots::anyNear(image, r, colour, tolerance);
    }

    const QColor gold = QColor::fromRgbF(1.0f, 0.84f, 0.40f);
    const QColor sky = QColor::fromRgbF(0.47f, 0.80f, 0.98f);
    const QColor coral = QColor::fromRgbF(1.0f, 0.48f, 0.42f);
};

TEST_F(ActionShots, Blocks)
{
    open(PavletGame::blocks);
    QImage image = shoot("blocks-howto");
    EXPECT_EQ(howToFaults(), "");
    EXPECT_TRUE(anyNear(image, island(), gold));

    // Six pieces: the first move alternates -3, +3 and the second runs -1, 0, +1 from i % 3 - 1.
    // Each piece is then hard-dropped, so the well fills unevenly.
    model->game<BlocksEngine>()->begin();
    for (int i = 0; i < 6; ++i) {
        model->game<BlocksEngine>()->move(i % 2 ? 3 : -3);
        model->game<BlocksEngine>()->move(i % 3 - 1);
        model->game<BlocksEngine>()->hardDrop();
    }
    advance(2500);
    shoot("blocks-running");

    // A full top: the next piece finds no room and is drawn over the cells
    // that blocked it.
    // The settled cells take a kind that is neither the falling piece's nor
    // the next one's, so that the two can be told apart.
    BlockKind fill = BlockKind::i;
    // Keeps the last kind that differs from both; fill stays i only if no other kind qualifies.
    for (BlockKind k : allBlockKinds) {
        if (int(k) != model->game<BlocksEngine>()->activeKind() && k != model->game<BlocksEngine>()->nextKind())
            fill = k;
    }
    BlocksEngine::Board board{};
    // Rows 0 to 4 are filled across columns 0 to 8, leaving the last column empty so no row is
    // full.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 9; ++c)
            board[r][c] = fill;
    model->game<BlocksEngine>()->setBoard(board);
    model->game<BlocksEngine>()->hardDrop();
    ASSERT_EQ(model->game<BlocksEngine>()->phase(), BlocksEngine::Phase::over);
    image = shoot("blocks-over");
    const QRect well = where(QStringLiteral("blocksWell"));
    ASSERT_TRUE(well.isValid());
    // The well is ten cells wide, so c is one cell's side. Cell (x, y) has its centre at left +
    // c*(x+0.5), top + c*(y+0.5); a 200 px well gives c = 20 and puts cell (3, 1) at left+70,
    // top+30.
    const double c = well.width() / 10.0;
    const QColor piece = ActionViews::blockColor(model->game<BlocksEngine>()->activeKind());
    const QColor under = ActionViews::blockColor(int(fill));
    int shown = 0;
    for (const QPoint &p : model->game<BlocksEngine>()->activeCells()) {
        // Only piece cells that lie over a settled cell are checked, since there the drawing order
        // shows; cells above the well (negative y) are skipped.
        if (p.y() < 0 || !model->game<BlocksEngine>()->board()[p.y()][p.x()])
            continue;
        const QPoint centre(int(well.left() + c * (p.x() + 0.5)), int(well.top() + c * (p.y() + 0.5)));
        const QColor seen = image.pixelColor(centre);
        EXPECT_TRUE(close(seen, piece, 24)) << seen.name().toStdString();
        // The settled colour is ruled out only within 10, a tighter band than the 24 allowed for
        // the piece.
        EXPECT_FALSE(close(seen, under, 10));
        ++shown;
    }
    // At least one overlapping cell must exist, or the loop above checked nothing.
    EXPECT_GT(shown, 0);
}

TEST_F(ActionShots, ClicksTest)
{
    open(PavletGame::cps);
    shoot("cps-howto");
    EXPECT_EQ(howToFaults(), "");
    model->game<CPSEngine>()->prepare();
    shoot("cps-ready");
    // Fourteen clicks 150 ms apart, then 4 s more, must bring the result phase.
    for (int i = 0; i < 14; ++i) {
        model->game<CPSEngine>()->click();
        advance(150);
    }
    QImage image = shoot("cps-running");
    EXPECT_TRUE(anyNear(image, island(), gold));
    advance(4000);
    ASSERT_EQ(model->game<CPSEngine>()->phase(), CPSEngine::Phase::result);
    shoot("cps-result");

    // The smaller result keeps the face's own spacing: the point in a cell
    // of its own advance, each digit in a cell of about its own.
    auto *large = scene->findChild<QQuickItem *>(QStringLiteral("cpsLarge"));
    ASSERT_TRUE(large);
    const QString text = large->property("text").toString();
    ASSERT_TRUE(text.contains(QLatin1Char('.'))) << text.toStdString();
    int seen = 0;
    // Only children with a glyph property are cells. Each may be at most 1 px narrower than its
    // implicit width, and at most 1 px wider, or 4 px for a digit. There must be one cell per
    // character of the text.
    for (QQuickItem *cell : large->childItems()) {
        if (!cell->property("glyph").isValid())
            continue;
        ++seen;
        const double slack = cell->property("digit").toBool() ? 4.0 : 1.0;
        EXPECT_GE(cell->width(), cell->implicitWidth() - 1.0) << text.toStdString();
        EXPECT_LE(cell->width(), cell->implicitWidth() + slack) << text.toStdString();
    }
    EXPECT_EQ(seen, text.size());
}

TEST_F(ActionShots, Runner)
{
    open(PavletGame::dino);
    shoot("dino-ready");
    model->game<DinoEngine>()->press();
    advance(400);
    // Distance and obstacles are set directly so the running shot looks the same on every run.
    model->game<DinoEngine>()->setDistance(420);
    model->game<DinoEngine>()->setObstacles({{901, 160, 0, 16, 24, false}, {902, 192, 0, 14, 18, false},
                                 {903, 330, 60, 24, 16, true}});
    QImage image = shoot("dino-running");
    EXPECT_TRUE(anyNear(image, island(), coral, 30));
    // Once the runner is back on the ground, a block right on it ends the run.
    model->game<DinoEngine>()->setObstacles({});
    advance(700);
    model->game<DinoEngine>()->setObstacles({{904, 40, 0, 16, 24, false}});
    advance(20);
    ASSERT_EQ(model->game<DinoEngine>()->phase(), DinoEngine::Phase::dead);
    shoot("dino-dead");
}

TEST_F(ActionShots, Flap)
{
    open(PavletGame::flap);
    QImage image = shoot("flap-ready");
    EXPECT_TRUE(anyNear(image, island(), sky, 30));
    model->game<FlapEngine>()->flap();
    advance(200);
    model->game<FlapEngine>()->setPipes({{801, 150, 40, false}, {802, 330, 90, false}});
    image = shoot("flap-running");
    EXPECT_TRUE(anyNear(image, island(), gold, 40));
    model->game<FlapEngine>()->die();
    shoot("flap-dead");
}

TEST_F(ActionShots, Pong)
{
    open(PavletGame::pong);
    shoot("pong-howto");
    EXPECT_EQ(howToFaults(), "");
    model->game<PongEngine>()->start(PongDifficulty::medium);
    advance(800);
    // Scores and ball are set by hand so the playing shot is repeatable; then with 5 to 3,
    // pointScored(true) must move the game to over.
    model->game<PongEngine>()->setScores(2, 1);
    model->game<PongEngine>()->setBall(0.62, 0.4, 0.5, 0.2);
    QImage image = shoot("pong-playing");
    EXPECT_TRUE(anyNear(image, island(), gold, 30));
    model->game<PongEngine>()->setScores(5, 3);
    model->game<PongEngine>()->pointScored(true);
    ASSERT_EQ(model->game<PongEngine>()->phase(), PongEngine::Phase::over);
    shoot("pong-over");
}

TEST_F(ActionShots, Stack)
{
    open(PavletGame::stack);
    shoot("stack-howto");
    EXPECT_EQ(howToFaults(), "");
    model->game<StackEngine>()->start();
    // Eight blocks placed near x 0.2 at the current moving width, with 300 ms between taps, build
    // a tower; the one at 0.95 must end the game.
    for (double x : {0.18, 0.2, 0.17, 0.21, 0.19, 0.22, 0.2, 0.2}) {
        model->game<StackEngine>()->setMoving(x, model->game<StackEngine>()->movingWidth(), true);
        model->game<StackEngine>()->tap();
        advance(300);
    }
    QImage image = shoot("stack-running");
    EXPECT_TRUE(anyNear(image, island(), gold, 30));
    model->game<StackEngine>()->setMoving(0.95, model->game<StackEngine>()->movingWidth(), true);
    model->game<StackEngine>()->tap();
    advance(1000);
    ASSERT_EQ(model->game<StackEngine>()->phase(), StackEngine::Phase::over);
    shoot("stack-over");
}

TEST_F(ActionShots, Snake)
{
    open(PavletGame::snake);
    shoot("snake-howto");
    EXPECT_EQ(howToFaults(), "");
    model->game<SnakeEngine>()->start();
    advance(500);
    // After the turn the snake is left to run for 5 s, which must end the game.
    model->game<SnakeEngine>()->turn(SnakeDir::down);
    advance(400);
    QImage image = shoot("snake-running");
    EXPECT_TRUE(anyNear(image, island(), coral, 30));
    advance(5000);
    ASSERT_EQ(model->game<SnakeEngine>()->phase(), SnakeEngine::Phase::over);
    shoot("snake-over");
}

TEST_F(ActionShots, Reflex)
{
    open(PavletGame::reflex);
    shoot("reflex-ready");
    model->game<ReflexEngine>()->tap();
    shoot("reflex-waiting");
    // Polls in 10 ms steps, at most 4 s in all, until the wait gives way to go, since the test
    // does not fix that delay.
    for (int i = 0; i < 400 && model->game<ReflexEngine>()->phase() != ReflexEngine::Phase::go; ++i)
        advance(10);
    ASSERT_EQ(model->game<ReflexEngine>()->phase(), ReflexEngine::Phase::go);
    advance(214);
    QImage image = shoot("reflex-go");
    EXPECT_TRUE(anyNear(image, island(), QColor(100, 88, 60), 40));
    model->game<ReflexEngine>()->tap();
    shoot("reflex-result");
    // Two more taps after the result must lead to the screen captured as a false start.
    model->game<ReflexEngine>()->tap();
    model->game<ReflexEngine>()->tap();
    shoot("reflex-false-start");
}
