#include "support/islandtest.h"
#include "support/signaltally.h"

#include "island/islandlook.h"

#include "core/userdefaults.h"

class RefreshTest : public IslandTest {
protected:
    void SetUp() override
    {
        IslandTest::SetUp();
        fakes->load.ticks = platform::CpuTicks{};
        fakes->load.uptime = 3600;
        fakes->load.disk = 1000000000;
        fakes->interfaces.addIPv4(QStringLiteral("eth0"), QStringLiteral("192.168.1.5"));
        make();
    }
    void grantCalendar() { fakes->permissionBackend.calendar = platform::IPermissionBackend::CalendarAccess::FullAccess; }
    void grantReminders() { fakes->permissionBackend.reminders = platform::IPermissionBackend::CalendarAccess::FullAccess; }
    void grantLocation() { fakes->permissionBackend.location = platform::IPermissionBackend::LocationAccess::AuthorizedWhenInUse; }
    void addEvent(const QString &title, int minutesAhead)
    {
        platform::CalendarEvent event;
        event.title = title;
        event.start = clock.now().addSecs(minutesAhead * 60);
        event.end = event.start.addSecs(1800);
        fakes->calendar.eventList.append(event);
    }
};

// A keyring whose unlock prompt nobody answers holds up Canvas alone: the
// first tick comes at once, with the calendar and the readings, and the
// reminders and the weather are asked for beside Canvas, not after it.
TEST_F(RefreshTest, NothingWaitsOnTheKeyringOrOnAnotherFetch)
{
    grantCalendar();
    grantReminders();
    grantLocation();
    addEvent("Standup", 30);
    defaults->setString(CanvasCredentialStore::BaseURLKey, "https://canvas.example.edu");
    fakes->secrets.hold = true;
    fakes->credentials.askAgain();
    model->setState(NotchState::home); // where the load shows, and so is read
    model->start();
    EXPECT_TRUE(model->system());
    EXPECT_TRUE(model->network());
    EXPECT_TRUE(waitUntil([&] { return model->upcomingEvents().size() == 1; }));
    EXPECT_EQ(fakes->calendar.pendingFetches.size(), 1u);
    EXPECT_EQ(fakes->location.requests.size(), 1u);
    EXPECT_FALSE(fakes->secrets.held.empty()) << "Canvas asked the keyring for its token";
    // Answered late, the keyring lets Canvas go on; nothing was asked twice.
    advance(5000);
    fakes->secrets.release();
    EXPECT_EQ(fakes->calendar.pendingFetches.size(), 1u);
    EXPECT_EQ(fakes->location.requests.size(), 1u);
}

// Only Home shows the machine's load and the network: the collapsed island
// does not read them, and opening it reads them at once.
TEST_F(RefreshTest, OnlyTheOpenIslandReadsTheLoadAndTheNetwork)
{
    model->start();
    advance(3000);
    ASSERT_EQ(model->state(), NotchState::collapsed);
    EXPECT_FALSE(model->system());
    EXPECT_FALSE(model->network());

    model->setState(NotchState::hover);
    ASSERT_TRUE(model->system());
    EXPECT_TRUE(model->network());
    const QString hour = model->system()->uptime;
    fakes->load.uptime = 7200;
    advance(1000);
    const QString twoHours = model->system()->uptime;
    EXPECT_NE(twoHours, hour);

    model->setState(NotchState::collapsed);
    fakes->load.uptime = 3600;
    advance(3000);
    EXPECT_EQ(model->system()->uptime, twoHours);
}

TEST_F(RefreshTest, SlowFetchesAreThrottled)
{
    grantReminders();
    grantLocation();
    model->start();
    fakes->calendar.answer(0, QList<platform::CalendarReminder>{});
    fakes->location.requests[0](std::nullopt);
    ASSERT_EQ(fakes->calendar.pendingFetches.size(), 1u);

    advance(300 * 1000);
    EXPECT_EQ(fakes->calendar.pendingFetches.size(), 1u); // exactly 300 s is not more
    advance(1000);
    EXPECT_EQ(fakes->calendar.pendingFetches.size(), 2u);

    EXPECT_EQ(fakes->location.requests.size(), 1u);
    advance(599 * 1000);
    EXPECT_EQ(fakes->location.requests.size(), 1u);
    advance(1000);
    EXPECT_EQ(fakes->location.requests.size(), 2u);
    clock.sleepMs(20 * 60 * 1000); // due at the tick after waking, and a clock set back holds off neither
    advance(1000);
    clock.setNowMs(clock.nowMs() - 3600 * 1000);
    advance(1000);
    EXPECT_EQ(fakes->location.requests.size(), 4u);
    EXPECT_EQ(fakes->calendar.pendingFetches.size(), 5u);
}

TEST_F(RefreshTest, AnUnchangedTickAnnouncesNothing)
{
    grantCalendar();
    addEvent(QStringLiteral("Review"), 90);
    fakes->clipboard.copy(QStringLiteral("hello"));
    model->setState(NotchState::home);
    model->tick();
    ASSERT_TRUE(model->nextEvent());
    ASSERT_EQ(model->clipboard().items.size(), 1);
    ASSERT_TRUE(model->network());

    SignalTally tally;
    tally.watch(model.get(), QStringLiteral("model"));
    tally.watch(model->look(), QStringLiteral("look"));
    advance(1000);
    model->tick();
    EXPECT_EQ(tally.counts(), (std::map<std::string, int>{}));
}

TEST_F(RefreshTest, ReadingsFollowTheirPermissions)
{
    grantCalendar();
    addEvent(QStringLiteral("Review"), 30);
    addEvent(QStringLiteral("Lunch"), 60);
    addEvent(QStringLiteral("Gym"), 120);
    model->tick();
    ASSERT_EQ(model->upcomingEvents().size(), 2);
    EXPECT_EQ(model->nextEvent()->title, QStringLiteral("Review"));

    defaults->setBool(QStringLiteral("wantCalendar"), false);
    model->tick();
    EXPECT_TRUE(model->upcomingEvents().isEmpty());
    EXPECT_FALSE(model->nextEvent());

    defaults->setBool(QStringLiteral("wantCalendar"), true);
    fakes->permissionBackend.calendar = platform::IPermissionBackend::CalendarAccess::Denied;
    model->tick();
    EXPECT_TRUE(model->upcomingEvents().isEmpty());
}

TEST_F(RefreshTest, BluetoothListEmptiesWhenNotWanted)
{
    fakes->bluetooth.add(QStringLiteral("AA"), QStringLiteral("Buds"), true, true);
    model->tick();
    ASSERT_EQ(model->bluetoothDevices().size(), 1);
    EXPECT_EQ(model->bluetoothDevices()[0].name, QStringLiteral("Buds"));
    defaults->setBool(QStringLiteral("wantBluetooth"), false);
    model->tick();
    EXPECT_TRUE(model->bluetoothDevices().isEmpty());
}

TEST_F(RefreshTest, FirstTickTakesTheClipboardTextButNoSecret)
{
    fakes->clipboard.copy(QStringLiteral("  grocery list \n"));
    model->tick();
    ASSERT_EQ(model->clipboard().items.size(), 1);
    EXPECT_EQ(model->clipboard().items[0].text, QStringLiteral("  grocery list \n"));
    EXPECT_EQ(model->clipboard().items[0].preview, QStringLiteral("grocery list"));

    fakes->clipboard.copy(QStringLiteral("ghp_0123456789abcdefghijklmnopqrstuvwxyzAB"));
    model->tick();
    EXPECT_EQ(model->clipboard().items.size(), 1);
}

TEST_F(RefreshTest, WeatherClearsWithoutLocation)
{
    model->refreshWeather();
    EXPECT_TRUE(fakes->location.requests.empty());
    EXPECT_FALSE(model->weather());

    grantLocation();
    defaults->setBool(QStringLiteral("wantLocation"), false);
    model->refreshWeather();
    EXPECT_TRUE(fakes->location.requests.empty());
}

TEST_F(RefreshTest, HidingTheGameModeModuleTurnsTheLockOffWithinATick)
{
    model->start();
    model->toggleGameMode();
    ASSERT_TRUE(model->gameModeOn());
    hide(HomeModule::gameMode);
    advance(1000);
    EXPECT_FALSE(model->gameModeOn());
    EXPECT_FALSE(model->gameModeToast());
    EXPECT_FALSE(defaults->boolValue(NotchViewModel::GameModeKey, true));
}

TEST_F(RefreshTest, PermissionsNoticeReappliesPreferencesAndRefetches)
{
    defaults->setBool(NotchViewModel::SetupCompletedKey, true);
    model->start();
    grantReminders();
    grantLocation();
    const size_t fetches = fakes->calendar.pendingFetches.size();
    fakes->notifications.post(AppNotifications::PermissionsChanged);
    QCoreApplication::processEvents();
    ASSERT_EQ(fakes->location.requests.size(), 1u);
    EXPECT_EQ(fakes->calendar.pendingFetches.size(), fetches); // after the weather
    fakes->location.requests[0](std::nullopt);
    EXPECT_EQ(fakes->calendar.pendingFetches.size(), fetches + 1);
}
