#include "platform/linux/accessibilitybusfollower.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QtGui/private/dbusconnection_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformintegration.h>

namespace {

const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");
const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// The bridge's own connection to the accessibility bus, by the name Qt
// gives it.
QDBusConnection accessibilityBus()
{
    return QDBusConnection(QStringLiteral("a11y"));
}

// Qt's bridge to the accessibility bus keeps its link to that bus to itself.
// An explicit instantiation may name a private member: this one hands out
// the bridge's pointer to it.
using LinkMember = DBusConnection *QSpiAccessibleBridge::*;
LinkMember linkMember();
template <LinkMember member>
struct ReachLink {
    friend LinkMember linkMember() { return member; }
};
template struct ReachLink<&QSpiAccessibleBridge::dbusConnection>;

// The bridge the platform uses, if it uses one.
QSpiAccessibleBridge *bridge()
{
    QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    auto *accessibility = integration ? dynamic_cast<QObject *>(integration->accessibility()) : nullptr;
    return qobject_cast<QSpiAccessibleBridge *>(accessibility);
}

} // namespace

namespace platform {

AccessibilityBusFollower::AccessibilityBusFollower(QObject *parent) : QObject(parent)
{
    // From whoever sends it: a name's owner would be looked up first, and
    // the change is only taken as a hint.
    QDBusConnection::sessionBus().connect(QString(), busPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                          QStringLiteral("PropertiesChanged"), this,
                                          SLOT(statusChanged(QString, QVariantMap, QStringList)));
    // The switches as they are now, for a later change of one of them.
    QDBusMessage ask = QDBusMessage::createMethodCall(busService, busPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("GetAll"));
    ask << QStringLiteral("org.a11y.Status");
    auto *call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        const QDBusPendingReply<QVariantMap> now = *call;
        if (!now.isError())
            learn(now.value());
    });
    QSpiAccessibleBridge *spi = bridge();
    if (DBusConnection *link = spi ? spi->*linkMember() : nullptr) {
        connect(link, SIGNAL(enabledChanged(bool)), this, SLOT(followRegistry()));
        followRegistry();
    }
}

void AccessibilityBusFollower::followRegistry()
{
    QDBusConnection bus = accessibilityBus();
    if (m_followingRegistry || !bus.isConnected())
        return;
    m_followingRegistry = true;
    auto *watcher = new QDBusServiceWatcher(registryService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &owner) {
        if (owner.isEmpty())
            return;
        // The first registry met is the one the bridge told of the program
        // (or starts by telling it).
        const bool again = !m_registry.isEmpty() && owner != m_registry;
        m_registry = owner;
        QSpiAccessibleBridge *spi = bridge();
        if (!again || !spi || !spi->isActive())
            return;
        // As the bridge does at its start: the program's root, embedded in
        // the registry's desktop.
        QDBusMessage embed = QDBusMessage::createMethodCall(registryService, rootPath,
                                                            QStringLiteral("org.a11y.atspi.Socket"),
                                                            QStringLiteral("Embed"));
        QDBusConnection bus = accessibilityBus();
        QDBusArgument root;
        root.beginStructure();
        root << bus.baseService() << QDBusObjectPath(rootPath);
        root.endStructure();
        embed << QVariant::fromValue(root);
        bus.asyncCall(embed);
    });
    // Who the registry is now, without waiting for the answer.
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ask << registryService;
    auto *call = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        const QDBusPendingReply<QString> owner = *call;
        if (!owner.isError() && m_registry.isEmpty())
            m_registry = owner.value();
    });
}

bool AccessibilityBusFollower::learn(const QVariantMap &changed)
{
    bool learnt = false;
    for (auto [name, on] : {std::pair{QStringLiteral("IsEnabled"), &m_enabled},
                            std::pair{QStringLiteral("ScreenReaderEnabled"), &m_screenReader}}) {
        if (changed.contains(name)) {
            *on = changed.value(name).toBool();
            learnt = true;
        }
    }
    return learnt;
}

void AccessibilityBusFollower::statusChanged(const QString &interface, const QVariantMap &changed,
                                             const QStringList &)
{
    // Kept on whatever the switch says, Qt's bridge is left alone.
    static const bool alwaysOn = qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    if (interface != QLatin1String("org.a11y.Status") || !learn(changed) || alwaysOn)
        return;
    QSpiAccessibleBridge *spi = bridge();
    DBusConnection *link = spi ? spi->*linkMember() : nullptr;
    if (!link)
        return;
    const bool wanted = m_enabled || m_screenReader;
    // Linked already (at start, or through the root window's note of the
    // bus): the bridge only turns on or off.
    if (link->isEnabled() || !wanted) {
        if (spi->isActive() != wanted)
            spi->enabledChanged(wanted);
        return;
    }
    // Else the bus's address first, without waiting for it.
    const QDBusMessage ask = QDBusMessage::createMethodCall(busService, busPath, busService, QStringLiteral("GetAddress"));
    auto *call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        const QDBusPendingReply<QString> address = *call;
        QSpiAccessibleBridge *spi = bridge();
        DBusConnection *link = spi ? spi->*linkMember() : nullptr;
        if (!link || address.isError() || address.value().isEmpty() || !(m_enabled || m_screenReader))
            return;
        QMetaObject::invokeMethod(link, "connectA11yBus", Q_ARG(QString, address.value()));
        if (!spi->isActive())
            spi->enabledChanged(true);
    });
}

} // namespace platform
