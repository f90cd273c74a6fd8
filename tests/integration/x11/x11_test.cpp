#include "fakes/fakeaudiooutput.h"
#include "fakes/fakebacklight.h"
#include "platform/linux/x11idletime.h"
#include "platform/linux/x11mediakeys.h"
#include "services/systemhudmonitor.h"
#include "support/pavlettest.h"

#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

class X11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X display";
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
    }
    static void xdotool(const QStringList &args)
    {
        ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString();
    }
    static void settle(int ms) { waitUntil([] { return false; }, ms); }
};

platform::CapturedKey media(int type, bool down, bool autoRepeat = false)
{
    return {platform::CapturedKey::Kind::MediaKey, type, down, autoRepeat};
}

std::string describe(const QList<platform::CapturedKey> &keys)
{
    std::string text;
    for (const platform::CapturedKey &k : keys)
        text += std::to_string(k.code) + (k.down ? (k.autoRepeat ? "r " : "v ") : "^ ");
    return text;
}

// Another X client holding one key, as a desktop would.
class KeyHolder {
public:
    explicit KeyHolder(xcb_keysym_t keysym)
    {
        int screen = 0;
        m_conn = xcb_connect(nullptr, &screen);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        xcb_key_symbols_t *syms = xcb_key_symbols_alloc(m_conn);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(syms, keysym);
        m_keycode = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(syms);
        xcb_generic_error_t *error = xcb_request_check(
            m_conn, xcb_grab_key_checked(m_conn, 1, m_root, 0, m_keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        m_held = error == nullptr;
        std::free(error);
    }
    ~KeyHolder() { xcb_disconnect(m_conn); }
    bool held() const { return m_held; }

private:
    xcb_connection_t *m_conn;
    xcb_window_t m_root;
    xcb_keycode_t m_keycode;
    bool m_held = false;
};

// One test for everything that grabs keys: tests run side by side, and two
// of them grabbing the same keys on one display would refuse each other.
TEST_F(X11Test, MediaKeysReachTheMonitorThroughGrabs)
{
    platform::X11MediaKeys keys;
    ASSERT_TRUE(keys.isAvailable());
    QList<platform::CapturedKey> seen;
    ASSERT_TRUE(keys.installTap([&](const platform::CapturedKey &k) {
        seen << k;
        return true;
    }));

    // The first synthetic key on a freshly started, busy display server has
    // been seen to go missing in CI; what is tested is that grabbed keys
    // arrive, so give the first one a few chances.
    for (int attempt = 0; attempt < 3 && seen.isEmpty(); ++attempt) {
        xdotool({"key", "XF86AudioRaiseVolume"});
        waitUntil([&] { return seen.size() >= 2; }, 2000);
    }
    ASSERT_GE(seen.size(), 2) << describe(seen);
    EXPECT_EQ(seen, (QList<platform::CapturedKey>{media(0, true), media(0, false)})) << describe(seen);

    // Num Lock on: the grab still catches the key.
    seen.clear();
    xdotool({"key", "Num_Lock"});
    xdotool({"key", "XF86MonBrightnessDown"});
    xdotool({"key", "Num_Lock"});
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen, (QList<platform::CapturedKey>{media(3, true), media(3, false)})) << describe(seen);

    // A held key: one real press, the rest flagged as the system's repeats.
    seen.clear();
    xdotool({"keydown", "XF86AudioMute"});
    settle(900);
    xdotool({"keyup", "XF86AudioMute"});
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty() && !seen.last().down; }));
    int firstPresses = 0;
    for (const platform::CapturedKey &k : seen)
        firstPresses += k.down && !k.autoRepeat;
    EXPECT_EQ(seen.first(), media(7, true)) << describe(seen);
    EXPECT_EQ(firstPresses, 1) << describe(seen);
    EXPECT_GT(seen.size(), 2) << describe(seen); // the display repeats held keys

    keys.removeTap();
    seen.clear();
    xdotool({"key", "XF86AudioRaiseVolume"});
    settle(200);
    EXPECT_TRUE(seen.isEmpty()) << describe(seen);

    // A key held by another program makes the capture unavailable, all of it.
    {
        KeyHolder desktop(0x1008FF12); // XF86AudioMute
        ASSERT_TRUE(desktop.held());
        EXPECT_FALSE(keys.installTap([](const platform::CapturedKey &) { return true; }));
        xdotool({"key", "XF86AudioRaiseVolume"});
        settle(200);
        EXPECT_TRUE(seen.isEmpty()) << describe(seen);
    }

    // Once it lets go, the monitor's retry gets the keys.
    {
        std::optional<KeyHolder> desktop(std::in_place, 0x1008FF12);
        ASSERT_TRUE(desktop->held());
        FakeAudioOutput audio;
        FakeBacklight backlight;
        SystemClock clock;
        QtScheduler scheduler;
        SystemHUDMonitor monitor(&keys, &audio, &backlight, &clock, &scheduler);
        std::vector<SystemHUDPulse> pulses;
        QObject::connect(&monitor, &SystemHUDMonitor::pulsed, [&](const SystemHUDPulse &p) { pulses.push_back(p); });
        monitor.start();
        EXPECT_FALSE(monitor.hasEventTap());
        desktop.reset();
        ASSERT_TRUE(waitUntil([&] { return monitor.hasEventTap(); }, 60000));

        xdotool({"key", "XF86AudioRaiseVolume"});
        ASSERT_TRUE(waitUntil([&] { return !pulses.empty(); }));
        EXPECT_EQ(pulses.size(), 1u);
        EXPECT_EQ(pulses.front(), (SystemHUDPulse{SystemHUDKind::volume, 0.5625, false}));

        // Holding mute toggles it once; holding volume down keeps stepping.
        settle(100); // past the debounce
        xdotool({"keydown", "XF86AudioMute"});
        settle(900);
        xdotool({"keyup", "XF86AudioMute"});
        xdotool({"keydown", "XF86AudioLowerVolume"});
        settle(900);
        xdotool({"keyup", "XF86AudioLowerVolume"});
        settle(100);
        EXPECT_EQ(audio.muteWrites, 1) << "volume writes " << audio.volumeWrites;
        EXPECT_TRUE(audio.devices["speakers"].muted);
        EXPECT_GT(audio.volumeWrites, 2);
        monitor.stop();
    }
}

TEST_F(X11Test, IdleTimeFromTheScreenSaverExtension)
{
    platform::X11IdleTime idle;
    ASSERT_TRUE(idle.isAvailable());
    xdotool({"mousemove", "10", "10"});
    xdotool({"mousemove", "20", "20"});
    const std::optional<double> seconds = idle.secondsSinceLastInput();
    ASSERT_TRUE(seconds.has_value());
    EXPECT_LT(*seconds, 2.0);
    EXPECT_GE(*seconds, 0.0);
}

// The reader's own connection (the program does not run on X itself) to a
// server that then goes away: it stops watching the dead socket.
TEST(X11ServerGoneTest, MediaKeyReaderStopsWhenItsServerGoesAway)
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    QProcess xvfb;
    xvfb.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
    ASSERT_TRUE(xvfb.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return xvfb.canReadLine(); }, 60000)) << "Xvfb gave no display";
    const QByteArray display = ":" + xvfb.readLine().trimmed();

    const QByteArray previous = qgetenv("DISPLAY");
    qputenv("DISPLAY", display);
    auto keys = std::make_unique<platform::X11MediaKeys>();
    qputenv("DISPLAY", previous);
    ASSERT_TRUE(keys->isAvailable());
    ASSERT_TRUE(keys->installTap([](const platform::CapturedKey &) { return true; }));
    const QPointer<QSocketNotifier> notifier = keys->findChild<QSocketNotifier *>();
    ASSERT_TRUE(notifier);

    xvfb.kill();
    ASSERT_TRUE(xvfb.waitForFinished());
    EXPECT_TRUE(waitUntil([&] { return !notifier || !notifier->isEnabled(); }, 60000));
    EXPECT_FALSE(keys->isAvailable());
    EXPECT_FALSE(keys->installTap([](const platform::CapturedKey &) { return true; }));
    keys.reset(); // gives nothing back to a server that is gone, and does not crash
}

} // namespace
