/*
 * Checks platform::SysfsBacklight against a fake sysfs backlight tree in a temporary directory,
 * where each device is a folder holding type, max_brightness and brightness files. Brightness is
 * read as a fraction of the maximum, so 250 of 1000 reads as 0.25. Tests without a bus hand it a
 * connection to a socket that does not exist, so it reads and writes the files itself. The logind
 * tests start a python-dbusmock login1 session on a private bus and script its SetBrightness
 * method to accept or refuse.
 */
#include "dbusmock.h"
#include "platform/linux/sysfsbacklight.h"
#include "support/pavlettest.h"
#include "support/privatebus.h"

#include <QDBusArgument>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

class BacklightTest : public ::testing::Test {
protected:
    // Writes the three files each device folder holds, every value ending in a newline.
    void addDevice(const QString &name, const QByteArray &type, qint64 max, qint64 value)
    {
        const QString dir = root() + "/" + name;
        QDir().mkpath(dir);
        write(dir + "/type", type + "\n");
        write(dir + "/max_brightness", QByteArray::number(max) + "\n");
        write(dir + "/brightness", QByteArray::number(value) + "\n");
    }
    // The ASSERT ends only this helper; the calling test goes on.
    static void write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray fileValue(const QString &name)
    {
        QFile f(root() + "/" + name + "/brightness");
        // Empty when the file cannot be read; otherwise the value without its trailing newline.
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
    }
    QString root() const { return tmp.filePath("backlight"); }
    // A named connection to a socket path that does not exist, so the backlight has no working bus
    // and must use the file directly.
    static QDBusConnection noBus() { return QDBusConnection::connectToBus("unix:path=/nonexistent", "no-bus"); }

    QTemporaryDir tmp;
};

TEST_F(BacklightTest, ReadsThePreferredDevice)
{
    // With no device under root there is nothing to read or set.
    platform::SysfsBacklight none(noBus(), root());
    EXPECT_EQ(none.brightness(), std::nullopt);
    EXPECT_FALSE(none.setBrightness(0.5));

    addDevice("broken", "firmware", 0, 0); // no range: not a device
    addDevice("intel_backlight", "raw", 1000, 250);
    platform::SysfsBacklight raw(noBus(), root());
    EXPECT_EQ(raw.device(), "intel_backlight");
    EXPECT_DOUBLE_EQ(*raw.brightness(), 0.25);

    // The firmware device is chosen over the raw one, even though it was added later.
    addDevice("acpi_video0", "firmware", 15, 15);
    platform::SysfsBacklight preferred(noBus(), root());
    EXPECT_EQ(preferred.device(), "acpi_video0");
    EXPECT_DOUBLE_EQ(*preferred.brightness(), 1.0);
    // Reads are clamped to the range, so 99 over a maximum of 15 gives 1.0; unparsable text gives
    // no value at all.
    write(root() + "/acpi_video0/brightness", "99\n"); // out of range
    EXPECT_DOUBLE_EQ(*preferred.brightness(), 1.0);
    write(root() + "/acpi_video0/brightness", "garbage");
    EXPECT_EQ(preferred.brightness(), std::nullopt);
}

TEST_F(BacklightTest, WritesDirectlyWithoutABus)
{
    addDevice("intel_backlight", "raw", 1000, 250);
    platform::SysfsBacklight backlight(noBus(), root());
    // 0.5625 of 1000 is 562.5, written as 563, so the value is rounded; 1.7 is clamped to the
    // maximum of 1000.
    ASSERT_TRUE(backlight.setBrightness(0.5625));
    EXPECT_EQ(fileValue("intel_backlight"), "563");
    ASSERT_TRUE(backlight.setBrightness(1.7));
    EXPECT_EQ(fileValue("intel_backlight"), "1000");
}

class LogindBacklightTest : public BacklightTest {
protected:
    void SetUp() override
    {
        if (!dbusmockInstalled())
            GTEST_SKIP() << "python3-dbusmock is not installed";
        ASSERT_TRUE(bus.isRunning());
        // The mock serves login1 with the Session interface at the auto session path.
        ASSERT_TRUE(bus.startMock({"org.freedesktop.login1", session, "org.freedesktop.login1.Session"},
                                  "org.freedesktop.login1"));
        // Every logind test starts from the same raw device at 250 of 1000.
        addDevice("intel_backlight", "raw", 1000, 250);
    }
    // Adds SetBrightness with signature ssu and no return value; code is the Python body the mock
    // runs on each call, empty to simply accept.
    void addSetBrightness(const QString &code)
    {
        const QDBusMessage reply = bus.call("org.freedesktop.login1", session, "org.freedesktop.DBus.Mock",
                                            "AddMethod",
                                            {"org.freedesktop.login1.Session", "SetBrightness", "ssu", "", code});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    const QString session = "/org/freedesktop/login1/session/auto";
    PrivateBus bus;
};

TEST_F(LogindBacklightTest, WritesThroughLogind)
{
    // This logind accepts the value and leaves the file alone, so the file
    // shows that nothing was written past it.
    addSetBrightness("");
    platform::SysfsBacklight backlight(bus.connection(), root());
    QSignalSpy written(&backlight, &platform::SysfsBacklight::written);
    ASSERT_TRUE(backlight.setBrightness(0.5));
    EXPECT_DOUBLE_EQ(*backlight.brightness(), 0.5); // reads back while logind works
    // written carries whether the write succeeded; the long wait allows for slow machines.
    ASSERT_TRUE(written.wait(60000));
    EXPECT_TRUE(written.first().first().toBool());
    EXPECT_EQ(fileValue("intel_backlight"), "250");

    const QList<QVariantList> calls = bus.mockCalls("org.freedesktop.login1", session, "SetBrightness");
    ASSERT_EQ(calls.size(), 1);
    const QVariantList args = calls.first();
    // The arguments are the subsystem, the device name and the raw value, 0.5 of 1000.
    EXPECT_EQ(args, (QVariantList{"backlight", "intel_backlight", 500u}));
}

TEST_F(LogindBacklightTest, FallsBackToTheFileWhenLogindRefuses)
{
    // This SetBrightness raises a no-session error, so the backlight must write the file itself
    // and still report success.
    addSetBrightness("raise dbus.exceptions.DBusException('no session', name='org.freedesktop.login1.NoSessionForPID')");
    platform::SysfsBacklight backlight(bus.connection(), root());
    QSignalSpy written(&backlight, &platform::SysfsBacklight::written);
    ASSERT_TRUE(backlight.setBrightness(0.75));
    ASSERT_TRUE(written.wait(60000));
    EXPECT_TRUE(written.first().first().toBool());
    EXPECT_EQ(fileValue("intel_backlight"), "750");
    EXPECT_DOUBLE_EQ(*backlight.brightness(), 0.75);
}

} // namespace
