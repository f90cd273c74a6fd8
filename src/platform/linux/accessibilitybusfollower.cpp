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
#include <QHash>
#include <QMetaMethod>
#include <QAccessible>
#include <algorithm>
#include <optional>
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

// A field's text as a reader is given it (a password field's dots), and
// where its pieces start and end, worked out from the text itself. Qt's
// own textAtOffset and its neighbours are never asked: they walk the text
// with a boundary finder that, in text starting with anything but a letter
// or a digit (dots, a space, a "~"), steps off its start and never stops.
// Every offset outside the text gets an empty piece where the text ends.
class FieldText
{
public:
    // What a reader cuts the text into: characters, words, sentences, lines
    // (as the field shows them, wrapped) or paragraphs (between breaks). A
    // piece runs from where one starts to where the next starts or, for a
    // reader asking by ends, from where one ends to where the next ends.
    enum Piece { character, word, sentence, line, paragraph };
    struct Span {
        int start;
        int end;
    };

    FieldText(QAccessibleInterface *field, QAccessibleTextInterface *text)
        : m_field(field), m_text(text), m_all(text->text(0, text->characterCount()))
    {
        // A document gives its breaks as paragraph separators.
        m_all.replace(QChar::ParagraphSeparator, u'\n');
    }
    int size() const { return int(m_all.size()); }
    QString of(Span span) const { return m_all.mid(span.start, span.end - span.start); }
    int clamped(int offset) const { return std::clamp(offset, 0, size()); }

    Span at(int offset, Piece piece, bool ends) const
    {
        if (offset < 0 || offset > size())
            return {clamped(offset), clamped(offset)};
        // The caret after the text is on its last piece; there is no
        // character there.
        int start = piece != character && offset == size() && offset > 0 ? offset - 1 : offset;
        while (start > 0 && !cut(start, piece, ends))
            --start;
        return {start, next(start, piece, ends)};
    }
    Span before(int offset, Piece piece, bool ends) const
    {
        const Span here = at(offset, piece, ends);
        if (offset < 0 || offset > size() || here.start == 0)
            return {here.start, here.start};
        int start = here.start - 1;
        while (start > 0 && !cut(start, piece, ends))
            --start;
        return {start, here.start};
    }
    Span after(int offset, Piece piece, bool ends) const
    {
        const Span here = at(offset, piece, ends);
        if (offset < 0 || offset > size() || here.end >= size())
            return {here.end, here.end};
        return {here.end, next(here.end, piece, ends)};
    }
    // The character at the offset, or 0 outside the text.
    uint characterAt(int offset) const
    {
        if (offset < 0 || offset >= size())
            return 0;
        const QChar c = m_all.at(offset);
        if (c.isHighSurrogate() && offset + 1 < size() && m_all.at(offset + 1).isLowSurrogate())
            return QChar::surrogateToUcs4(c, m_all.at(offset + 1));
        return c.unicode();
    }

private:
    int next(int start, Piece piece, bool ends) const
    {
        int end = std::min(start + 1, size());
        while (end < size() && !cut(end, piece, ends))
            ++end;
        return end;
    }
    static bool breaks(QChar c) { return c == u'\n' || c == QChar::LineSeparator; }
    static bool inWord(QChar c) { return c.isLetterOrNumber() || c.isMark() || c == u'_'; }
    static bool closes(QChar c) { return c == u'.' || c == u'!' || c == u'?' || c == QChar(0x2026); }
    // Whether a piece starts (or ends) between the character before `at`
    // and the one at it.
    bool cut(int at, Piece piece, bool byEnds) const
    {
        const QChar before = m_all.at(at - 1), here = m_all.at(at);
        switch (piece) {
        case character:
            return !(here.isLowSurrogate() && before.isHighSurrogate()) && !here.isMark();
        case word:
            return byEnds ? inWord(before) && !inWord(here) : inWord(here) && !inWord(before);
        case sentence:
            if (byEnds)
                return breaks(here) || (closes(before) && !closes(here) && here.isSpace());
            return !here.isSpace() && (breaks(before) || (before.isSpace() && endsSentence(at - 1)));
        case line:
            return (byEnds ? breaks(here) : breaks(before)) || wrapsAt(at);
        case paragraph:
            return byEnds ? breaks(here) : breaks(before);
        }
        return true;
    }
    // Whether the spaces before `at` follow a sentence's end.
    bool endsSentence(int at) const
    {
        while (at > 0 && m_all.at(at).isSpace() && !breaks(m_all.at(at)))
            --at;
        return closes(m_all.at(at)) || breaks(m_all.at(at));
    }
    // Whether the field shows the character at `at` on the line below the
    // one before it, its line wrapped.
    bool wrapsAt(int at) const
    {
        if (breaks(m_all.at(at - 1)) || oneLine())
            return false;
        const QRectF before = place(at - 1), here = place(at);
        return before.height() > 0 && here.height() > 0 && here.top() > before.center().y();
    }
    // Whether the field shows its text on one line: its first and last
    // characters side by side.
    bool oneLine() const
    {
        if (m_oneLine < 0)
            m_oneLine = size() < 2 || qFuzzyCompare(place(0).top() + 1, place(size() - 1).top() + 1) ? 1 : 0;
        return m_oneLine == 1;
    }
    // Where the field draws the character at `at`, as the field itself says
    // (a document's interface gives no place of a character).
    QRectF place(int at) const
    {
        if (const auto known = m_places.constFind(at); known != m_places.cend())
            return *known;
        QObject *item = m_field->object();
        if (!m_placing.isValid() && item)
            m_placing = item->metaObject()->method(item->metaObject()->indexOfMethod("positionToRectangle(int)"));
        QRectF r;
        if (!m_placing.isValid() || !m_placing.invoke(item, Qt::DirectConnection, Q_RETURN_ARG(QRectF, r), Q_ARG(int, at)))
            r = m_text->characterRect(at);
        m_places.insert(at, r);
        return r;
    }

    QAccessibleInterface *m_field;
    QAccessibleTextInterface *m_text;
    QString m_all;
    mutable int m_oneLine = -1;
    mutable QMetaMethod m_placing;
    mutable QHash<int, QRectF> m_places;
};

// Stands in front of the bridge's answers on the bus, for what screen
// readers ask of a text field:
// - the pieces of its text (the line, word or character at, before or after
//   an offset; the text between two offsets; the character at one), which
//   the bridge either does not know or reaches through Qt's looping helpers;
// - the run of text an offset's attributes hold for (GetAttributeRun,
//   GetAttributes): for a plain field the bridge gives an empty run at each
//   offset, and a reader building the caret's line from its runs reads the
//   line as empty;
// - offsets a reader moves the caret or a selection to, or asks the place
//   of, are kept within the text before the bridge has them.
// These are answered here from the field's text as it is at the question;
// every other question goes on to the bridge.
class TextAnswers : public QDBusVirtualObject
{
public:
    TextAnswers(QDBusVirtualObject *bridge, QObject *parent) : QDBusVirtualObject(parent), m_bridge(bridge) {}
    QString introspect(const QString &path) const override { return m_bridge->introspect(path); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QAccessibleInterface *field = nullptr;
        if (message.interface() == QLatin1String("org.a11y.atspi.Text")) {
            bool numbered = false;
            const auto id = QAccessible::Id(message.path().section(u'/', -1).toUInt(&numbered));
            field = numbered ? QAccessible::accessibleInterface(id) : nullptr;
        }
        QAccessibleTextInterface *text = field && field->isValid() ? field->textInterface() : nullptr;
        QDBusMessage asked = message;
        if (text) {
            if (const std::optional<QList<QVariant>> reply = answer(field, text, asked))
                return connection.send(message.createReply(*reply));
        }
        return m_bridge->handleMessage(asked, connection);
    }

private:
    // The answer, or none for the bridge to give (to the message as kept).
    static std::optional<QList<QVariant>> answer(QAccessibleInterface *field, QAccessibleTextInterface *text,
                                                 QDBusMessage &message)
    {
        const QString member = message.member();
        QList<QVariant> args = message.arguments();
        const int offset = args.value(0).toInt();
        const auto is = [&member](const char *name) { return member == QLatin1String(name); };
        if (args.size() == 2 && (is("GetStringAtOffset") || is("GetTextAtOffset") || is("GetTextBeforeOffset")
                                 || is("GetTextAfterOffset"))) {
            const FieldText all(field, text);
            const uint kind = args.at(1).toUInt();
            auto piece = FieldText::Piece(kind);
            bool ends = false;
            // The older questions name a boundary: a character, or the
            // start or end of a word, a sentence or a line.
            if (!is("GetStringAtOffset")) {
                piece = kind == 0 ? FieldText::character : kind <= 2 ? FieldText::word
                                                           : kind <= 4 ? FieldText::sentence : FieldText::line;
                ends = kind > 0 && kind % 2 == 0;
            }
            if (kind > (is("GetStringAtOffset") ? 4u : 6u))
                return QList<QVariant>{QString(), all.clamped(offset), all.clamped(offset)};
            const FieldText::Span span = is("GetTextBeforeOffset") ? all.before(offset, piece, ends)
                                         : is("GetTextAfterOffset") ? all.after(offset, piece, ends)
                                                                    : all.at(offset, piece, ends);
            return QList<QVariant>{all.of(span), span.start, span.end};
        }
        if (is("GetCharacterAtOffset") && args.size() == 1)
            return QList<QVariant>{int(FieldText(field, text).characterAt(offset))};
        if (is("GetText") && args.size() == 2) {
            const FieldText all(field, text);
            const int end = args.at(1).toInt() < 0 ? all.size() : all.clamped(args.at(1).toInt());
            const int start = std::min(all.clamped(offset), end);
            return QList<QVariant>{all.of({start, end})};
        }
        const int count = text->characterCount();
        if (is("GetAttributeRun") || is("GetAttributes") || is("GetAttributeValue")) {
            if (offset < 0 || offset > count) {
                if (is("GetAttributeValue"))
                    return QList<QVariant>{QString()};
                const int at = std::clamp(offset, 0, count);
                return QList<QVariant>{QVariant::fromValue(QMap<QString, QString>{}), at, at};
            }
            int start = 0, end = 0;
            // Attributes the bridge reads whole runs of are left to it.
            if (!is("GetAttributeValue") && text->attributes(offset, &start, &end).isEmpty() && end <= start)
                return QList<QVariant>{QVariant::fromValue(QMap<QString, QString>{}), 0, count};
            return std::nullopt;
        }
        // The offsets among the arguments, kept within the text (an end of
        // -1 is the text's end) for the bridge's answer.
        int first = -1, last = -1;
        if (is("SetCaretOffset") || is("GetCharacterExtents"))
            first = last = 0;
        else if (is("SetSelection"))
            first = 1, last = 2;
        else if (is("AddSelection") || is("GetRangeExtents") || is("ScrollSubstringTo")
                 || is("ScrollSubstringToPoint"))
            first = 0, last = 1;
        for (int i = first; i >= 0 && i <= last && i < args.size(); ++i)
            args[i] = args.at(i).toInt() == -1 && i == last && i > first ? count : std::clamp(args.at(i).toInt(), 0, count);
        if (first >= 0)
            message.setArguments(args);
        return std::nullopt;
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
