/*
 * Tests the island window controller against a live view model: each test builds a
 * NotchWindowController over the fixture's fake settings, clock, scheduler and model. It then
 * feeds in key presses, Escape, drags and drops or the island edit switch, and checks the model
 * state and controller inputs that result. Keys arrive either through press, which turns a Qt key
 * event into a KeyInput, or through key, which sets the island's key code and modifier flags
 * directly. The controller is made in SetUp after the base fixture and is dropped in TearDown
 * before the base tears down.
 */
#include "core/keycodes.h"
#include "fakes/fakewindowparts.h"
#include "notch/notchwindowcontroller.h"
#include "support/islandtest.h"
#include "tools/calculatorengine.h"
#include "tools/pocketstore.h"

#include <QFile>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

// The island window with the island's model behind it: keys, Escape, drops
// and the island edit switch.
class WindowInputTest : public IslandTest, protected FakeWindowParts {
protected:
    void SetUp() override
    {
        // The base setup and make come first, because the controller is handed the settings and
        // pointers to the clock, scheduler and model when it is constructed.
        IslandTest::SetUp();
        make();
        controller = std::make_unique<NotchWindowController>(&fakes->settings,
                                                             windowParts(&clock, scheduler.get(), model.get()));
    }
    void TearDown() override
    {
        // The controller goes first, while the settings, scheduler and model it was built on are
        // still in place.
        controller.reset();
        IslandTest::TearDown();
    }

    // A key press as the panel receives it; true when the island used it.
    bool press(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
    {
        // The typed text travels with the key code, as it does in a real key press; callers pass
        // the character, for example "5" with Qt::Key_5.
        QKeyEvent e(QEvent::KeyPress, qtKey, mods, text);
        return controller->handleKeyDown(KeyInput::fromEvent(e));
    }
    // Skips fromEvent and works in the island's own key codes; the alt argument sets option and
    // cmd sets command.
    KeyInput key(int code, bool ctrl = false, bool alt = false, bool cmd = false, bool shift = false)
    {
        KeyInput k;
        k.keyCode = code;
        k.control = ctrl;
        k.option = alt;
        k.command = cmd;
        k.shift = shift;
        return k;
    }
    void escape()
    {
        // Escape must always be used here; processing events afterwards lets queued reactions,
        // such as a focus change, land before the caller checks.
        ASSERT_TRUE(controller->handleKeyDown(key(KeyCode::Escape)));
        QCoreApplication::processEvents();
    }

    std::unique_ptr<NotchWindowController> controller;
};

// The chord is Control+Option+G: each case sets the module's visibility, then checks both whether
// the key was used and whether the game-mode lock flipped.
TEST_F(WindowInputTest, TheChordTogglesTheLockOnlyWithControlAndOptionAndTheModuleShown)
{
    struct Case {
        bool cmd, shift, moduleShown, used;
    };
    const Case cases[] = {
        {false, false, true, true},
        {false, true, true, true},   // shift does not matter
        {true, false, true, false},  // command makes it another key
        {false, false, false, false}, // the module hidden: the key goes on
    };
    for (const Case &c : cases) {
        // The setting is written on every round, so a case never depends on the visibility left by
        // the one before.
        fakes->settings.setModule(HomeModule::gameMode, c.moduleShown);
        const bool before = model->gameModeOn();
        clock.advanceMs(1000); // past the chord's debounce
        EXPECT_EQ(controller->handleKeyDown(key(KeyCode::G, true, true, c.cmd, c.shift)), c.used)
            << c.cmd << c.shift << c.moduleShown;
        // Comparing against the value read before the press checks the effect as well as the
        // return value: the lock flips exactly when the key was used.
        EXPECT_EQ(model->gameModeOn() != before, c.used) << c.cmd << c.shift << c.moduleShown;
    }
}

TEST_F(WindowInputTest, KeysReachTheGameThenTheCalculatorInTheirStates)
{
    // Not in a game or the calculator: the keys go on.
    model->openHome();
    EXPECT_FALSE(press(Qt::Key_5, Qt::NoModifier, "5"));
    EXPECT_FALSE(press(Qt::Key_Space, Qt::NoModifier, " "));

    model->openCalculator();
    ASSERT_EQ(model->state(), NotchState::calculator);
    EXPECT_TRUE(press(Qt::Key_5, Qt::NoModifier, "5"));
    EXPECT_TRUE(press(Qt::Key_Plus, Qt::NoModifier, "+"));
    EXPECT_TRUE(press(Qt::Key_2, Qt::NoModifier, "2"));
    // The keys 5, +, 2 and Return are fed in turn, so the display reads 7.
    EXPECT_TRUE(press(Qt::Key_Return, Qt::NoModifier, "\r"));
    EXPECT_EQ(model->calculator()->display(), "7");
    EXPECT_FALSE(press(Qt::Key_5, Qt::ControlModifier, "5")); // a shortcut, not a digit
    // The same through the panel's own key events.
    QKeyEvent nine(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, "9");
    // The event goes to the panel itself, not through handleKeyDown; after the result 7, the digit
    // 9 starts a fresh number, so the display shows 9 rather than 79.
    QCoreApplication::sendEvent(controller->panel(), &nine);
    EXPECT_EQ(model->calculator()->display(), "9");

    model->openGame(PavletGame::dino);
    ASSERT_EQ(model->state(), NotchState::games);
    // In the dino game only the game's keys are used: Space is taken, while a digit goes on.
    EXPECT_TRUE(press(Qt::Key_Space, Qt::NoModifier, " "));
    EXPECT_FALSE(press(Qt::Key_5, Qt::NoModifier, "5"));
}

TEST_F(WindowInputTest, EscapeStepsBackOneRuleAtATime)
{
    struct Case {
        const char *name;
        std::function<void()> setUp;
        NotchState state;
        PavletGame game;
    };
    // Each row names the setup, the state expected after one Escape and the game left active; a
    // game page steps back to the hub, and the hub steps back to home.
    const Case cases[] = {
        {"game page", [&] { model->openGame(PavletGame::dino); }, NotchState::games, PavletGame::hub},
        {"games hub", [&] { model->openGame(PavletGame::hub); }, NotchState::home, PavletGame::hub},
        {"calculator", [&] { model->openCalculator(); }, NotchState::home, PavletGame::hub},
        {"pocket", [&] { model->openPocket(); }, NotchState::home, PavletGame::hub},
        {"translator", [&] { model->openTranslator(); }, NotchState::home, PavletGame::hub},
        {"canvas", [&] { model->openCanvas(); }, NotchState::home, PavletGame::hub},
        {"update", [&] { model->setState(NotchState::update); }, NotchState::collapsed, PavletGame::hub},
        {"home", [&] { model->openHome(); }, NotchState::collapsed, PavletGame::hub},
        {"hover", [&] { model->setState(NotchState::hover); }, NotchState::collapsed, PavletGame::hub},
    };
    // The rows run in order on one model, so each setUp has to reach its state from whatever the
    // previous row left.
    for (const Case &c : cases) {
        c.setUp();
        escape();
        EXPECT_EQ(model->state(), c.state) << c.name;
        EXPECT_EQ(model->activeGame(), c.game) << c.name;
    }

    // Editing the Home modules: Escape only ends that.
    model->openHome();
    model->setEditingModules(true);
    escape();
    EXPECT_FALSE(model->isEditingModules());
    EXPECT_EQ(model->state(), NotchState::home);

    // While the island itself is edited, Escape belongs to the editor.
    model->setEditingIsland(true);
    // Returning false leaves the key unused, so it reaches the editor.
    EXPECT_FALSE(controller->handleKeyDown(key(KeyCode::Escape)));
}

TEST_F(WindowInputTest, EscapeInATextFieldOnlyEndsTheTyping)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // A bare QML TextInput is enough to take keyboard focus inside the panel.
    component.setData("import QtQuick\nTextInput { width: 80; height: 20 }", QUrl());
    std::unique_ptr<QQuickItem> field(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(field) << component.errorString().toStdString();
    field->setParentItem(controller->panel()->contentItem());
    // The panel is shown and activated so the field can hold real active focus; that focus arrives
    // later, hence the wait.
    controller->panel()->show();
    controller->panel()->requestActivate();
    field->forceActiveFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));

    model->openTranslator();
    // The first Escape only takes focus from the field and leaves the translator open; the second
    // one steps back to home.
    escape();
    EXPECT_FALSE(field->hasActiveFocus());
    EXPECT_EQ(model->state(), NotchState::translator);
    escape();
    EXPECT_EQ(model->state(), NotchState::home);
    field.reset();
}

TEST_F(WindowInputTest, FilesDraggedOnTheIslandGoToThePocketWhileItIsShown)
{
    const QString path = tempPath("notes.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    // The drop payload is a text/uri-list: one encoded file URL ended by CR LF.
    const QByteArray files = QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    NotchPanel *panel = controller->panel();

    // Entering with a drag opens the pocket and marks it as the drop target; leaving clears the
    // mark.
    EXPECT_TRUE(panel->dragEnterList());
    EXPECT_TRUE(model->fileDropTargeted());
    EXPECT_EQ(model->state(), NotchState::pocket);
    panel->dragExit();
    EXPECT_FALSE(model->fileDropTargeted());
    EXPECT_TRUE(panel->dropList(files));
    // The pocket takes the file later, so the test waits for its single item.
    EXPECT_TRUE(waitUntil([&] { return model->pocket()->items().size() == 1; }));

    model->collapse();
    // The collapse is given time to finish before the pocket module is hidden.
    advance(1000);
    hide(HomeModule::pocket);
    // With the module hidden, a drag neither targets nor opens the pocket, and the drop is
    // refused.
    panel->dragEnterList();
    EXPECT_FALSE(model->fileDropTargeted());
    EXPECT_EQ(model->state(), NotchState::collapsed);
    EXPECT_FALSE(panel->dropList(files));
}

TEST_F(WindowInputTest, EditingTheIslandStartsFromNonNegativeOffsetsCollapsedAndFollowsThePhase)
{
    AppSettings &settings = fakes->settings;
    // Negative Y offsets for the pill and for the open island are set up, together with a negative
    // X offset.
    settings.setLipOffsetY(-12);
    settings.setExpandedOffsetY(-3);
    settings.setLipOffsetX(-20);
    model->openHome();

    controller->setIslandEditing(true);
    EXPECT_EQ(settings.lipOffsetY(), 0);
    EXPECT_EQ(settings.expandedOffsetY(), 0);
    EXPECT_EQ(settings.lipOffsetX(), -20); // sideways is not off screen
    EXPECT_TRUE(model->isEditingIsland());
    EXPECT_EQ(model->islandEditPhase(), IslandEditPhase::hang);
    EXPECT_EQ(model->islandEditPreview(), IslandEditPreview::idle);
    EXPECT_EQ(model->state(), NotchState::collapsed);
    // The edit starts collapsed in the hang phase with no frame animation running.
    EXPECT_FALSE(controller->frameDriver()->isAnimating());

    // The editor shows the expanded island, then the hanging one again.
    model->setIslandEditPhase(IslandEditPhase::expanded);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->state(), NotchState::home);
    EXPECT_FALSE(controller->frameDriver()->isAnimating());
    model->setIslandEditPhase(IslandEditPhase::hang);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->state(), NotchState::collapsed);

    controller->setIslandEditing(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->isEditingIsland());
    // The collapsed island does not keep the keyboard the edit gave it.
    EXPECT_TRUE(controller->panel()->flags() & Qt::WindowDoesNotAcceptFocus);
    model->setIslandEditPhase(IslandEditPhase::expanded); // no edit: nothing follows
    QCoreApplication::processEvents();
    EXPECT_EQ(model->state(), NotchState::collapsed);
}

// Covers the link between window and model: notch size, pointer queries, the inputs that size the
// frame, the chord grab and teardown.
TEST_F(WindowInputTest, TheWindowDrivesTheModelUntilTornDown)
{
    // The model learns the notch and asks the window where the pointer is.
    EXPECT_EQ(model->notchHeight(), controller->geometry().notchRect.height());
    pointer.at = controller->panel()->geometry().center();
    EXPECT_TRUE(model->isPointerInside());
    // Time passes in two steps, 17 ms and then 100 ms, before the pointer inside the panel has put
    // the island in hover.
    advance(17);
    advance(100);
    EXPECT_EQ(model->state(), NotchState::hover);
    EXPECT_EQ(controller->inputs().state, NotchState::hover);

    // The frame follows the values it is sized by as they change.
    model->setHomeContentHeight(312);
    EXPECT_EQ(controller->inputs().homeContentHeight, 312);

    // Hiding the game-mode module lets go of the chord once the settings settle.
    hide(HomeModule::gameMode);
    EXPECT_FALSE(controller->inputs().gameModeShown);
    EXPECT_TRUE(hotkey.grabbed);
    QCoreApplication::processEvents();
    EXPECT_FALSE(hotkey.grabbed);

    // Teardown stops the model's timers with the window's own.
    model->start();
    EXPECT_GT(scheduler->pendingCount(), 0);
    controller->teardown();
    EXPECT_EQ(scheduler->pendingCount(), 0);
    EXPECT_FALSE(model->isPointerInside());
    // After teardown the model no longer reaches the controller: opening home leaves the inputs at
    // hover.
    model->openHome();
    EXPECT_EQ(controller->inputs().state, NotchState::hover);
}

TEST_F(WindowInputTest, AStillPointerOnAMovedIslandStaysOnItAndItsClickOpensHome)
{
    // The pill and the open island have their own Y offsets: entering one state
    // must not move the island out from under a pointer that does not move.
    for (const bool pill : {true, false}) {
        for (const double y : {0.0, 20.0, 40.0, 60.0, 80.0}) {
            SCOPED_TRACE(testing::Message() << (pill ? "pill Y " : "expanded Y ") << y);
            fakes->settings.setLipOffsetY(pill ? y : 0);
            fakes->settings.setExpandedOffsetY(pill ? 0 : y);
            // Each round starts collapsed, with the pointer far off the panel and 3 s allowed to
            // settle.
            model->collapse();
            pointer.at = QPointF(-100, -100);
            QCoreApplication::processEvents();
            advance(3000);
            ASSERT_EQ(model->state(), NotchState::collapsed);
            const QRect panel = controller->panel()->geometry();
            // islandRect is in panel coordinates, so the panel's top-left is added to get the
            // screen point under the island's centre.
            pointer.at = panel.topLeft() + controller->panel()->islandRect().center();

            int changes = 0;
            // State changes are counted over about 3 s of 16 ms frames; entering hover once is
            // allowed, while leaving and coming back would count two or more.
            QObject::connect(model.get(), &NotchViewModel::stateChanged, controller.get(), [&] { ++changes; });
            for (int ms = 0; ms < 3000; ms += 16)
                advance(16);
            EXPECT_LE(changes, 1);
            QObject::disconnect(model.get(), &NotchViewModel::stateChanged, controller.get(), nullptr);

            // Each round's click time is distinct: pill at Y 20 gives 100201 and expanded at Y 20
            // gives 100200.
            controller->handleClick(100000 + qint64(y) * 10 + pill, true);
            // The wait runs 500 ms past the click window, so the click has been settled before
            // home is expected.
            advance(NotchViewModel::ClickWindowMs + 500);
            EXPECT_EQ(model->state(), NotchState::home);
        }
    }
}
