/*
 * Runs the Linux desktop backends against services faked on a private D-Bus. The fakes are a
 * NetworkManager whose objects are added through dbusmock's Mock interface, a screen saver whose
 * Inhibit and UnInhibit are added the same way, and logind from dbusmock's template. Each test
 * first checks the backend with no service on the bus, then starts the fake and polls, because
 * replies and property changes arrive asynchronously. NetworkManagerMock::start must run before
 * addObject, since start registers the metatypes that AddObject's empty method list is marshalled
 * with.
 */
#include "dbusmock.h"
#include "platform/linux/linuxnetwork.h"
#include "platform/linux/screensaverinhibitor.h"
#include "services/keepawake.h"
#include "support/patience.h"
#include "support/pavlettest.h"
#include "support/privatebus.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>

namespace {

// One method of a dbusmock object: interface, name, in and out signatures
// and code. Only needed to pass an empty list.
struct MockMethod {
    QString interface, name, in, out;
};
// Writes the four fields as one D-Bus struct of signature (ssss), in field order; the reader below
// must use the same order or the fields land in the wrong members.
QDBusArgument &operator<<(QDBusArgument &arg, const MockMethod &m)
{
    arg.beginStructure();
    arg << m.interface << m.name << m.in << m.out;
    arg.endStructure();
    return arg;
}
const QDBusArgument &operator>>(const QDBusArgument &arg, MockMethod &m)
{
    arg.beginStructure();
    arg >> m.interface >> m.name >> m.in >> m.out;
    arg.endStructure();
    return arg;
}

// Wraps the paths as an array of object paths (ao) inside a QDBusVariant, so AddProperty and
// Properties.Set receive a variant holding object paths rather than strings; an empty list still
// carries the ao type.
QVariant objectPaths(const QStringList &paths)
{
    QList<QDBusObjectPath> list;
    for (const QString &p : paths)
        list.append(QDBusObjectPath(p));
    return QVariant::fromValue(QDBusVariant(QVariant::fromValue(list)));
}

// NetworkManager's objects as a client sees them, built on a generic mock.
class NetworkManagerMock {
public:
    explicit NetworkManagerMock(PrivateBus &bus) : m_bus(bus) {}

    bool start()
    {
        // Both metatypes must be registered before AddObject marshals a QList<MockMethod>, or that
        // argument cannot be sent.
        qDBusRegisterMetaType<MockMethod>();
        qDBusRegisterMetaType<QList<MockMethod>>();
        // The && stops early: the ActiveConnections property is added only if the mock started,
        // and it starts empty so the client finds no connection until the test sets some.
        return m_bus.startMock({Service, ManagerPath, Service}, Service)
            && mock(ManagerPath, "AddProperty", {Service, "ActiveConnections", objectPaths({})});
    }
    bool addObject(const QString &path, const QString &interface, const QVariantMap &props)
    {
        // Each object gets the given properties and no methods; the empty list still has to be
        // typed so it goes out as a(ssss).
        return mock(ManagerPath, "AddObject",
                    {path, interface, props, QVariant::fromValue(QList<MockMethod>{})});
    }
    bool setActiveConnections(const QStringList &paths)
    {
        // Goes through the standard Properties interface rather than Mock; unlike mock(), an error
        // here is not logged, only returned as false.
        const QDBusMessage r = m_bus.call(Service, ManagerPath, "org.freedesktop.DBus.Properties", "Set",
                                          {Service, "ActiveConnections", objectPaths(paths)});
        return r.type() == QDBusMessage::ReplyMessage;
    }

    static inline const QString Service = "org.freedesktop.NetworkManager";
    static inline const QString ManagerPath = "/org/freedesktop/NetworkManager";

private:
    // An error reply is logged with the method name before false is returned, so a failing ASSERT
    // shows why the mock refused.
    bool mock(const QString &path, const QString &method, const QVariantList &args)
    {
        const QDBusMessage r = m_bus.call(Service, path, "org.freedesktop.DBus.Mock", method, args);
        if (r.type() != QDBusMessage::ReplyMessage)
            qWarning() << method << r.errorMessage();
        return r.type() == QDBusMessage::ReplyMessage;
    }
    PrivateBus &m_bus;
};

TEST(NetworkManagerWifiTest, ReadsTheActiveAccessPointsName)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    platform::NetworkManagerWifi wifi(bus.connection(), 0);
    EXPECT_FALSE(wifi.ssid());
    // The predicate never holds, so this just waits 200 ms; a backend that answered late would
    // have reported a name by now, so the check after it shows absence rather than an early look.
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(wifi.ssid()) << "no NetworkManager on the bus";

    NetworkManagerMock nm(bus);
    ASSERT_TRUE(nm.start());
    const QString ap = "/org/freedesktop/NetworkManager/AccessPoint/1";
    ASSERT_TRUE(nm.addObject(ap, "org.freedesktop.NetworkManager.AccessPoint",
                             {{"Ssid", QByteArray("Café Wi-Fi")}, {"Strength", QVariant::fromValue(uchar(80))}}));
    const QString vpn = "/org/freedesktop/NetworkManager/ActiveConnection/1";
    // In NetworkManager's numbering State 1 is activating and 2 is activated: a VPN that is up, a
    // Wi-Fi still joining and a Wi-Fi that has joined, all pointing at the same access point.
    ASSERT_TRUE(nm.addObject(vpn, "org.freedesktop.NetworkManager.Connection.Active",
                             {{"Type", "vpn"}, {"State", 2u}, {"SpecificObject", QVariant::fromValue(QDBusObjectPath(ap))}}));
    const QString joining = "/org/freedesktop/NetworkManager/ActiveConnection/2";
    ASSERT_TRUE(nm.addObject(joining, "org.freedesktop.NetworkManager.Connection.Active",
                             {{"Type", "802-11-wireless"}, {"State", 1u},
                              {"SpecificObject", QVariant::fromValue(QDBusObjectPath(ap))}}));
    const QString joined = "/org/freedesktop/NetworkManager/ActiveConnection/3";
    ASSERT_TRUE(nm.addObject(joined, "org.freedesktop.NetworkManager.Connection.Active",
                             {{"Type", "802-11-wireless"}, {"State", 2u},
                              {"SpecificObject", QVariant::fromValue(QDBusObjectPath(ap))}}));

    // A VPN and a Wi-Fi connection still being set up give no name.
    ASSERT_TRUE(nm.setActiveConnections({vpn, joining}));
    // refresh is called on each poll so this wait does not depend on the backend noticing the
    // change itself; the extra 200 ms then shows that no name turns up later from the VPN or the
    // joining connection.
    EXPECT_TRUE(waitUntil([&] { wifi.refresh(); return !wifi.ssid().has_value(); }, 60000));
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(wifi.ssid());

    ASSERT_TRUE(nm.setActiveConnections({vpn, joining, joined}));
    // No refresh here: the name must come from the backend's own reaction to the property change.
    EXPECT_TRUE(waitUntil([&] { return wifi.ssid() == QString("Café Wi-Fi"); }, 60000));

    ASSERT_TRUE(nm.setActiveConnections({}));
    EXPECT_TRUE(waitUntil([&] { return !wifi.ssid().has_value(); }, 60000));
}

class ScreenSaverTest : public PavletTest {
protected:
    void SetUp() override
    {
        PavletTest::SetUp();
        ASSERT_TRUE(bus.isRunning());
    }
    // inhibitCode is Python that dbusmock runs as the body of Inhibit (in ss, out u); UnInhibit
    // takes the cookie and returns nothing. Both AddMethod calls are made even when the first
    // fails.
    bool startScreenSaver(const QString &inhibitCode)
    {
        if (!bus.startMock({service, path, service}, service))
            return false;
        const QDBusMessage a = bus.call(service, path, "org.freedesktop.DBus.Mock", "AddMethod",
                                        {service, "Inhibit", "ss", "u", inhibitCode});
        const QDBusMessage b = bus.call(service, path, "org.freedesktop.DBus.Mock", "AddMethod",
                                        {service, "UnInhibit", "u", "", ""});
        return a.type() == QDBusMessage::ReplyMessage && b.type() == QDBusMessage::ReplyMessage;
    }

    PrivateBus bus;
    const QString service = "org.freedesktop.ScreenSaver";
    const QString path = "/org/freedesktop/ScreenSaver";
};

TEST_F(ScreenSaverTest, KeepAwakeHoldsAndReleasesTheInhibitCookie)
{
    // Inhibit answers 42, which must become the held cookie and later be passed back to UnInhibit.
    ASSERT_TRUE(startScreenSaver("ret = 42"));
    platform::ScreenSaverInhibitor inhibitor(bus.connection());
    KeepAwake awake(&inhibitor);
    awake.toggle();
    // toggle only sends the request; isOn turns true after the asynchronous reply.
    ASSERT_TRUE(waitUntil([&] { return awake.isOn(); })) << "on once the screen saver answered";
    EXPECT_EQ(awake.assertionID(), 42u);
    auto calls = bus.mockCalls(service, path);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].first, "Inhibit");
    EXPECT_EQ(calls[0].second, (QVariantList{"Pavlet", "Pavlet keep awake"}));

    // Turning off clears the state and the cookie at once, before UnInhibit reaches the mock, so
    // the second recorded call is polled for.
    awake.toggle();
    EXPECT_FALSE(awake.isOn());
    EXPECT_EQ(awake.assertionID(), 0u);
    EXPECT_TRUE(waitUntil([&] {
        calls = bus.mockCalls(service, path);
        return calls.size() == 2;
    }));
    EXPECT_EQ(calls[1].first, "UnInhibit");
    EXPECT_EQ(calls[1].second.value(0).toUInt(), 42u);
}

TEST_F(ScreenSaverTest, AFailedInhibitLeavesKeepAwakeOff)
{
    // No screen saver exists yet, so the first toggle must end in failed rather than wait forever.
    platform::ScreenSaverInhibitor nobody(bus.connection());
    KeepAwake awake(&nobody);
    QSignalSpy changed(&awake, &KeepAwake::isOnChanged);
    awake.toggle();
    EXPECT_TRUE(Patience::until([&] { return awake.failed(); }, 30000)) << "no answer from the bus";
    EXPECT_FALSE(awake.isOn()) << "no screen saver on the bus";

    // Now the service exists but Inhibit raises a D-Bus error; the call is still recorded, and the
    // error must leave keep-awake off.
    ASSERT_TRUE(startScreenSaver("raise dbus.exceptions.DBusException('refused', name='org.example.Refused')"));
    awake.toggle();
    EXPECT_TRUE(waitUntil([&] { return bus.mockCalls(service, path).size() == 1; }));
    EXPECT_TRUE(Patience::until([&] { return awake.failed(); }, 30000)) << "the refusal never came back";
    EXPECT_FALSE(awake.isOn());
    // isOnChanged never fired across both failures, so no passing on state was published.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(awake.assertionID(), 0u);
}

} // namespace

namespace {

// logind's inhibitors as (what, who, why, mode).
QList<QStringList> logindInhibitors(PrivateBus &bus)
{
    QList<QStringList> out;
    const QDBusMessage reply = bus.call("org.freedesktop.login1", "/org/freedesktop/login1",
                                        "org.freedesktop.login1.Manager", "ListInhibitors");
    if (reply.type() != QDBusMessage::ReplyMessage)
        return out;
    // The reply is an array of (what, who, why, mode, uid, pid); an error reply gives an empty
    // list.
    const QDBusArgument arg = reply.arguments().value(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        arg.beginStructure();
        // uid and pid are read even though unused, so the stream stays aligned with the next
        // struct.
        arg >> what >> who >> why >> mode >> uid >> pid;
        arg.endStructure();
        out.append({what, who, why, mode});
    }
    arg.endArray();
    return out;
}

} // namespace

// Without a screen saver service (a plain window manager) the machine is
// kept awake by an idle lock of logind's, held until turned off; with
// neither, keep-awake stays off and says it failed.
TEST_F(ScreenSaverTest, WithoutAScreenSaverLogindsIdleLockKeepsTheMachineAwake)
{
    if (!dbusmockInstalled())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    {
        // Both connections are the same private bus; with neither service on it keep-awake must
        // report failure. The block destroys this pair before logind starts.
        platform::ScreenSaverInhibitor neither(bus.connection(), bus.connection());
        KeepAwake awake(&neither);
        awake.toggle();
        ASSERT_TRUE(waitUntil([&] { return awake.failed(); }, 60000));
        EXPECT_FALSE(awake.isOn());
    }

    ASSERT_TRUE(bus.startTemplate("logind", "org.freedesktop.login1"));
    platform::ScreenSaverInhibitor inhibitor(bus.connection(), bus.connection());
    KeepAwake awake(&inhibitor);
    awake.toggle();
    ASSERT_TRUE(waitUntil([&] { return awake.isOn(); }, 60000));
    EXPECT_FALSE(awake.failed());
    // Exactly one inhibitor: idle, in block mode, with the app's name and reason.
    EXPECT_EQ(logindInhibitors(bus), (QList<QStringList>{{"idle", "Pavlet", "Pavlet keep awake", "block"}}));
    // The lock lasts while it is held, not just for the call.
    QTest::qWait(300);
    EXPECT_EQ(logindInhibitors(bus).size(), 1);

    // Off is reported at once, while logind lists the inhibitor until the release reaches it, so
    // the list is polled.
    awake.toggle();
    EXPECT_FALSE(awake.isOn());
    EXPECT_TRUE(waitUntil([&] { return logindInhibitors(bus).isEmpty(); }, 60000)) << "released with its descriptor";
}
