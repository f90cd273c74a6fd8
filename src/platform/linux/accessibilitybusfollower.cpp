#include "platform/linux/accessibilitybusfollower.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QAccessible>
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

const QString accessiblePath = QStringLiteral("/org/a11y/atspi/accessible");

// Stands in front of the bridge's answers on the bus, for what screen
// readers ask of a text field that the bridge gets wrong:
// - the line, word or character at the caret (the Text interface's
//   GetStringAtOffset), which the bridge does not know;
// - the run of text an offset's attributes hold for (GetAttributeRun,
//   GetAttributes): for a plain field the bridge gives an empty run at each
//   offset, and a reader building the caret's line from its runs reads the
//   line as empty.
// A field would be read by its name alone, never by what is written in it.
// These are answered here from the field's own text; every other question
// goes on to the bridge.
class TextAnswers : public QDBusVirtualObject
{
public:
    TextAnswers(QDBusVirtualObject *bridge, QObject *parent) : QDBusVirtualObject(parent), m_bridge(bridge) {}
    QString introspect(const QString &path) const override { return m_bridge->introspect(path); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString member = message.member();
        const bool string = member == QLatin1String("GetStringAtOffset");
        const bool run = member == QLatin1String("GetAttributeRun") || member == QLatin1String("GetAttributes");
        const QList<QVariant> args = message.arguments();
        QAccessibleTextInterface *text = nullptr;
        if ((string || run) && message.interface() == QLatin1String("org.a11y.atspi.Text") && !args.isEmpty()) {
            bool numbered = false;
            const auto id = QAccessible::Id(message.path().section(u'/', -1).toUInt(&numbered));
            if (QAccessibleInterface *object = numbered ? QAccessible::accessibleInterface(id) : nullptr)
                text = object->isValid() ? object->textInterface() : nullptr;
        }
        const int offset = text ? args.at(0).toInt() : 0;
        if (text && string && args.size() == 2)
            return connection.send(message.createReply(stringAt(text, offset, args.at(1).toUInt())));
        if (text && run) {
            int start = 0, end = 0;
            // Attributes the bridge reads whole runs of are left to it.
            if (text->attributes(offset, &start, &end).isEmpty() && end <= start) {
                const QVariant none = QVariant::fromValue(QMap<QString, QString>{});
                return connection.send(message.createReply({none, 0, text->characterCount()}));
            }
        }
        return m_bridge->handleMessage(message, connection);
    }

private:
    // The text of that granularity at the offset, and where it starts and
    // ends.
    static QList<QVariant> stringAt(QAccessibleTextInterface *text, int offset, uint granularity)
    {
        // The granularities in the reader's order: character, word,
        // sentence, line, paragraph.
        static constexpr QAccessible::TextBoundaryType boundaries[] = {
            QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
            QAccessible::LineBoundary, QAccessible::ParagraphBoundary};
        int start = offset, end = offset;
        QString found;
        if (granularity < std::size(boundaries) && offset >= 0 && offset <= text->characterCount())
            found = text->textAtOffset(offset, boundaries[granularity], &start, &end);
        if (start < 0 || end < start)
            start = end = offset;
        return {found, start, end};
    }

    QDBusVirtualObject *m_bridge;
};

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

void AccessibilityBusFollower::answerText()
{
    // The bridge makes its answers once it is first on: they are stood in
    // front of once, for as long as the bridge lives (a follower made again
    // finds them there).
    QDBusConnection bus = accessibilityBus();
    auto *answers = qobject_cast<QDBusVirtualObject *>(bus.objectRegisteredAt(accessiblePath));
    QSpiAccessibleBridge *spi = bridge();
    if (!answers || !spi || dynamic_cast<TextAnswers *>(answers) || !bus.isConnected())
        return;
    qDBusRegisterMetaType<QMap<QString, QString>>();
    auto *front = new TextAnswers(answers, spi);
    bus.unregisterObject(accessiblePath);
    if (!bus.registerVirtualObject(accessiblePath, front, QDBusConnection::SubPath)) {
        bus.registerVirtualObject(accessiblePath, answers, QDBusConnection::SubPath);
        delete front;
    }
}

void AccessibilityBusFollower::followRegistry()
{
    answerText();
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
        answerText();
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
        answerText();
    });
}

} // namespace platform
