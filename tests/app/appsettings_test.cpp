/*
 * Tests AppSettings over the fixture's UserDefaults store and its fakes for the login item, the
 * keyring (secrets), the credentials and the notifications. They cover defaults on a fresh start,
 * the range stored numbers are read within, per-option notices, writes held until the event-loop
 * turn ends, world-clock decoding, time formatting, Canvas credential saving, the login-item
 * switch, and reports of unwritable or damaged files. Between runs the tests call restart() and
 * then read settings() again. reopenDefaults() reads the file anew to see what reached disk. A
 * second fixture flips each writable AppSettings property through Qt's meta-object system and
 * records which readers react.
 */
#include "appfixture.h"
#include "core/appnotifications.h"
#include "style/palette.h"
#include "fakes/fakewindowparts.h"
#include "home/homemodel.h"
#include "notch/islandeditcontroller.h"
#include "settings/modulespresenter.h"
#include "settings/permissionspresenter.h"
#include "support/islandtest.h"
#include "support/signaltally.h"
#include "support/smallfilesystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTimeZone>
#include <cmath>

using AppSettingsTest = AppFixture;

TEST_F(AppSettingsTest, FreshInstallReadsDefaultsWithoutWritingOptions)
{
    AppSettings &s = settings();
    EXPECT_TRUE(s.showClockWhenIdle());
    EXPECT_FALSE(s.showSystemHUD());
    EXPECT_TRUE(s.floatingIsland());
    // The island editor's default drop and ear, read with nothing stored.
    EXPECT_DOUBLE_EQ(s.lipDrop(), 16.0);
    EXPECT_DOUBLE_EQ(s.lipEar(), 32.0);
    // Only the green component of the default accent is checked, with a tolerance because it is a
    // floating value.
    EXPECT_NEAR(s.customAccent().greenF(), 0.8, 1e-4);
    EXPECT_EQ(s.notchTimeZone(), "");
    // Only the module passes write anything at start: no option key exists.
    for (const char *key : {"showClockWhenIdle", "ambientSmileEnabled", "lipDrop", "worldClocks", "launchAtLogin"})
        EXPECT_FALSE(defaults->contains(key)) << key;
    // With no stored address and no token, the status reads as not connected and the address as
    // empty.
    EXPECT_EQ(s.canvasStatus(), "Not connected");
    EXPECT_EQ(s.canvasBaseURL(), "");
    // Three default cities stand in when nothing is stored;
    // WorldClocksDecodeOrFallBackToTheDefaults expects the same three as its fallback.
    ASSERT_EQ(s.clocks().size(), 3);
    EXPECT_EQ(s.clocks()[0].label, "Pacific");
    EXPECT_EQ(s.clocks()[2].timeZone, "Europe/London");
}

// Numbers from a damaged or hand-edited file read within the range the
// island editor gives them, so that the island stays on a screen; one that
// is no number reads as the default.
TEST_F(AppSettingsTest, StoredNumbersReadWithinTheirRange)
{
    AppSettings &s = settings();
    // Each case writes a raw double, then reads it back through a member-function pointer to the
    // getter. For example, lipOffsetX 1e308 reads 60 and -1e308 reads -60, lipDrop 40 reads 28, a
    // NaN expandedOffsetX reads 0, and an infinite corner radius reads 10.
    const struct { const char *key; double stored; double (AppSettings::*read)() const; double expected; } cases[] = {
        {"lipOffsetX", 1e308, &AppSettings::lipOffsetX, 60},
        {"lipOffsetX", -1e308, &AppSettings::lipOffsetX, -60},
        {"lipOffsetY", -5, &AppSettings::lipOffsetY, 0},
        {"expandedOffsetX", std::nan(""), &AppSettings::expandedOffsetX, 0},
        {"expandedOffsetY", 1e308, &AppSettings::expandedOffsetY, 80},
        {"lipDrop", 40, &AppSettings::lipDrop, 28},
        {"lipEar", -80, &AppSettings::lipEar, -60},
        {"lipCornerRadius", INFINITY, &AppSettings::lipCornerRadius, 10},
    };
    for (const auto &c : cases) {
        // Written straight into the store, past the setters, as a hand-edited file would hold it.
        defaults->setDouble(c.key, c.stored);
        EXPECT_DOUBLE_EQ((s.*c.read)(), c.expected) << c.key << " " << c.stored;
    }
    // Each accent component is kept to 0..1 on its own: -3 reads 0 and 7 reads 1, while blue, with
    // nothing stored, stays the palette default.
    defaults->setDouble("customAccentR", -3);
    defaults->setDouble("customAccentG", 7);
    EXPECT_EQ(s.customAccent(), QColor::fromRgbF(0, 1, float(Palette::defaultAccent.b)));
}

TEST_F(AppSettingsTest, OptionsPersistUnderTheirKeysAndSendTheirOwnNotice)
{
    AppSettings &s = settings();
    SignalTally sent;
    // SignalTally counts every signal of s under the key "s.<signal name>", and only signals that
    // fired appear in counts().
    sent.watch(&s, "s");
    s.setShowAmbientSmile(true); // kept under a key of its own
    EXPECT_TRUE(defaults->boolValue("ambientSmileEnabled"));
    EXPECT_EQ(sent.counts(), (std::map<std::string, int>{{"s.showAmbientSmileChanged", 1}}));
    sent.clear();
    s.setExpandOnHover(true);
    s.setScratchNote("milk");
    s.setSkippedUpdateVersion("1.2");
    // Three setters, three notices: none of these options sends any signal but its own.
    EXPECT_EQ(sent.counts(), (std::map<std::string, int>{
                                 {"s.expandOnHoverChanged", 1}, {"s.scratchNoteChanged", 1},
                                 {"s.skippedUpdateVersionChanged", 1}}));
    sent.clear();
    s.setLipDrop(20.5); // and the island's frame group
    // lipDrop belongs to the island's frame group, so it also sends islandFrameChanged, which
    // readers of the whole frame listen to.
    EXPECT_EQ(sent.counts(), (std::map<std::string, int>{{"s.lipDropChanged", 1}, {"s.islandFrameChanged", 1}}));
    auto reopened = reopenDefaults();
    // The value reached the file as a double: 20.5 keeps its fraction after the reopen.
    EXPECT_EQ(reopened->typeOf("lipDrop"), UserDefaults::Type::Double);
    EXPECT_DOUBLE_EQ(reopened->doubleValue("lipDrop"), 20.5);
    EXPECT_EQ(reopened->stringValue("scratchNote"), "milk");
}

TEST_F(AppSettingsTest, WritingTheSameValueAgainWritesAndAnnouncesNothing)
{
    AppSettings &s = settings();
    s.setLipDrop(20.0);
    s.setScratchNote("milk");
    // flush writes whatever is pending now, so the file can then be removed with nothing left
    // queued.
    ASSERT_TRUE(defaults->flush());
    QFile::remove(defaults->path()); // any write would bring it back

    SignalTally sent;
    sent.watch(&s, "s");
    // Spies on the store itself, so even a write that sends no AppSettings notice would be
    // counted.
    QSignalSpy stored(defaults.get(), &UserDefaults::changed);
    // Three rounds, so a setter that wrote on any repeat, not only the first, would show.
    for (int i = 0; i < 3; ++i) {
        s.setLipDrop(20.0);
        s.setScratchNote("milk");
        s.setCanvasBaseURL("");
        // An equal list of clocks counts as no change.
        s.setClocks(s.clocks());
    }
    EXPECT_TRUE(defaults->flush());
    // The file stays absent, so no write was made at all.
    EXPECT_FALSE(QFile::exists(defaults->path()));
    EXPECT_EQ(sent.counts(), (std::map<std::string, int>{}));
    EXPECT_EQ(stored.count(), 0);
}

TEST_F(AppSettingsTest, ChangesOfOneTurnReachTheDiskInOneWrite)
{
    AppSettings &s = settings();
    // Lets the write queued at start land before the file is removed, so the checks below see only
    // this test's changes.
    QCoreApplication::processEvents(); // the module passes' write
    QFile::remove(defaults->path());
    // Fifty changes within one turn; only the last value, 50, must reach disk.
    for (int step = 1; step <= 50; ++step)
        s.setLipDrop(step); // a slider being dragged
    s.setScratchNote("typed");
    EXPECT_FALSE(QFile::exists(defaults->path())) << "nothing is written while the turn lasts";
    // The turn ends here, and one write carries both lipDrop 50 and the note.
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(defaults->path()));
    auto reopened = reopenDefaults();
    EXPECT_DOUBLE_EQ(reopened->doubleValue("lipDrop"), 50.0);
    EXPECT_EQ(reopened->stringValue("scratchNote"), "typed");
}

TEST_F(AppSettingsTest, CanvasFieldsAndClocksSendOnlyTheirOwnNotices)
{
    AppSettings &s = settings();
    SignalTally sent;
    sent.watch(&s, "s");
    s.setCanvasBaseURL("school.edu");
    s.setCanvasTokenDraft("t");
    s.setCanvasStatus("Checking");
    QList<ClockCity> cities = s.clocks();
    // Three default cities become two, a real change, so clocksChanged must fire once.
    cities.removeLast();
    s.setClocks(cities);
    EXPECT_EQ(sent.counts(), (std::map<std::string, int>{{"s.canvasBaseURLChanged", 1},
                                                         {"s.canvasTokenDraftChanged", 1},
                                                         {"s.canvasStatusChanged", 1},
                                                         {"s.clocksChanged", 1}}));
}

// A pick is one value: one accent notice, and nothing else.
TEST_F(AppSettingsTest, CustomAccentPickStoresTheColourComponentsWithOneNotice)
{
    AppSettings &s = settings();
    SignalTally sent;
    sent.watch(&s, "s");
    // An alpha of 0.3 is passed in, but only R, G and B are stored.
    s.setCustomAccent(QColor::fromRgbF(0.25f, 0.5f, 1.0f, 0.3f));
    EXPECT_EQ(sent.counts(), (std::map<std::string, int>{{"s.customAccentChanged", 1}}));
    // The same RGB at full alpha: the tally below still shows one accent notice, so this pick
    // counts as equal to the last and sends nothing.
    s.setCustomAccent(QColor::fromRgbF(0.25f, 0.5f, 1.0f));
    s.setUseCustomAccent(true);
    EXPECT_EQ(sent.counts(), (std::map<std::string, int>{{"s.customAccentChanged", 1},
                                                         {"s.useCustomAccentChanged", 1}}));
    // Components are stored as separate doubles under their own keys and compared loosely, since
    // they pass through float.
    EXPECT_NEAR(defaults->doubleValue("customAccentR"), 0.25, 1e-3);
    EXPECT_NEAR(defaults->doubleValue("customAccentG"), 0.5, 1e-3);
    EXPECT_NEAR(defaults->doubleValue("customAccentB"), 1.0, 1e-3);
    // The alpha is not kept, so the accent always reads back opaque.
    EXPECT_FLOAT_EQ(s.customAccent().alphaF(), 1.0f);
}

TEST_F(AppSettingsTest, WorldClocksDecodeOrFallBackToTheDefaults)
{
    struct Case {
        const char *stored;
        // Expected count, or -1 when the three default cities are expected instead.
        int expected; // -1: the defaults
        const char *firstLabel;
    };
    // An empty array and text that is no JSON fall back. One entry without an id decodes. One
    // entry missing its label or its timeZone sends the whole list to the defaults, even when
    // another entry is whole.
    const Case cases[] = {
        {"[]", -1, "Pacific"},
        {"not json", -1, "Pacific"},
        {R"([{"label":"Tokyo","timeZone":"Asia/Tokyo"}])", 1, "Tokyo"},
        {R"([{"id":"5C1B9C8A-5E0E-4C4B-9B8B-1D5B1E1F7E01","label":"Paris","timeZone":"Europe/Paris"},
             {"timeZone":"Asia/Tokyo"}])", -1, "Pacific"},
        {R"([{"id":"5C1B9C8A-5E0E-4C4B-9B8B-1D5B1E1F7E01","label":"Paris"}])", -1, "Pacific"},
    };
    for (const Case &c : cases) {
        // Raw bytes are stored before the restart, so the decoder reads them exactly as written.
        defaults->setData("worldClocks", QByteArray(c.stored));
        restart();
        AppSettings &s = settings();
        ASSERT_EQ(s.clocks().size(), c.expected < 0 ? 3 : c.expected) << c.stored;
        EXPECT_EQ(s.clocks()[0].label, c.firstLabel) << c.stored;
        // Falling back does not write the defaults over the stored bytes.
        EXPECT_EQ(defaults->dataValue("worldClocks"), QByteArray(c.stored)) << "left untouched";
    }
}

TEST_F(AppSettingsTest, SavedClocksRoundTripWithTheirIds)
{
    AppSettings &s = settings();
    QList<ClockCity> cities{{QUuid::createUuid(), "Tokyo", "Asia/Tokyo"}};
    s.setClocks(cities);
    // setClocks changes only memory; saveClocks is the step that writes the worldClocks key.
    EXPECT_FALSE(defaults->contains("worldClocks")); // setting alone does not save
    s.saveClocks();
    restart();
    ASSERT_EQ(settings().clocks().size(), 1);
    // Equality covers the id, so the UUID survives encoding and decoding.
    EXPECT_EQ(settings().clocks()[0], cities[0]);
    const QByteArray json = defaults->dataValue("worldClocks");
    EXPECT_TRUE(json.contains("\"timeZone\":\"Asia/Tokyo\""));
    // The id is written in upper case without braces.
    EXPECT_TRUE(json.contains(cities[0].id.toString(QUuid::WithoutBraces).toUpper().toUtf8()));
}

TEST_F(AppSettingsTest, FormatTimeFollowsTheClockOptions)
{
    AppSettings &s = settings();
    // Monday 5 January 2026, 13:05 in London.
    const QDateTime at(QDate(2026, 1, 5), QTime(13, 5), QTimeZone("Europe/London"));
    // With London set, 13:05 shows unchanged in the notch; the day flag adds the short weekday in
    // front.
    s.setNotchTimeZone("Europe/London");
    s.setNotchUse24Hour(true);
    EXPECT_EQ(s.formatTime(at, false), "13:05");
    EXPECT_EQ(s.formatTime(at, true), "Mon 13:05");
    s.setNotchUse24Hour(false);
    // The 12-hour form drops the leading zero and adds PM.
    EXPECT_EQ(s.formatTime(at, false), "1:05 PM");
    EXPECT_EQ(s.formatTime(at, true), "Mon 1:05 PM");
    s.setNotchTimeZone("Asia/Tokyo");
    // In January Tokyo is nine hours ahead of London: 13:05 becomes 22:05, shown as 10:05 PM.
    EXPECT_EQ(s.formatTime(at, false), "10:05 PM");
    s.setNotchTimeZone("Mars/Olympus_Mons");
    // A zone name that does not exist falls back to the system zone, in the C locale's 12-hour
    // pattern.
    EXPECT_EQ(s.formatTime(at, false),
              QLocale::c().toString(at.toTimeZone(QTimeZone::systemTimeZone()), "h:mm AP"));
}

TEST_F(AppSettingsTest, ClockCityTextsUseTheCityZone)
{
    const QDateTime at(QDate(2026, 1, 5), QTime(13, 5), QTimeZone("Europe/London"));
    const ClockCity tokyo{QUuid::createUuid(), "Tokyo", "Asia/Tokyo"};
    // timeText uses the city's own zone, not the notch's; its 12-hour form carries no AM or PM.
    EXPECT_EQ(tokyo.timeText(at, true), "22:05");
    EXPECT_EQ(tokyo.timeText(at, false), "10:05");
    const ClockCity midnight{QUuid::createUuid(), "X", "Europe/London"};
    // Half past midnight reads 12:30, not 0:30, in the 12-hour form.
    EXPECT_EQ(midnight.timeText(QDateTime(QDate(2026, 1, 5), QTime(0, 30), QTimeZone("Europe/London")), false), "12:30");
    // The AM/PM marker comes separately, as the default locale's text in lower case.
    EXPECT_EQ(tokyo.amPmText(at), QLocale().pmText().toLower());

    // One digit set, the locale's, in both forms.
    const QLocale saved;
    // Switching the default locale makes the locale's digit set appear in both forms, including
    // the zero-padded minute.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString ten = QLocale().toString(10), five = QLocale().toString(5), zero = QLocale().toString(0);
    const QString twentyTwo = QLocale().toString(22);
    EXPECT_EQ(tokyo.timeText(at, false), ten + ":" + zero + five);
    EXPECT_EQ(tokyo.timeText(at, true), twentyTwo + ":" + zero + five);
    EXPECT_NE(ten, "10"); // the locale's own digits really are other digits
    // The earlier default locale is put back so that later tests format as before.
    QLocale::setDefault(saved);
}

TEST_F(AppSettingsTest, SavingCanvasCredentials)
{
    AppSettings &s = settings();
    // The credentials notice goes out through AppNotifications, so other parts re-read the address
    // and token.
    QSignalSpy posted(&notifications, &AppNotifications::canvasCredentialsChanged);

    // A scheme other than http(s) is refused and nothing is stored.
    s.setCanvasBaseURL("ftp://school.instructure.com");
    s.setCanvasTokenDraft("abc");
    s.saveCanvasCredentials();
    // The draft is kept so that the user can correct the address without retyping the token.
    EXPECT_EQ(s.canvasStatus(), "School URL must be https://");
    EXPECT_EQ(s.canvasTokenDraft(), "abc");
    EXPECT_TRUE(secrets.items.isEmpty());
    EXPECT_EQ(posted.count(), 0);

    // http is upgraded, the token goes to the keychain, the draft is cleared.
    s.setCanvasBaseURL(" http://school.instructure.com/ ");
    s.setCanvasTokenDraft("  tok123\n");
    s.saveCanvasCredentials();
    EXPECT_EQ(s.canvasBaseURL(), "https://school.instructure.com");
    EXPECT_EQ(s.canvasStatus(), "Token saved on this computer");
    EXPECT_EQ(s.canvasTokenDraft(), "");
    // The token is kept in the secret store, never in the defaults file, which holds only the
    // address.
    EXPECT_EQ(storedToken(), "tok123");
    EXPECT_EQ(defaults->stringValue("canvasBaseURL"), "https://school.instructure.com");
    EXPECT_EQ(posted.count(), 1);

    // An empty draft keeps the token already saved.
    s.saveCanvasCredentials();
    EXPECT_EQ(storedToken(), "tok123");
    EXPECT_EQ(s.canvasStatus(), "Token saved on this computer");

    // After a restart the stored credentials load.
    restart();
    // A restart with both an address and a token stored reads "Token loaded".
    EXPECT_EQ(settings().canvasStatus(), "Token loaded");
    EXPECT_EQ(settings().canvasBaseURL(), "https://school.instructure.com");
}

TEST_F(AppSettingsTest, SavingAnEmptyAddressWithoutATokenIsNotConnected)
{
    AppSettings &s = settings();
    s.setCanvasBaseURL("   ");
    s.saveCanvasCredentials();
    EXPECT_EQ(s.canvasStatus(), "Not connected");
    // The key exists and holds an empty string; the "absent" fallback would show if nothing had
    // been written.
    EXPECT_EQ(defaults->stringValue("canvasBaseURL", "absent"), "");
    // An address saved without a token shows again after a restart.
    s.setCanvasBaseURL("school.example.edu");
    s.saveCanvasCredentials();
    // A bare host gains the https scheme before it is stored.
    EXPECT_EQ(defaults->stringValue("canvasBaseURL"), "https://school.example.edu");
    restart();
    EXPECT_EQ(settings().canvasBaseURL(), "https://school.example.edu");
    // An address alone does not count as connected after a restart.
    EXPECT_EQ(settings().canvasStatus(), "Not connected");
}

TEST_F(AppSettingsTest, ALockedKeyringAtStartNeverCostsTheStoredToken)
{
    storeToken("tok123");
    defaults->setString("canvasBaseURL", "https://school.instructure.com");
    // The keyring fails while settings are built, so no token is loaded at start.
    secrets.unavailable = true; // still locked when the program starts
    AppSettings &s = settings();
    EXPECT_EQ(s.canvasStatus(), "Not connected");

    // Saving with an empty token field while the keyring stays locked keeps
    // the token.
    s.saveCanvasCredentials();
    // With no token typed and the keyring unreadable, saving does not delete the token it cannot
    // see.
    EXPECT_EQ(storedToken(), "tok123");
    EXPECT_EQ(s.canvasStatus(), "Not connected");

    // Once unlocked, the next save finds it again instead of deleting it.
    secrets.unavailable = false;
    // This save reads the keyring again and finds the token that was kept.
    s.saveCanvasCredentials();
    EXPECT_EQ(storedToken(), "tok123");
    EXPECT_EQ(s.canvasStatus(), "Token saved on this computer");
}

TEST_F(AppSettingsTest, LaunchAtLoginFollowsTheOptionAndLogsFailures)
{
    // The switch starts as the login item is, though the file lacks the
    // option; one that is damaged is said, and the switch writes it anew.
    loginItem.current = platform::ILoginItem::Status::Enabled;
    // The switch starts from the login item's real state and writes no option key for it.
    EXPECT_TRUE(settings().launchAtLogin() && !defaults->contains("launchAtLogin"));
    loginItem.current = platform::ILoginItem::Status::Damaged;
    settings().readLoginItem();
    // A damaged entry reads as off, with a problem line saying it is damaged.
    EXPECT_TRUE(!settings().launchAtLogin() && settings().launchAtLoginProblem().contains("damaged"));
    settings().setLaunchAtLogin(true);
    // Turning the switch on registers the entry anew and clears the problem line.
    EXPECT_TRUE(settings().launchAtLogin() && settings().launchAtLoginProblem().isEmpty());
    // A fresh fake login item, so the counts below start from zero.
    loginItem = FakeLoginItem();

    AppSettings &s = settings();
    // Turning off an item that is not registered makes no unregister call.
    s.setLaunchAtLogin(false); // not enabled: nothing to undo
    EXPECT_EQ(loginItem.unregisters, 0);
    s.setLaunchAtLogin(true);
    EXPECT_EQ(loginItem.current, platform::ILoginItem::Status::Enabled);
    s.setLaunchAtLogin(false);
    EXPECT_EQ(loginItem.current, platform::ILoginItem::Status::NotRegistered);

    loginItem.failWith = "denied by policy";
    testing::internal::CaptureStderr();
    // With the fake failing, the failure text is written to standard error.
    s.setLaunchAtLogin(true);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Pavlet login item: denied by policy"), std::string::npos) << log;
}

TEST_F(AppSettingsTest, ALoginItemThatCannotChangeTurnsTheSwitchBackAndSaysWhy)
{
    AppSettings &s = settings();
    struct Case {
        const char *what;
        bool from;
    };
    // One case for each direction: registering from off and unregistering from on.
    for (const Case c : {Case{"register", false}, Case{"unregister", true}}) {
        loginItem.failWith.clear();
        // The first call, with no failure set, puts the switch at the starting side.
        s.setLaunchAtLogin(c.from);
        ASSERT_TRUE(s.launchAtLoginProblem().isEmpty()) << c.what;
        loginItem.failWith = "Permission denied";
        testing::internal::CaptureStderr();
        s.setLaunchAtLogin(!c.from);
        testing::internal::GetCapturedStderr();
        // The switch shows what the login item does, and the line says why.
        EXPECT_EQ(s.launchAtLogin(), c.from) << c.what;
        // The fallback is the opposite value, so a missing key would fail too: the stored option
        // stays where the login item really is.
        EXPECT_EQ(reopenDefaults()->boolValue("launchAtLogin", !c.from), c.from) << c.what;
        EXPECT_TRUE(s.launchAtLoginProblem().contains("Permission denied")) << c.what;
    }
    loginItem.failWith.clear();
    s.setLaunchAtLogin(false);
    EXPECT_TRUE(s.launchAtLoginProblem().isEmpty());
}

TEST_F(AppSettingsTest, AnUnwritableSettingsFileIsReportedWhileItLasts)
{
    AppSettings &s = settings();
    QSignalSpy problem(&s, &AppSettings::storageProblemChanged);
    // A folder where the file goes: no write can replace it.
    ASSERT_TRUE(defaults->flush());
    QFile::remove(defaults->path());
    // A folder where the file should be makes every write fail while it exists.
    ASSERT_TRUE(QDir().mkpath(defaults->path() + "/blocked"));
    testing::internal::CaptureStderr();
    s.setShowAmbientSmile(true);
    defaults->flush();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.storageProblem().contains(defaults->path()));
    // One storageProblemChanged notice when the problem appears.
    EXPECT_EQ(problem.count(), 1);
    EXPECT_TRUE(s.showAmbientSmile()); // the value in memory stays

    // Writable again: the next write carries every change and the line goes.
    ASSERT_TRUE(QDir(defaults->path()).removeRecursively());
    s.setExpandOnHover(true);
    defaults->flush();
    EXPECT_TRUE(s.storageProblem().isEmpty());
    EXPECT_EQ(problem.count(), 2);
    EXPECT_TRUE(reopenDefaults()->boolValue("ambientSmileEnabled", false));

    // A full disk: the file keeps what it had (no temporary copy stays), and
    // the line says so until a write gets through.
    SmallFileSystem disk(tempPath("."));
    if (!disk.why.isEmpty())
        GTEST_SKIP() << "no small file system to fill: " << disk.why.toStdString();
    s.setShowDropShadow(true);
    // The true value is on disk before the space runs out.
    ASSERT_TRUE(defaults->flush() && disk.fill());
    testing::internal::CaptureStderr();
    s.setShowDropShadow(false);
    // The false value cannot be written, so the file still holds true.
    EXPECT_TRUE(reopenDefaults()->boolValue("showDropShadow", false));
    testing::internal::GetCapturedStderr();
    // The folder still holds two files: no temporary copy remains from the failed write.
    EXPECT_EQ(QDir(tempPath(".")).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_TRUE(s.storageProblem().contains(defaults->path()));
    disk.free();
    // After space is freed, the reopen finds false and the problem line is gone.
    EXPECT_FALSE(reopenDefaults()->boolValue("showDropShadow", true));
    EXPECT_TRUE(s.storageProblem().isEmpty());
}

TEST_F(AppSettingsTest, ADamagedFileSetAsideIsToldOnceWithWhereTheOldOneIs)
{
    ASSERT_TRUE(defaults->flush());
    {
        // Overwrites the file with text that is not valid JSON.
        QFile junk(defaults->path());
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("{ cut off");
    }
    testing::internal::CaptureStderr();
    // Opening the damaged file sets a copy of it aside; damagedCopyPath gives that copy's path.
    UserDefaults damaged(defaults->path());
    AppSettings s(&damaged, &loginItem, permissions.get(), credentials.get(), &notifications);
    // The spy is attached after construction, yet the notice is counted once here.
    QSignalSpy notice(&s, &AppSettings::resetNoticeChanged);
    s.setShowDropShadow(true);
    ASSERT_TRUE(damaged.flush());
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(damaged.damagedCopyPath().isEmpty());
    EXPECT_TRUE(QFile::exists(damaged.damagedCopyPath()));
    EXPECT_TRUE(s.resetNotice().contains(damaged.damagedCopyPath())) << s.resetNotice().toStdString();
    EXPECT_EQ(notice.count(), 1);
    // Dismissing clears the notice and sends a second change.
    s.dismissResetNotice();
    EXPECT_TRUE(s.resetNotice().isEmpty());
    EXPECT_EQ(notice.count(), 2);

    // A file cut short keeps what it still holds and says the rest was lost.
    QFile cut(defaults->path());
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A file cut off inside its second key: the whole lipEar entry is still read.
    ASSERT_TRUE(cut.write(R"({"values": {"lipEar": {"type": "double", "value": 12}, "lipDr)") > 0 && cut.flush());
    testing::internal::CaptureStderr();
    UserDefaults partly(defaults->path());
    AppSettings p(&partly, &loginItem, permissions.get(), credentials.get(), &notifications);
    ASSERT_TRUE(partly.flush());
    testing::internal::GetCapturedStderr();
    // The entry that survived loads as 12, and the notice says part of the file was lost.
    EXPECT_DOUBLE_EQ(p.lipEar(), 12);
    EXPECT_TRUE(p.resetNotice().startsWith("Some of your settings could not be read")) << p.resetNotice().toStdString();

    // A sound file has nothing to tell.
    EXPECT_TRUE(settings().resetNotice().isEmpty());
}

TEST_F(AppSettingsTest, SavingATokenWaitsForTheKeyringAndReportsItsAnswer)
{
    struct Case {
        const char *what;
        bool refuse;
        bool unavailable;
        bool saved;
    };
    const Case cases[] = {
        {"accepted", false, false, true},
        {"refused", true, false, false},
        {"no answer", false, true, false},
    };
    for (const Case &c : cases) {
        // A fresh secret store and a restart for each case, so no case sees another's token.
        secrets = FakeSecretStore();
        restart();
        AppSettings &s = settings();
        s.setCanvasBaseURL("school.instructure.com");
        s.setCanvasTokenDraft("old");
        s.saveCanvasCredentials();
        ASSERT_EQ(storedToken(), "old") << c.what;
        QSignalSpy posted(&notifications, &AppNotifications::canvasCredentialsChanged);

        // hold keeps the keyring's answer back until release(), so the state while saving can be
        // checked.
        secrets.hold = true;
        s.setCanvasBaseURL("other.instructure.com");
        s.setCanvasTokenDraft("new");
        s.saveCanvasCredentials();
        // While the answer is pending, the status shows the saving text and the state is Saving.
        EXPECT_EQ(s.canvasStatus(), AppSettings::CanvasSavingText) << c.what;
        EXPECT_EQ(s.canvasSaveState(), AppSettings::CanvasSave::Saving) << c.what;

        secrets.refuseWrites = c.refuse;
        secrets.unavailable = c.unavailable;
        // The answer arrives with the case's outcome: accepted, refused, or no answer at all.
        secrets.release();
        // Reset before storedToken() reads the keyring, so that read succeeds in every case.
        secrets.unavailable = false;
        EXPECT_EQ(storedToken(), c.saved ? "new" : "old") << c.what;
        // The typed token and address serve this run either way.
        EXPECT_EQ(credentials->current(), (CanvasCredentials{"https://other.instructure.com", "new"})) << c.what;
        EXPECT_EQ(defaults->stringValue("canvasBaseURL"), "https://other.instructure.com") << c.what;
        EXPECT_EQ(s.canvasTokenDraft(), "") << c.what;
        EXPECT_EQ(s.canvasSaveState(), AppSettings::CanvasSave::Idle) << c.what;
        EXPECT_EQ(posted.count(), 1) << c.what;
        if (c.saved) {
            EXPECT_EQ(s.canvasStatus(), "Token saved on this computer") << c.what;
            EXPECT_FALSE(s.canvasStatusFailed()) << c.what;
        } else {
            // On failure the status says the token serves this run only and is flagged as failed.
            EXPECT_EQ(s.canvasStatus(), AppSettings::CanvasThisRunOnlyText) << c.what;
            EXPECT_TRUE(s.canvasStatusFailed()) << c.what;
        }
        // A restart finds what the keyring holds: the token typed for the
        // other school, or the first school's, which the other does not get.
        secrets.hold = false;
        // After the restart the keyring holds only the first school's token, which does not match
        // the new address, so the status asks for a token for the new host.
        restart();
        EXPECT_EQ(settings().canvasStatus(),
                  c.saved ? QString("Token loaded") : QString("Paste the token for other.instructure.com"))
            << c.what;
        EXPECT_EQ(credentials->current().has_value(), c.saved) << c.what;
        EXPECT_EQ(settings().canvasBaseURL(), "https://other.instructure.com") << c.what;
    }
    // A later status from the refresh ends the warning.
    settings().setCanvasStatus("Connected as Ada");
    EXPECT_FALSE(settings().canvasStatusFailed());
}

TEST_F(AppSettingsTest, TypedAddressOrTokenThatCannotBeStoredIsRefusedWithItsReason)
{
    struct Case {
        const char *address;
        const char *token;
        QString status;
    };
    // A query or fragment in the address is refused. So is a control character inside the token,
    // newline or DEL, even after the outer spaces are trimmed.
    const Case cases[] = {
        {"school.example.edu?x=1", "tok", AppSettings::CanvasQueryText},
        {"https://school.example.edu#top", "tok", AppSettings::CanvasQueryText},
        {"school.example.edu", "tok\nen", AppSettings::CanvasControlCharacterText},
        {"school.example.edu", " to\x7fk ", AppSettings::CanvasControlCharacterText},
    };
    AppSettings &s = settings();
    for (const Case &c : cases) {
        s.setCanvasBaseURL(c.address);
        s.setCanvasTokenDraft(c.token);
        s.saveCanvasCredentials();
        EXPECT_EQ(s.canvasStatus(), c.status) << c.address << " " << c.token;
        EXPECT_TRUE(s.canvasStatusFailed()) << c.address << " " << c.token;
        // The draft is kept exactly as typed, so the user can correct it.
        EXPECT_EQ(s.canvasTokenDraft(), QString::fromLatin1(c.token)) << c.address;
    }
    // No refused case reaches the keyring or stores an address.
    EXPECT_EQ(secrets.writes, 0);
    EXPECT_FALSE(defaults->contains("canvasBaseURL"));
}

// Which readers of the store react to one change of each option. Each reader
// is built alone over the island's fakes, with the trace its reaction leaves:
// the window re-applies its settings (geometryChanged), the island
// re-applies its permission preferences (Bluetooth lists its devices) or its
// HUD (the key tap), Home and the Modules page recompute (they ask for the
// location grant), the Permissions page refreshes (it asks for the
// accessibility grant), the island editor lays out its panels (the shade
// follows a screen that changed without notice).
class SettingsReadersTest : public IslandTest, protected FakeWindowParts {
protected:
    // Describes one reader under test. object keeps it alive while the changes run, and trace
    // returns a string that differs after it reacts. prepare runs before each baseline is taken
    // and does nothing unless set.
    struct Reader {
        std::shared_ptr<QObject> object;
        std::function<QString()> trace;
        std::function<void()> prepare = [] {};
    };
};

TEST_F(SettingsReadersTest, EachOptionReachesOnlyTheReadersThatReadIt)
{
    // Setup counts as done, so Bluetooth follows the permission wishes and the island's listing
    // count can change.
    defaults->setBool("permissionsSetupCompleted", true); // Bluetooth follows the wishes
    AppSettings &s = fakes->settings;
    PermissionCenter *permissions = &fakes->permissions;
    FakePermissionBackend &backend = fakes->permissionBackend;
    // Turns a count into text so traces compare as strings.
    auto count = [](int n) { return QString::number(n); };
    // A std::map, so readers run in name order, and each one is built only when its turn comes.
    const std::map<QString, std::function<Reader()>> readers{
        {"window", [&] {
             // The window is traced by how many times geometryChanged fired.
             auto window = std::make_shared<NotchWindowController>(&s, windowParts(&clock, scheduler.get(), model.get()));
             auto moved = std::make_shared<QSignalSpy>(window.get(), &NotchWindowController::geometryChanged);
             return Reader{window, [moved, count] { return count(moved->count()); }};
         }},
        {"island", [&] {
             s.setShowSystemHUD(false); // the change below starts the HUD
             // The island is the fakes' own, so no object is kept. Its trace joins the Bluetooth
             // listing count with whether a media-key tap exists.
             return Reader{nullptr, [&] {
                 return count(fakes->bluetooth.listings) + (fakes->mediaKeys.hasTap() ? "+tap" : "");
             }};
         }},
        {"home", [&] {
             auto home = std::make_shared<HomeModel>();
             home->setModel(model.get());
             home->setParts(homeParts.get());
             // Home recomputing shows as another location-grant query.
             return Reader{home, [&] { return count(backend.locationQueries); }};
         }},
        {"modules", [&] {
             auto page = std::make_shared<ModulesPresenter>(ModulesPresenter::Parts{
                 &s, permissions, &fakes->credentials, &fakes->notifications, &fakes->launcher, scheduler.get(),
                 &fakes->random});
             // The Modules page recomputes only while shown.
             page->setShown(true);
             return Reader{page, [&] { return count(backend.locationQueries); }};
         }},
        {"permissions", [&] {
             auto page = std::make_shared<PermissionsPresenter>(PermissionsPresenter::Parts{
                 &s, permissions, defaults.get(), &fakes->notifications, scheduler.get()});
             // The Permissions page refreshes only while visible, and each refresh asks for the
             // accessibility grant.
             page->setPageVisible(true);
             return Reader{page, [&] { return count(backend.accessibilityTests); }};
         }},
        {"editor", [&] {
             // Editor mode begins, so the shade and its mask exist for the trace.
             auto editor = std::make_shared<IslandEditController>(&s, &screens, nullptr);
             editor->setViewModel(model.get());
             editor->begin();
             // Shared, so the width keeps growing from one prepare call to the next.
             auto width = std::make_shared<int>(1512);
             return Reader{editor,
                           [editor] { return QString::number(editor->shade()->mask().boundingRect().x()); },
                           [this, width] {
                               *width += 40;
                               screens.list = {FakeScreenProvider::plain("main", 0, 0, *width, 982, 24)};
                           }};
         }},
    };

    // One change of every option: each writable property, and a wish.
    std::vector<std::pair<QString, std::function<void()>>> changes;
    const QMetaObject *meta = s.metaObject();
    // Starting at propertyOffset takes only AppSettings' own properties, not QObject's inherited
    // ones.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isWritable())
            continue;
        // The property is copied into the lambda, so each change still works after the loop has
        // moved on.
        changes.emplace_back(property.name(), [&s, property] {
            QVariant value = property.read(&s);
            switch (value.typeId()) {
            case QMetaType::Bool: value = !value.toBool(); break;
            case QMetaType::Double: {
                // Up, or down where the number already stands at the top of its range.
                const double was = value.toDouble();
                // A probe write of +3: if the read stays at was, the value is at the top of its
                // range. For example, lipDrop at 28 goes down to 25. Otherwise the probe already
                // made the change, and writing was+3 again is no change.
                property.write(&s, was + 3);
                value = property.read(&s).toDouble() == was ? was - 3 : was + 3;
                break;
            }
            // Appending a character always gives a different string.
            case QMetaType::QString: value = value.toString() + "x"; break;
            case QMetaType::QColor:
                // Red unless the colour is already red, so each write is a change.
                value = value.value<QColor>() == QColor(Qt::red) ? QColor(Qt::blue) : QColor(Qt::red);
                break;
            // A new property type makes the test fail until this switch handles it.
            default: ADD_FAILURE() << property.name();
            }
            ASSERT_TRUE(property.write(&s, value)) << property.name();
        });
    }
    changes.emplace_back("permission wish", [&s, permissions] {
        // Flips the current camera wish, so the call is always a change.
        s.wantsPermission(AppPermission::camera, !permissions->wantKey(AppPermission::camera));
    });
    // Drops the first city, a real change of the list.
    changes.emplace_back("clocks", [&s] { s.setClocks(s.clocks().mid(1)); });

    std::map<QString, QStringList> reacted;
    for (const auto &[name, build] : readers) {
        // make() rebuilds the fakes, so each reader is measured alone on a fresh setup.
        make();
        const Reader reader = build();
        for (const auto &[option, change] : changes) {
            // Drains any reaction left from building or from the last change before the baseline
            // is taken.
            QCoreApplication::processEvents();
            reader.prepare();
            const QString before = reader.trace();
            change();
            QCoreApplication::processEvents(); // the window and the editor follow a turn later
            // A reader counts as reacting only if its trace changed across this option's change.
            if (reader.trace() != before)
                reacted[option] << name;
        }
    }

    // Any option not listed here must reach no reader at all.
    const std::map<QString, QStringList> expected{
        {"disabledModules", {"home", "modules", "window"}},
        {"moduleOrder", {"home", "modules"}},
        {"chromeIconOrder", {"home", "modules"}},
        {"clipboardHideEmpty", {"home"}},
        {"bluetoothHideEmpty", {"home"}},
        {"showSystemHUD", {"island"}},
        {"permission wish", {"home", "island", "modules", "permissions"}},
        {"lipOffsetX", {"editor", "window"}},
        {"expandedOffsetX", {"editor", "window"}},
        {"floatingIsland", {"editor", "window"}},
        {"lipOffsetY", {"window"}},
        {"expandedOffsetY", {"window"}},
        {"lipDrop", {"window"}},
        {"lipCornerRadius", {"window"}},
        {"lipEar", {"window"}},
        {"showDropShadow", {"window"}},
    };
    QStringList got, want;
    for (const auto &[option, change] : changes) {
        got << option + ": " + reacted[option].join(' ');
        // A missing option gives an empty list, so every option produces one line.
        want << option + ": " + (expected.count(option) ? expected.at(option).join(' ') : QString());
    }
    // Comparing the joined lines shows every mismatch in one readable diff.
    EXPECT_EQ(got.join('\n').toStdString(), want.join('\n').toStdString());
}
