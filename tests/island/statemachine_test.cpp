/*
 * Drives the NotchViewModel's state machine on the fixture's clock: hover and close delays,
 * counting clicks into a panel, the panel each opener shows, what collapse() and hiding a module
 * end, file drops, chrome icons, the camera mirror, settings requests, and the game-mode hotkey
 * and toast. advance(ms) moves the fixture's scheduler, so timers fire at exact millisecond edges,
 * and the tests probe one millisecond either side of each delay. pointerInside sets what a delayed
 * close finds when it checks where the pointer is. SetUp gives every test a freshly made model,
 * starting collapsed.
 */
#include "support/islandtest.h"

#include "core/keycodes.h"
#include "games/action/dinoengine.h"
#include "tools/pocketstore.h"

#include <QFile>
#include "core/userdefaults.h"

class StateMachineTest : public IslandTest {
protected:
    // The Space key with its text filled in, which handleGameKey takes to start an action game.
    static KeyInput space()
    {
        KeyInput k;
        k.keyCode = KeyCode::Space;
        k.text = QStringLiteral(" ");
        return k;
    }
    // The base SetUp runs first so its fixtures exist, and only then is the model made over them.
    void SetUp() override
    {
        IslandTest::SetUp();
        make();
    }
};

// The 20 ms stay is shorter than the 30 ms entry delay. Leaving cancels the pending open, so even
// after a second of waiting nothing opens.
TEST_F(StateMachineTest, PointerThatLeavesWithinThirtyMillisecondsOpensNothing)
{
    model->pointerEntered();
    advance(20);
    model->pointerExited();
    advance(1000);
    EXPECT_EQ(model->state(), NotchState::collapsed);
}

TEST_F(StateMachineTest, HoverOpensAfterThirtyMillisecondsAndSurvivesAQuickReturn)
{
    model->pointerEntered();
    // At 29 ms the entry delay has not yet run out. One more millisecond opens the hover.
    advance(29);
    EXPECT_EQ(model->state(), NotchState::collapsed);
    advance(1);
    EXPECT_EQ(model->state(), NotchState::hover);

    model->pointerExited();
    // 100 ms is shorter than the hover's close delay, so re-entering cancels a close that has not
    // yet fired.
    advance(100);
    pointerInside = true;
    model->pointerEntered(); // cancels the pending close; hover stays
    advance(500);
    EXPECT_EQ(model->state(), NotchState::hover);

    pointerInside = false;
    model->pointerExited();
    // The hover closes 160 ms after the pointer leaves: at 159 ms it is still open, and at 160 ms
    // it is collapsed.
    advance(159);
    EXPECT_EQ(model->state(), NotchState::hover);
    advance(1);
    EXPECT_EQ(model->state(), NotchState::collapsed);
}

TEST_F(StateMachineTest, OnlyAPendingCloseIsVoidedByThePointerResting)
{
    model->pointerEntered();
    // pendingHover names the delayed change that is waiting: entry after the pointer enters, exit
    // after it leaves, and none once the change has fired.
    EXPECT_EQ(model->pendingHover(), PendingHover::entry);
    // Cancelling an exit while only an entry is pending does nothing, so the hover still opens at
    // 30 ms.
    model->cancelPendingExit();
    advance(30);
    EXPECT_EQ(model->state(), NotchState::hover);
    EXPECT_EQ(model->pendingHover(), PendingHover::none);

    model->pointerExited();
    EXPECT_EQ(model->pendingHover(), PendingHover::exit);
    // With a close pending, cancelling it keeps the hover open for good.
    model->cancelPendingExit();
    advance(1000);
    EXPECT_EQ(model->state(), NotchState::hover);
}

TEST_F(StateMachineTest, ClosingWaitsForThePointerToStayOut)
{
    model->openHome();
    model->pointerExited();
    pointerInside = true; // the pointer is back before the delay ends
    // The close delay for Home ends with the pointer back inside. The check is made when the delay
    // ends, not when the pointer leaves, so Home stays open.
    advance(240);
    EXPECT_EQ(model->state(), NotchState::home);

    pointerInside = false;
    model->pointerExited();
    // Home closes 240 ms after the pointer leaves, longer than the hover's 160 ms: at 239 ms it is
    // still open.
    advance(239);
    EXPECT_EQ(model->state(), NotchState::home);
    advance(1);
    EXPECT_EQ(model->state(), NotchState::collapsed);
}

TEST_F(StateMachineTest, EditingModulesOrTheIslandKeepsThePanelOpen)
{
    model->openHome();
    // While modules are being edited, the pointer leaving does not close Home.
    model->setEditingModules(true);
    model->pointerExited();
    advance(1000);
    EXPECT_EQ(model->state(), NotchState::home);

    // While the island itself is being edited, neither a click nor a pointer entry changes the
    // panel.
    model->setEditingIsland(true);
    model->islandClicked();
    model->pointerEntered();
    advance(1000);
    EXPECT_EQ(model->state(), NotchState::home);
}

// Each case collapses first and then clicks every 200 ms, so each click lands inside the previous
// click's 220 ms window. The count resolves 220 ms after the last click. With a click at 0 and 200
// ms and no more, the panel opens at 420 ms.
TEST_F(StateMachineTest, ClicksResolveTwoHundredTwentyMillisecondsAfterTheLast)
{
    struct Case {
        int clicks;
        bool canvasShown;
        NotchState expected;
    };
    const Case cases[] = {
        {1, true, NotchState::home},
        {2, true, NotchState::canvas},
        {3, true, NotchState::canvas},
        {3, false, NotchState::home},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.clicks << " clicks, canvas shown " << c.canvasShown);
        // The spy is made after collapse(), so the collapse itself is not among the state changes
        // counted.
        model->collapse();
        // Two or more clicks open Canvas when it is shown. A hidden Canvas makes three clicks fall
        // back to Home.
        c.canvasShown ? show(HomeModule::canvas) : hide(HomeModule::canvas);
        QSignalSpy states(model.get(), &NotchViewModel::stateChanged);
        for (int i = 0; i < c.clicks; ++i) {
            model->islandClicked();
            advance(200);
        }
        // 200 ms after the last click the count is still open, so the island stays collapsed.
        EXPECT_EQ(model->state(), NotchState::collapsed);
        advance(20);
        EXPECT_EQ(model->state(), c.expected);
        EXPECT_EQ(states.count(), 1); // opened once, straight to its panel
    }
}

TEST_F(StateMachineTest, ClickOnTheHudClearsItAndOpensHome)
{
    fakes->settings.setShowSystemHUD(true);
    // With the system HUD allowed, a volume event puts the island in its hud state.
    model->handleHUD({SystemHUDKind::volume, 0.5, false});
    ASSERT_EQ(model->state(), NotchState::hud);
    model->islandClicked();
    // The click clears the HUD data at once, but the state stays hud until the click resolves 220
    // ms later and opens Home.
    EXPECT_FALSE(model->hud());
    EXPECT_EQ(model->state(), NotchState::hud);
    advance(220);
    EXPECT_EQ(model->state(), NotchState::home);
}

TEST_F(StateMachineTest, OpenersToggleBackHomeAndHiddenModulesDoNothing)
{
    struct Case {
        // A pointer to member, so one loop can call each opener in the same way.
        void (NotchViewModel::*open)();
        HomeModule module;
        NotchState panel;
    };
    const Case cases[] = {
        {&NotchViewModel::openCanvas, HomeModule::canvas, NotchState::canvas},
        {&NotchViewModel::openCalculator, HomeModule::calculator, NotchState::calculator},
        {&NotchViewModel::openPocketPanel, HomeModule::pocket, NotchState::pocket},
        {&NotchViewModel::openVoice, HomeModule::voice, NotchState::voice},
        {&NotchViewModel::openTranslator, HomeModule::translator, NotchState::translator},
        {&NotchViewModel::openGames, HomeModule::games, NotchState::games},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(HomeModules::id(c.module).toStdString());
        show(c.module);
        model->collapse();
        // Modules are being edited when the opener is called. Opening a tool ends the editing.
        model->setEditingModules(true);
        (model.get()->*c.open)();
        EXPECT_EQ(model->state(), c.panel);
        EXPECT_FALSE(model->isEditingModules());
        (model.get()->*c.open)();
        EXPECT_EQ(model->state(), NotchState::home);

        // With its module hidden, the opener leaves the collapsed island as it is.
        hide(c.module);
        model->collapse();
        (model.get()->*c.open)();
        EXPECT_EQ(model->state(), NotchState::collapsed);
    }
}

TEST_F(StateMachineTest, GamesOpenerGoesBackToTheHubWithoutStoppingTheGame)
{
    // A dino run is started first, so the checks below can see whether going back to the hub stops
    // it.
    model->openGame(PavletGame::dino);
    model->handleGameKey(space());
    ASSERT_EQ(model->game<DinoEngine>()->phase(), DinoEngine::Phase::running);

    // The opener shows the games list and sets the hub as the active game, but the dino engine
    // keeps its running phase. Only the view changes.
    model->openGames();
    EXPECT_EQ(model->state(), NotchState::games);
    EXPECT_EQ(model->activeGame(), PavletGame::hub);
    EXPECT_EQ(model->game<DinoEngine>()->phase(), DinoEngine::Phase::running);
    // As with the other openers, a second call on a shown panel goes back to Home.
    model->openGames();
    EXPECT_EQ(model->state(), NotchState::home);
}

TEST_F(StateMachineTest, CollapseEndsEveryPanelActivity)
{
    // A game, module editing and an ambient card are all active at once, so collapse() has to end
    // each of them.
    model->openGame(PavletGame::snake);
    model->setEditingModules(true);
    model->showAmbient({AmbientKind::eyeStrain, QStringLiteral("a"), QStringLiteral("b")});
    model->collapse();
    EXPECT_EQ(model->state(), NotchState::collapsed);
    EXPECT_EQ(model->activeGame(), PavletGame::hub);
    EXPECT_FALSE(model->isEditingModules());
    EXPECT_FALSE(model->ambient());
    // No timer is left queued, neither the game's nor the ambient card's.
    EXPECT_EQ(scheduler->pendingCount(), 0);
}

TEST_F(StateMachineTest, DroppedFilesGoToThePocketOnlyWhileItIsShown)
{
    QFile file(tempPath("note.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    // The drop payload is the file's encoded URL followed by CRLF, the line form of a URI list.
    const QByteArray drop = QUrl::fromLocalFile(file.fileName()).toEncoded() + "\r\n";

    model->setFileDropTargeted(true);
    hide(HomeModule::pocket);
    // While the pocket is hidden, the drop is ignored: the island stays shut and the drop-target
    // flag stays set.
    model->addDroppedListToPocket(drop);
    EXPECT_EQ(model->state(), NotchState::collapsed);
    EXPECT_TRUE(model->fileDropTargeted());
    EXPECT_TRUE(model->pocket()->items().isEmpty());

    show(HomeModule::pocket);
    // An empty drop is ignored even while the pocket is shown.
    model->addDroppedListToPocket({});
    EXPECT_EQ(model->state(), NotchState::collapsed);
    // A real drop with the pocket shown opens the pocket, clears the drop-target flag and holds
    // the one file.
    model->addDroppedListToPocket(drop);
    EXPECT_EQ(model->state(), NotchState::pocket);
    EXPECT_FALSE(model->fileDropTargeted());
    EXPECT_EQ(model->pocket()->items().size(), 1);
}

TEST_F(StateMachineTest, ChromeIcons)
{
    // Each of these icon ids opens Home from the collapsed island.
    for (const QString &id : {QStringLiteral("youtube"), QStringLiteral("spotify"), QStringLiteral("compress"),
                             QStringLiteral("micCheck")}) {
        model->collapse();
        model->openChromeIcon(id);
        EXPECT_EQ(model->state(), NotchState::home) << id.toStdString();
    }

    // This icon hands a URL to the launcher and leaves the island shut, with no card shown, as
    // long as the launcher reports success.
    model->openChromeIcon(QStringLiteral("findMy"));
    EXPECT_EQ(model->state(), NotchState::collapsed);
    EXPECT_EQ(fakes->launcher.urls, QList<QUrl>{QUrl(QStringLiteral("findmy://"))});
    EXPECT_FALSE(model->ambient());
    // Nothing here opens Find My: the island says so instead of staying shut.
    fakes->launcher.urlsOpen = false;
    model->openChromeIcon(QStringLiteral("findMy"));
    ASSERT_TRUE(model->ambient());
    EXPECT_EQ(model->ambient()->title + " · " + model->ambient()->detail, QStringLiteral("Find My · Not on Linux"));
    EXPECT_EQ(model->state(), NotchState::hover);
    // Asking for the file-manager shortcut with no file manager available leaves a problem text
    // instead of failing silently.
    model->openShortcutApp(QStringLiteral("com.apple.finder"));
    EXPECT_EQ(model->shortcutProblem(), QStringLiteral("No file manager found"));

    // The gameMode icon toggles game mode rather than opening a panel.
    model->openChromeIcon(QStringLiteral("gameMode"));
    EXPECT_TRUE(model->gameModeOn());
}

TEST_F(StateMachineTest, MirrorIconShowsWhyTheCameraStaysOff)
{
    // With the camera preference off, the mirror icon shows a card pointing to Settings and never
    // enters the mirror state.
    defaults->setBool(QStringLiteral("wantCamera"), false);
    model->openChromeIcon(ChromeIcon::mirror);
    ASSERT_TRUE(model->ambient());
    EXPECT_EQ(model->ambient()->kind, AmbientKind::mirror);
    EXPECT_EQ(model->ambient()->title, QStringLiteral("Camera is off"));
    EXPECT_EQ(model->ambient()->detail, QStringLiteral("Turn it on in Settings → Permissions"));
    EXPECT_NE(model->state(), NotchState::mirror);

    // Switched on but not asked for yet: the system is asked first, as the
    // page's Grant does, the press heard meanwhile; what it finds is said.
    defaults->setBool(QStringLiteral("wantCamera"), true);
    // Each press shows the starting pulse at once, before the permission answer is known.
    // processEvents then lets that answer replace the pulse with the card checked next.
    const auto asked = [&] {
        model->openChromeIcon(ChromeIcon::mirror);
        EXPECT_EQ(model->ambient(), NotchViewModel::mirrorStartingPulse());
        QCoreApplication::processEvents();
    };
    asked();
    EXPECT_EQ(model->ambient()->detail, QStringLiteral("Grant it in Settings → Permissions"));
    // No camera at all: a grant cannot help, and the card's words say so.
    fakes->permissionBackend.cameraWhy = QStringLiteral("No camera found");
    asked();
    EXPECT_EQ(model->ambient()->title, QStringLiteral("No camera found"));
    // A denied camera asks the user to allow it. The camera has still been started zero times,
    // because no press got past the permission check.
    fakes->permissionBackend.camera = platform::IPermissionBackend::CaptureAccess::Denied;
    fakes->permissionBackend.cameraWhy.clear();
    model->openChromeIcon(ChromeIcon::mirror);
    EXPECT_EQ(model->ambient()->detail, QStringLiteral("Allow it in Settings → Permissions"));
    EXPECT_EQ(fakes->camera.starts, 0);
    // A slow start is told for as long as it lasts, each press again.
    fakes->permissionBackend.camera = platform::IPermissionBackend::CaptureAccess::Authorized;
    fakes->camera.activeAtOnce = false;
    // Three pulse periods pass between the two presses while the camera is still not active. Each
    // press shows the starting pulse again.
    for (int press = 0; press < 2; ++press, advance(3 * NotchViewModel::PulseMs)) {
        model->openChromeIcon(ChromeIcon::mirror);
        EXPECT_EQ(model->ambient(), NotchViewModel::mirrorStartingPulse());
    }
    // Once the camera answers, it has been started exactly once despite two presses, the mirror
    // opens and the pulse is cleared.
    fakes->camera.answer();
    EXPECT_TRUE(fakes->camera.starts == 1 && model->state() == NotchState::mirror && !model->ambient());
}

TEST_F(StateMachineTest, OpenSettingsPostsThePageAndCollapses)
{
    // The spy records each posted notice's name and its map of arguments, and the checks read them
    // by index.
    QSignalSpy posted(&fakes->notifications, &AppNotifications::posted);
    model->openHome();
    model->openSettings(QStringLiteral("library"));
    // Without a page argument, the notice carries an empty map.
    model->openSettings();
    ASSERT_EQ(posted.count(), 2);
    EXPECT_EQ(posted[0][0].toString(), QStringLiteral("pavletOpenSettings"));
    EXPECT_EQ(posted[0][1].toMap(), (QVariantMap{{QStringLiteral("page"), QStringLiteral("library")}}));
    EXPECT_TRUE(posted[1][1].toMap().isEmpty());
    EXPECT_EQ(model->state(), NotchState::collapsed);
}

TEST_F(StateMachineTest, HidingAModuleLeavesItsPanelForHome)
{
    // Space starts the snake, so a step timer exists when the games module is hidden.
    model->openGame(PavletGame::snake);
    model->handleGameKey(space());
    // Hiding the module that owns the shown panel moves to Home and resets the active game to the
    // hub.
    hide(HomeModule::games);
    EXPECT_EQ(model->state(), NotchState::home);
    EXPECT_EQ(model->activeGame(), PavletGame::hub);
    EXPECT_EQ(scheduler->pendingCount(), 0); // the snake's step timer is gone

    model->openTranslator();
    hide(HomeModule::translator);
    EXPECT_EQ(model->state(), NotchState::home);
}

TEST_F(StateMachineTest, HotKeyPressesWithinThreeTenthsOfASecondToggleOnce)
{
    // The press at 0 toggles game mode on and stores it under GameModeKey.
    EXPECT_TRUE(model->gameModeHotkeyPressed());
    advance(200);
    // The press at 200 ms returns true but does not toggle again, because it falls within 300 ms
    // of the press that toggled.
    EXPECT_TRUE(model->gameModeHotkeyPressed());
    EXPECT_TRUE(model->gameModeOn());
    EXPECT_TRUE(defaults->boolValue(NotchViewModel::GameModeKey, false));
    advance(100);
    // At 300 ms after the first press it toggles back off, although it is only 100 ms after the
    // ignored press. The window therefore counts from the last press that toggled, not from the
    // last press.
    EXPECT_TRUE(model->gameModeHotkeyPressed());
    EXPECT_FALSE(model->gameModeOn());

    // With the gameMode module hidden, the hotkey is refused and changes nothing.
    hide(HomeModule::gameMode);
    advance(1000);
    EXPECT_FALSE(model->gameModeHotkeyPressed());
    EXPECT_FALSE(model->gameModeOn());
}

TEST_F(StateMachineTest, TogglingGameModeClosesTheIslandAndShowsTheToastForItsFullTime)
{
    model->openHome();
    // Toggling from Home collapses the island and shows the toast.
    model->toggleGameMode();
    EXPECT_EQ(model->state(), NotchState::collapsed);
    EXPECT_TRUE(model->gameModeToast());
    advance(2000);
    model->toggleGameMode();
    advance(2000);
    // The toast's time restarts at the second toggle. It is still shown 2000 ms after that toggle
    // and gone by 2400 ms.
    EXPECT_TRUE(model->gameModeToast()); // restarted by the second toggle
    advance(400);
    EXPECT_FALSE(model->gameModeToast());
}

TEST_F(StateMachineTest, TheLockTurnsHoverIntoWideningAndClicksIntoTheToast)
{
    // After the toast has ended, game mode is on, and the rest of the test runs under it.
    model->toggleGameMode();
    advance(3000);
    model->pointerEntered();
    advance(100);
    // Under game mode, hovering no longer opens the island: it stays collapsed and widens, with
    // side content shown.
    EXPECT_EQ(model->state(), NotchState::collapsed);
    EXPECT_TRUE(model->gameModeHover());
    EXPECT_TRUE(model->hasCollapsedSideContent());

    // A click under game mode shows the toast again instead of opening a panel.
    model->islandClicked();
    advance(300);
    EXPECT_EQ(model->state(), NotchState::collapsed);
    EXPECT_TRUE(model->gameModeToast());

    // Leaving ends the widening at once, without the hover's close delay.
    model->pointerExited();
    EXPECT_FALSE(model->gameModeHover());
}
