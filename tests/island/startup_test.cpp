/*
 * Checks a freshly built NotchViewModel before, during and after start(): the values it begins
 * with, that nothing runs or registers with Bluetooth until start() is called, that stop() leaves
 * no scheduled task or registration, and that a second start() adds nothing. It also covers the
 * greeting by hour, re-copying a clipboard entry, and which join links are opened. Each test seeds
 * the fixture's UserDefaults and fakes and then calls make(), so the model is built over those
 * values. Settings changed after that take effect through an explicit call such as
 * applyPermissionPreferences().
 */
#include "support/islandtest.h"
#include "support/signaltally.h"

#include "core/userdefaults.h"
#include "island/islandmetrics.h"
#include "services/systemhudmonitor.h"
#include "tools/calculatorengine.h"

class StartupTest : public IslandTest {};

TEST_F(StartupTest, AFreshModelHoldsItsStartingValues)
{
    // The game-mode key is stored before make(), and the check below expects the new model to come
    // up with game mode on. A stored choice therefore survives into a fresh model.
    defaults->setBool(NotchViewModel::GameModeKey, true);
    make();
    EXPECT_TRUE(model->gameModeOn());
    EXPECT_EQ(model->state(), NotchState::collapsed);
    EXPECT_EQ(model->notchHeight(), IslandMetrics::plainNotch.height());
    EXPECT_EQ(model->homeContentHeight(), 0);
    EXPECT_EQ(model->activeGame(), PavletGame::hub);
    EXPECT_EQ(model->islandEditPhase(), IslandEditPhase::hang);
    EXPECT_EQ(model->islandEditPreview(), IslandEditPreview::idle);
    // All optional cards are folded into one check. A failure here does not say which card was
    // set, only that at least one was.
    EXPECT_FALSE(model->nextEvent() || model->battery() || model->weather() || model->canvasUserName()
                 || model->system() || model->network() || model->nextReminder() || model->ambient() || model->hud());
    EXPECT_TRUE(model->clipboard().items.isEmpty());
    EXPECT_TRUE(model->upcomingEvents().isEmpty());
    EXPECT_TRUE(model->bluetoothDevices().isEmpty());
    EXPECT_TRUE(model->generatedPassword().isEmpty());
    EXPECT_FALSE(model->usesFloatingIsland() || model->isLowPower());
    // An empty probe is passed, and the model must still report the pointer as outside rather than
    // treating the missing probe as inside.
    model->setPointerInsideTest({});
    EXPECT_FALSE(model->isPointerInside());

    // The engines it holds announce their own changes; the model relays none.
    SignalTally tally;
    // The tally counts every signal the model emits. The empty map expected below shows that
    // pressing a digit on the calculator raised no model signal, while the calculator's own
    // displayChanged fired once.
    tally.watch(model.get(), QStringLiteral("model"));
    QSignalSpy display(model->calculator(), &CalculatorEngine::displayChanged);
    model->calculator()->pressDigit(7);
    EXPECT_EQ(display.count(), 1);
    EXPECT_EQ(tally.counts(), (std::map<std::string, int>{}));
}

TEST_F(StartupTest, NothingRunsBeforeStart)
{
    // Setup is marked complete here, so the missing start() is the only thing keeping the services
    // off.
    defaults->setBool(NotchViewModel::SetupCompletedKey, true);
    make();
    fakes->lowPower.set(true);
    fakes->bluetooth.add(QStringLiteral("AA"), QStringLiteral("Buds"), true, false);
    fakes->bluetooth.connect(QStringLiteral("AA"));
    // A full minute of scheduler time passes. Even so, the low-power flag, the Bluetooth connect
    // and the system card never reach the model, because no timer or listener exists yet.
    advance(60000);
    EXPECT_FALSE(model->isLowPower());
    EXPECT_FALSE(model->ambient());
    EXPECT_EQ(fakes->bluetooth.registrationCount(), 0);
    EXPECT_FALSE(model->system());
    // Building the model alone queues no task on the fixture's scheduler.
    EXPECT_EQ(scheduler->pendingCount(), 0);
}

TEST_F(StartupTest, BluetoothWaitsForThePermissionsSetup)
{
    // Without the setup-completed key, even start() registers nothing with Bluetooth.
    make();
    model->start();
    EXPECT_EQ(fakes->bluetooth.registrationCount(), 0);
    // The model is stopped before make() replaces it, so the first model's registrations do not
    // add to the count checked below.
    model->stop();

    defaults->setBool(NotchViewModel::SetupCompletedKey, true);
    make();
    fakes->bluetooth.add(QStringLiteral("AA"), QStringLiteral("Buds"), true, true);
    model->start();
    EXPECT_EQ(fakes->bluetooth.registrationCount(), 2); // any connection, and this device leaving
    fakes->bluetooth.disconnect(QStringLiteral("AA"));
    // The disconnect notice is delivered through the event loop, so it is processed before the
    // ambient card is checked. The card's detail then names the disconnect.
    QCoreApplication::processEvents();
    ASSERT_TRUE(model->ambient());
    EXPECT_EQ(model->ambient()->detail, QStringLiteral("Disconnected"));

    defaults->setBool(QStringLiteral("wantBluetooth"), false);
    // Re-reading the permission preferences with Bluetooth unwanted drops both registrations made
    // at start().
    model->applyPermissionPreferences();
    EXPECT_EQ(fakes->bluetooth.registrationCount(), 0);
}

TEST_F(StartupTest, StopLeavesNoTaskOrRegistrationBehind)
{
    defaults->setBool(NotchViewModel::SetupCompletedKey, true);
    // The system HUD is switched on so that handleHUD below shows the HUD and the HUD monitor has
    // something to stop.
    fakes->settings.setShowSystemHUD(true);
    make();
    model->start();
    // Each of these four calls can leave a timer behind: the game-mode toast, the pending click,
    // the ambient card and the HUD. The 1500 ms advance lets some of them fire while others are
    // still pending when stop() runs.
    model->toggleGameMode();
    model->islandClicked();
    model->showAmbient({AmbientKind::eyeStrain, QStringLiteral("t"), QStringLiteral("d")});
    model->handleHUD({SystemHUDKind::volume, 0.5, false});
    advance(1500);
    model->stop();
    EXPECT_EQ(scheduler->pendingCount(), 0);
    EXPECT_EQ(fakes->bluetooth.registrationCount(), 0);
    EXPECT_FALSE(model->hudMonitor()->isRunning());

    // Notices after stop reach nothing.
    const size_t fetches = fakes->calendar.pendingFetches.size();
    fakes->permissionBackend.reminders = platform::IPermissionBackend::CalendarAccess::FullAccess;
    fakes->notifications.post(AppNotifications::PermissionsChanged);
    QCoreApplication::processEvents();
    // After stop(), a permissions notice that now grants reminders access must start no calendar
    // fetch.
    EXPECT_EQ(fakes->calendar.pendingFetches.size(), fetches);
}

TEST_F(StartupTest, ASecondStartIsIgnored)
{
    defaults->setBool(NotchViewModel::SetupCompletedKey, true);
    make();
    model->start();
    // These counts are taken after the first start(), so the second start() has to leave both
    // exactly unchanged.
    const int registrations = fakes->bluetooth.registrationCount();
    const int tasks = scheduler->pendingCount();
    model->start();
    EXPECT_EQ(fakes->bluetooth.registrationCount(), registrations);
    EXPECT_EQ(scheduler->pendingCount(), tasks);

    // One permissions notice, one reminders refresh.
    fakes->permissionBackend.reminders = platform::IPermissionBackend::CalendarAccess::FullAccess;
    const size_t fetches = fakes->calendar.pendingFetches.size();
    fakes->notifications.post(AppNotifications::PermissionsChanged);
    QCoreApplication::processEvents();
    // Exactly one extra fetch shows that the second start() did not connect a second listener to
    // the permissions notice.
    EXPECT_EQ(fakes->calendar.pendingFetches.size(), fetches + 1);
}

TEST_F(StartupTest, Greeting)
{
    make();
    struct Case {
        QTime time;
        const char *text;
    };
    // The cases sit on both sides of each boundary. At 11:59 the greeting is still morning, at
    // 12:00 it is afternoon, 16:59 is still afternoon and 17:00 is evening.
    const Case cases[] = {
        {QTime(0, 0), "Good morning"},
        {QTime(11, 59), "Good morning"},
        {QTime(12, 0), "Good afternoon"},
        {QTime(16, 59), "Good afternoon"},
        {QTime(17, 0), "Good evening"},
    };
    for (const Case &c : cases) {
        // The day stays fixed and only the time of day changes between cases.
        clock.setNow(QDateTime(QDate(2026, 3, 2), c.time));
        EXPECT_EQ(model->greeting(), QString::fromUtf8(c.text)) << c.text;
    }
    // With no Canvas user known, the first name is an empty string.
    EXPECT_EQ(model->canvasFirstName(), QString());
}

TEST_F(StartupTest, CopyingAnEntryMovesItUpWithoutANewEntryOnTheNextPoll)
{
    make();
    fakes->clipboard.copy(QStringLiteral("one"));
    // Each tick() polls the clipboard. Two different copies give two entries, and the newest comes
    // first, which is why "one" is read from index 1 below.
    model->tick();
    fakes->clipboard.copy(QStringLiteral("two"));
    model->tick();
    ASSERT_EQ(model->clipboard().items.size(), 2);
    // The views see no text, and copy by the entry's id.
    const ClipboardItem one = model->clipboardShown().items[1];
    EXPECT_TRUE(one.text.isEmpty());
    EXPECT_EQ(one.preview, QStringLiteral("one"));

    // Copying the older entry puts its text on the clipboard and moves that entry to the top. The
    // entry count stays at two, so no duplicate is added.
    model->copyToClipboard(one);
    EXPECT_EQ(fakes->clipboard.content, QStringLiteral("one"));
    ASSERT_EQ(model->clipboard().items.size(), 2);
    EXPECT_EQ(model->clipboard().items[0].id, one.id);

    // On the next poll the clipboard holds "one", which the model wrote itself. The model emits no
    // clipboardChanged for it.
    QSignalSpy spy(model.get(), &NotchViewModel::clipboardChanged);
    model->tick();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(StartupTest, OnlyWebAddressesFromOutsideDataAreOpened)
{
    make();
    struct Case {
        const char *address;
        bool opened;
    };
    // Only http and https links that have a host are opened, and an upper-case scheme is accepted.
    // File, script, custom app schemes, smb and an https link with an empty host are all refused.
    const Case cases[] = {
        {"https://zoom.us/j/123", true},
        {"http://meet.example.com/abc", true},
        {"HTTPS://teams.microsoft.com/l/meetup-join/1", true},
        {"file:///home/user/.bashrc", false},
        {"file://host/share/run.desktop", false},
        {"javascript:alert(1)", false},
        {"zoommtg://zoom.us/join?confno=1", false},
        {"smb://server/share", false},
        {"https:///no-host", false},
    };
    for (const Case &c : cases) {
        // The launcher's list is cleared for each case, so each expected count of 1 or 0 belongs
        // to that address alone.
        fakes->launcher.urls.clear();
        NextEvent event;
        event.joinURL = QUrl(QString::fromUtf8(c.address));
        model->joinEvent(event);
        EXPECT_EQ(fakes->launcher.urls.size(), c.opened ? 1 : 0) << c.address;
    }
    // An event without a join link opens nothing.
    NextEvent noLink;
    model->joinEvent(noLink);
    EXPECT_TRUE(fakes->launcher.urls.isEmpty());
}
