#include "journey.h"

#include "app/appdelegate.h"
#include "app/compositionroot.h"
#include "core/userdefaults.h"
#include "island/notchviewmodel.h"
#include "media/voicememoengine.h"
#include "notch/notchpanel.h"
#include "notch/notchwindowcontroller.h"
#include "support/itemtree.h"
#include "support/patience.h"
#include "support/pulseserver.h"
#include "support/screenshots.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Creates the folders under the given home and points HOME and the three XDG variables at them, so
// the application's settings, data and cache all land inside this journey's folder.
void setFolderEnvironment(const QString &home)
{
    const QStringList folders = {"config", "data", "cache", "Downloads", "Documents"};
    for (const QString &f : folders)
        QDir(home).mkpath(f);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/cache").toUtf8());
}

using ItemTree::effectiveOpacity;
using ItemTree::sceneRect;

// Depth-first, parent before children, so the first match is the outermost or earliest item in
// tree order; a null root yields nothing.
void collect(QQuickItem *item, const std::function<bool(QQuickItem *)> &match, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (match(item))
        out << item;
    for (QQuickItem *child : item->childItems())
        collect(child, match, out);
}

// A QML type by its name ("EditableModule"), a C++ one by its class or a
// base ("QQuickText" finds the program's own text types too).
bool isType(const QQuickItem *item, const char *type)
{
    // QML types get generated class names that begin with their QML name, hence the prefix test;
    // the prefix also lets "QQuickText" match class names such as QQuickTextArea.
    return QByteArray(item->metaObject()->className()).startsWith(type) || item->inherits(type);
}

QString frameText(NotchPanel *panel)
{
    // With no panel the text reads "0,0 0x0".
    const QRectF f = panel ? panel->islandFrameOnScreen() : QRectF();
    return QStringLiteral("%1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
}

QString describe(const QQuickItem *item)
{
    // Modules are named by their moduleId property; any other item falls back to its C++ class
    // name.
    const QString id = item->property("moduleId").toString();
    return id.isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : id;
}

} // namespace

namespace {

// On a failed start no modules are loaded and false comes back; otherwise a null source named
// "mic" is added and made the default capture device.
bool startJourneySoundServer(PulseServer &s)
{
    if (!s.start())
        return false;
    // A silent microphone beside the null speakers.
    s.pactl({"load-module", "module-null-source", "source_name=mic"});
    s.pactl({"set-default-source", "mic"});
    return true;
}

// One server for the whole test program, built on the first call; a start that fails is not
// retried here, and journeySoundServer reports it by its empty address.
PulseServer &journeyServer()
{
    static PulseServer *server = [] {
        auto *s = new PulseServer;
        startJourneySoundServer(*s);
        // Stopped with the application, while its event loop's machinery
        // still stands: the server must not outlive the run.
        qAddPostRoutine([] { delete server; server = nullptr; });
        return s;
    }();
    return *server;
}

} // namespace

// Empty when the server is not running, in which case Journey leaves PULSE_SERVER as it was.
QString journeySoundServer()
{
    PulseServer &server = journeyServer();
    return server.isRunning() ? server.address() : QString();
}

// Whether stopped or killed, the server comes back through startJourneySoundServer, so the silent
// microphone is loaded and made default again on the new instance.
bool restartJourneySoundServer(bool kill)
{
    PulseServer &server = journeyServer();
    if (kill)
        server.kill();
    else
        server.stop();
    return startJourneySoundServer(server);
}

QString Journey::journeyName()
{
    // Gives "Suite.Test" inside a running test, or "journey" when no test is current; screenshot
    // names start with it.
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QString::fromLatin1(info->test_suite_name()) + "." + info->name() : QStringLiteral("journey");
}

// PULSE_SERVER is set before any application object exists, so the sound code the root builds
// later connects to the journey's server; the old HOME is kept for the destructor.
Journey::Journey(const Setup &setup)
    : m_setup(setup)
{
    const QString sound = journeySoundServer();
    if (!sound.isEmpty())
        qputenv("PULSE_SERVER", sound.toUtf8());
    m_oldHome = qgetenv("HOME");
    setFolderEnvironment(m_home.path());
    m_web.listen();
}

// The root is shut down before it is destroyed, and HOME goes back to its old value only once the
// application is gone.
Journey::~Journey()
{
    if (m_root) {
        m_root->shutdown();
        m_root.reset();
    }
    XInput::pause(50);
    qputenv("HOME", m_oldHome);
}

// The settings block is scoped so its UserDefaults is flushed and destroyed before the
// CompositionRoot reads the same settings.
bool Journey::start()
{
    {
        UserDefaults defaults;
        if (!m_setup.firstRun)
            defaults.setBool(QStringLiteral("permissionsSetupCompleted"), true);
        if (m_setup.everyModule)
            defaults.setString(QStringLiteral("disabledModules"), QString());
        if (m_setup.prepare)
            m_setup.prepare(defaults);
        // A module list of the journey's own: the first start's passes that
        // put modules in the library have run already.
        if (defaults.contains(QStringLiteral("disabledModules"))) {
            for (const char *pass : {"pavlet.optInModules.v1", "pavlet.libraryModules.v1", "pavlet.shippedGames.v1"})
                defaults.setBool(QString::fromLatin1(pass), true);
        }
        defaults.flush();
    }
    CompositionRoot::Options options;
    options.replacements.camera = &m_camera;
    options.replacements.faceDetector = &m_faces;
    options.replacements.mediaPlayers = &m_players;
    options.replacements.mediaKeySender = &m_keySender;
    if (!m_setup.realKeyring)
        options.replacements.secrets = &m_secrets;
    // Camera access is reported as authorized, so camera features start without a permission
    // prompt.
    m_permissions.camera = platform::IPermissionBackend::CaptureAccess::Authorized;
    options.replacements.permissions = &m_permissions;
    // All four web services point at the local web server started in the constructor.
    options.weatherBase = m_web.baseUrl();
    options.translatorBase = m_web.baseUrl();
    options.speedTestBase = m_web.baseUrl();
    options.updateBase = m_web.baseUrl();
    m_root = std::make_unique<CompositionRoot>(options);
    m_root->start();
    // A missing window and a window never exposed get different failure texts; start still settles
    // and moves the pointer after a failure and returns the result.
    const bool shown =
        waitFor([this] { return panel() && panel()->isExposed(); }, 30000, QStringLiteral("the island's window to show"));
    if (!shown)
        ADD_FAILURE() << (panel() ? "the island's window was made but never shown: " : "no island window was made: ")
                      << report().toStdString();
    settle();
    // The pointer starts on the desktop, away from the island.
    m_hands.moveTo(desktopPoint(), 1);
    return shown;
}

NotchViewModel &Journey::island()
{
    return m_root->island();
}

// Null before start, after a restart resets the root, or while the delegate has no notch
// controller.
NotchPanel *Journey::panel()
{
    NotchWindowController *notch = m_root ? m_root->delegate().notch() : nullptr;
    return notch ? notch->panel() : nullptr;
}

QQuickItem *Journey::content()
{
    return panel() ? panel()->content() : nullptr;
}

// const_cast because panel() is not const. The point is the island's horizontal centre and 12 px
// below its top, or half its height when shorter: a frame at y 0 and 32 tall gives y 12, one 20
// tall gives y 10.
QPoint Journey::islandPoint() const
{
    auto *self = const_cast<Journey *>(this);
    const QRectF island = self->panel()->islandFrameOnScreen();
    return QPoint(int(island.center().x()), int(island.top() + std::min(12.0, island.height() / 2)));
}

// Example: a 1920x1080 primary screen at the origin has bottom() 1079, so the point is (120, 959).
QPoint Journey::desktopPoint() const
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return QPoint(screen.left() + 120, screen.bottom() - 120);
}

// A negative x asks for the item's centre; the scene point is rounded to whole pixels before
// mapping to global coordinates.
QPoint Journey::screenPoint(const QQuickItem *item, QPointF at) const
{
    if (at.x() < 0)
        at = QPointF(item->width() / 2, item->height() / 2);
    const QPointF scene = item->mapToScene(at);
    return item->window()->mapToGlobal(scene.toPoint());
}

// Patience::until polls with XInput::pause between tries; on a timeout the message kept in
// m_missed names Patience::deadline of the timeout and what was awaited, and report shows it.
bool Journey::waitFor(const std::function<bool()> &condition, int timeoutMs, const QString &what)
{
    if (Patience::until(condition, timeoutMs, XInput::pause))
        return true;
    m_missed = QStringLiteral("waited %1 ms for %2")
                   .arg(Patience::deadline(timeoutMs))
                   .arg(what.isEmpty() ? QStringLiteral("a condition") : what);
    return false;
}

// The item is recorded before the wait so report can name it even when the wait fails; the
// description is taken after the wait, together with the island frame at that moment.
bool Journey::ready(QQuickItem *item)
{
    m_lastItem = item;
    QString why;
    const bool ok = Patience::ready(item, 4000, &why, XInput::pause);
    // The item may have gone while it was waited for (a page rebuilt).
    m_lastItemSeen = (m_lastItem ? Patience::describe(m_lastItem) : QStringLiteral("an item since gone"))
        + QStringLiteral(" (island frame then %1)").arg(frameText(panel()));
    if (!ok)
        m_missed = why;
    return ok;
}

// Waits until the island frame has stayed unchanged for quietMs; each change restarts the quiet
// timer. With quietMs 100 and moves at 0, 40 and 80 ms, it returns at about 180 ms. A timeout ends
// the wait silently, and no panel means no wait.
void Journey::settle(int quietMs, int timeoutMs)
{
    NotchPanel *p = panel();
    if (!p)
        return;
    QElapsedTimer quiet;
    quiet.start();
    QRectF last = p->islandFrameOnScreen();
    Patience::until([&] {
        const QRectF now = p->islandFrameOnScreen();
        if (now != last) {
            last = now;
            quiet.restart();
        }
        return quiet.elapsed() >= quietMs;
    }, timeoutMs, XInput::pause);
}

// Builds a multi-line account for failure messages: the last missed wait, island state and frame,
// the last item acted on then and now, the pointer, and every visible top-level window.
QString Journey::report()
{
    QStringList lines;
    if (!m_missed.isEmpty())
        lines << m_missed;
    if (m_root) {
        // decltype(value) picks the enum's own type, so each enum passed must be registered with
        // Qt's meta-object system for valueToKey to find its name.
        const auto key = [](auto value) {
            return QString::fromLatin1(QMetaEnum::fromType<decltype(value)>().valueToKey(int(value)));
        };
        lines << QStringLiteral("island %1, game %2, island frame %3")
                     .arg(key(island().state()), key(island().activeGame()), frameText(panel()));
    }
    if (!m_lastItemSeen.isEmpty())
        lines << QStringLiteral("last item acted on: %1; now %2")
                     .arg(m_lastItemSeen, m_lastItem ? Patience::describe(m_lastItem) : QStringLiteral("gone"));
    lines << QStringLiteral("pointer at %1,%2").arg(m_hands.position().x()).arg(m_hands.position().y());
    // Another window of ours (a dialog, a menu, settings) may be what
    // holds the island open.
    QStringList windows;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (!w->isVisible())
            continue;
        const QRect g = w->geometry();
        windows << QStringLiteral("%1 \"%2\" %3x%4+%5+%6%7")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->title())
                       .arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y())
                       .arg(w == QGuiApplication::focusWindow() ? QStringLiteral(" (focused)") : QString());
    }
    lines << QStringLiteral("windows shown: %1").arg(windows.join(QLatin1String("; ")));
    return lines.join(QLatin1String("\n"));
}

// Returns at once when the lock is off; otherwise sends g with the modifiers the wait's message
// names and waits up to 3 s for the lock to lift.
bool Journey::unlockIsland()
{
    // Pavlet Lock keeps Home shut to the pointer; its shortcut lifts it.
    if (!island().gameModeOn())
        return true;
    m_hands.key(QStringLiteral("g"), false, true, true);
    return waitFor([this] { return !island().gameModeOn(); }, 3000, QStringLiteral("Ctrl+Alt+G to lift Pavlet Lock"));
}

// The pointer first goes to the desktop and then glides to the island in eight moves, so the
// island sees it arrive. The click is sent even when the island never answered the hover, and the
// later failure message says so.
bool Journey::openHome()
{
    if (!unlockIsland())
        return false;
    m_hands.moveTo(desktopPoint(), 1);
    m_hands.moveTo(islandPoint(), 8);
    const bool answered = waitFor([this] { return island().state() != Island::NotchState::collapsed; }, 3000,
                                  QStringLiteral("the island to answer the pointer over it"));
    settle();
    m_hands.click(islandPoint());
    const bool opened = waitFor([this] { return island().state() == Island::NotchState::home; }, 5000,
                                answered ? "Home to open" : "Home to open, the island never having answered the pointer");
    settle();
    return opened;
}

// Any state other than home counts as the module having opened.
bool Journey::openFromStrip(const QString &title)
{
    if (!chooseFromStrip(title))
        return false;
    const bool opened = waitFor([this] { return island().state() != Island::NotchState::home; }, 3000,
                                QStringLiteral("%1 to open from the strip").arg(title));
    settle();
    return opened;
}

// Opens Home first when needed. With a visible "Modules" icon button the title is chosen from its
// menu; otherwise the strip cell whose model data has that title is clicked.
bool Journey::chooseFromStrip(const QString &title)
{
    if (island().state() != Island::NotchState::home && !openHome())
        return false;
    if (QQuickItem *menu = item("IslandIconButton", [](QQuickItem *i) {
            return i->property("help").toString() == QLatin1String("Modules") && i->isVisible();
        })) {
        click(menu);
        QQuickItem *entry = nullptr;
        if (!waitFor([&] {
                // The assignment inside the predicate keeps the entry found on the successful poll
                // for the click below.
                return (entry = item("QQuickMenuItem", [&](QQuickItem *i) {
                            return i->isVisible() && i->property("text").toString() == title;
                        }));
            }, 3000, QStringLiteral("the Modules menu to show %1").arg(title)))
            return false;
        click(entry);
    } else {
        QQuickItem *cell = nullptr;
        const auto find = [&] {
            return cell = item("QQuickItem", [&](QQuickItem *i) {
            const QVariant data = i->property("modelData");
            // Reads the title from the modelData gadget through its meta-object; cells 10 px wide
            // or narrower are passed over. A gadget without a title property gives an invalid
            // variant, whose empty string matches no non-empty title.
            return data.isValid() && i->isVisible() && i->width() > 10
                && data.metaType().metaObject()
                && data.metaType().metaObject()->property(data.metaType().metaObject()->indexOfProperty("title"))
                           .readOnGadget(data.constData())
                           .toString()
                       == title;
            });
        };
        if (!waitFor(find, 3000, QStringLiteral("the strip to show %1").arg(title)))
            return false;
        click(cell);
    }
    return true;
}

namespace {

// An X tool's answer, trimmed; empty when it found nothing.
QString ask(const QString &tool, const QStringList &args)
{
    // Waits up to 60 s, then kills the tool; whatever it wrote is still read. A tool that cannot
    // start leaves the answer empty.
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000))
        p.kill();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList &args)
{
    return ask(QStringLiteral("xdotool"), args);
}

// The numbers of an xprop answer ("NAME(CARDINAL) = 1, 2, 3").
QList<int> cardinals(const QString &answer)
{
    // Example: "_NET_FRAME_EXTENTS(CARDINAL) = 1, 2, 30, 4" gives [1, 2, 30, 4]; a part that is
    // not a number reads as 0.
    QList<int> numbers;
    for (const QString &n : answer.section(u'=', 1).split(u',', Qt::SkipEmptyParts))
        numbers << n.trimmed().toInt();
    return numbers;
}

} // namespace

// Only the first window id found is used; no id, or one that is not a number, gives an empty
// Dialog.
Journey::Dialog Journey::shownDialog() const
{
    // The file dialog's program names its windows after itself.
    const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--classname"), QStringLiteral("pavlet-pick")});
    bool ok = false;
    const quint64 window = found.split(u'\n').value(0).toULongLong(&ok);
    if (!ok || !window)
        return {};
    Dialog dialog{window, {}};
    QMap<QString, int> at;
    // getwindowgeometry --shell answers with lines such as "X=100"; each is split at the first '='
    // into a name and a number.
    const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)});
    for (const QString &line : shell.split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            at.insert(line.left(eq), line.mid(eq + 1).toInt());
    }
    const QPoint corner(at.value(QStringLiteral("X")), at.value(QStringLiteral("Y")));
    const QPoint far = corner + QPoint(at.value(QStringLiteral("WIDTH")), at.value(QStringLiteral("HEIGHT")));
    // Device pixels become the program's coordinates through XInput::fromDevice, and the far
    // corner loses one pixel because QRect's bottom-right is inclusive: X 100, Y 50, 400x300 at
    // scale 1 gives (100,50) to (499,349).
    dialog.frame = QRect(XInput::fromDevice(corner), XInput::fromDevice(far) - QPoint(1, 1));
    return dialog;
}

// Asks the X server itself, not Qt, where the window lies, then grows that by the window manager's
// frame so the result is the whole decorated window.
QRect Journey::frameOnServer(const QWindow *window) const
{
    const QString id = QString::number(window->winId());
    QMap<QString, int> at;
    for (const QString &line : ask(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            at.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed().toInt());
    }
    const QRect inner(at.value(QStringLiteral("Absolute upper-left X")), at.value(QStringLiteral("Absolute upper-left Y")),
                      at.value(QStringLiteral("Width")), at.value(QStringLiteral("Height")));
    // Left, right, top, bottom: what the window manager's frame adds.
    const QList<int> frame = cardinals(ask(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}));
    if (frame.size() < 4)
        return inner;
    // Example: an inner 400x300 at (100,80) with extents 2, 2, 30, 2 becomes 404x332 at (98,50).
    // Fewer than four extents, as for an undecorated window, leave the inner rectangle.
    return inner.adjusted(-frame[0], -frame[2], frame[1], frame[3]);
}

QRect Journey::workArea() const
{
    // _NET_WORKAREA lists x, y, width and height for each desktop; only the first four numbers are
    // used, and an answer with fewer gives an empty rectangle.
    const QList<int> area = cardinals(ask(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}));
    return area.size() < 4 ? QRect() : QRect(area[0], area[1], area[2], area[3]);
}

// Searches afresh, so a dialog that closed or was hidden since shownDialog found it reads as gone.
bool Journey::dialogShows(const Dialog &dialog) const
{
    const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--classname"), QStringLiteral("pavlet-pick")});
    return found.split(u'\n').contains(QString::number(dialog.window));
}

bool Journey::dialogHasKeys(const Dialog &dialog) const
{
    return xdotool({QStringLiteral("getactivewindow")}) == QString::number(dialog.window);
}

void Journey::giveKeysTo(const Dialog &dialog)
{
    xdotool({QStringLiteral("windowactivate"), QString::number(dialog.window)});
}

// Up to three dialogs are given the keys and sent Escape in turn; true once none shows, false when
// one still shows after the third. The waits inside fail nothing themselves and only leave
// m_missed set.
bool Journey::closeDialogs()
{
    // A card's dialog keeps the island open while it shows: a user closes
    // it first, with Escape in it.
    for (int tries = 0; tries < 3; ++tries) {
        const Dialog dialog = shownDialog();
        if (!dialog)
            return true;
        if (!dialogHasKeys(dialog)) {
            giveKeysTo(dialog);
            waitFor([&] { return !dialogShows(dialog) || dialogHasKeys(dialog); }, 2000,
                    QStringLiteral("the dialog to take the keys"));
        }
        m_hands.key(QStringLiteral("Escape"));
        waitFor([&] { return !dialogShows(dialog); }, 3000, QStringLiteral("the dialog to close"));
    }
    return false;
}

// Up to three rounds: each presses Escape up to three times while the island is not collapsed,
// then clicks the desktop and waits. Success needs the island collapsed with no pending click and
// no dialog showing.
bool Journey::collapse()
{
    // A click on the closed island just before still opens it once its
    // double-click window has passed: that happens first.
    waitFor([this] { return !island().hasPendingClick(); }, 2000, QStringLiteral("the last click on the island to act"));
    // A dialog opened by a click just before may show only after the keys
    // went out and hold the island open; an island that opens again gets
    // its Escapes again, as a user would.
    bool closed = false;
    for (int round = 0; round < 3 && !closed; ++round) {
        // Each Escape goes back one level; the next is pressed once the
        // island has stopped moving.
        for (int i = 0; i < 3 && island().state() != Island::NotchState::collapsed; ++i) {
            closeDialogs();
            m_hands.key(QStringLiteral("Escape"));
            settle(100);
        }
        closeDialogs();
        m_hands.click(desktopPoint());
        waitFor([this] {
            // A dialog showing ends the wait early, so the next round can close it rather than
            // waiting out the timeout.
            return (island().state() == Island::NotchState::collapsed && !island().hasPendingClick()) || shownDialog();
        }, 5000, QStringLiteral("the island to collapse"));
        settle();
        closed = island().state() == Island::NotchState::collapsed && !shownDialog();
    }
    return closed;
}

// Sorted by their top edge in the scene, so list order is the order on screen, which homeProblems
// relies on to compare each card with the one above it.
QList<QQuickItem *> Journey::homeCards()
{
    QList<QQuickItem *> cards;
    collect(content(), [](QQuickItem *i) { return isType(i, "EditableModule"); }, cards);
    std::sort(cards.begin(), cards.end(),
              [](QQuickItem *a, QQuickItem *b) { return sceneRect(a).top() < sceneRect(b).top(); });
    return cards;
}

// Only the first HomePanel found is checked. Each card must be fully opaque, at least 8 pt tall,
// within the panel's sides, the first not above the panel once the scroll is allowed for, and none
// overlapping the card above it, with 0.5 pt of slack.
QStringList Journey::homeProblems()
{
    QStringList problems;
    QList<QQuickItem *> panels;
    collect(content(), [](QQuickItem *i) { return isType(i, "HomePanel"); }, panels);
    if (panels.isEmpty())
        return {QStringLiteral("Home is not shown")};
    const QRectF home = sceneRect(panels.first());
    // Scrolled, Home's list starts above the panel by as much.
    double scrolled = 0;
    for (QQuickItem *child : panels.first()->childItems())
        scrolled += child->inherits("QQuickFlickable") ? child->property("contentY").toReal() - child->property("originY").toReal() : 0;
    const QList<QQuickItem *> cards = homeCards();
    for (int i = 0; i < cards.size(); ++i) {
        QQuickItem *card = cards[i];
        const QRectF r = sceneRect(card);
        const double opacity = effectiveOpacity(card);
        if (opacity < 0.99)
            problems << QStringLiteral("%1 shows at opacity %2").arg(describe(card)).arg(opacity, 0, 'f', 2);
        if (r.height() < 8)
            problems << QStringLiteral("%1 is %2 pt tall").arg(describe(card)).arg(r.height());
        if (r.left() < home.left() - 0.5 || r.right() > home.right() + 0.5)
            problems << QStringLiteral("%1 sticks out of the panel sideways").arg(describe(card));
        if (i == 0 && r.top() + scrolled < home.top() - 0.5)
            problems << QStringLiteral("%1 starts above the panel").arg(describe(card));
        if (i > 0) {
            const QRectF above = sceneRect(cards[i - 1]);
            // Example: the card above ends at 120 and this one starts at 118, giving "overlaps ...
            // by 2.0 pt".
            if (r.top() < above.bottom() - 0.5)
                problems << QStringLiteral("%1 overlaps %2 by %3 pt")
                                .arg(describe(card), describe(cards[i - 1]))
                                .arg(above.bottom() - r.top(), 0, 'f', 1);
        }
    }
    return problems;
}

// The list kept is from the last poll, so on a timeout the caller gets the problems still present
// at the end.
QStringList Journey::homeSettled(int timeoutMs)
{
    QStringList problems;
    waitFor([&] { return (problems = homeProblems()).isEmpty(); }, timeoutMs);
    return problems;
}

// A null match accepts every item of the type; with no panel nothing is found.
QList<QQuickItem *> Journey::items(const char *type, const std::function<bool(QQuickItem *)> &match)
{
    QList<QQuickItem *> found;
    // From the window's root, so that popups (menus, tool tips) count too.
    collect(panel() ? panel()->contentItem() : nullptr, [&](QQuickItem *i) { return isType(i, type) && (!match || match(i)); }, found);
    return found;
}

QQuickItem *Journey::item(const char *type, const std::function<bool(QQuickItem *)> &match)
{
    const QList<QQuickItem *> found = items(type, match);
    return found.isEmpty() ? nullptr : found.first();
}

QQuickItem *Journey::scratchPad()
{
    return item("QQuickTextArea", [](QQuickItem *i) { return i->property("placeholderText") == "Type a thought"; });
}

QQuickItem *Journey::text(const QString &wanted)
{
    return item("QQuickText", [&](QQuickItem *i) {
        return i->property("text").toString() == wanted && effectiveOpacity(i) > 0.5;
    });
}

// Null when no settings window exists or it is hidden.
QQuickWindow *Journey::settingsWindow()
{
    auto *window = qobject_cast<QQuickWindow *>(AppDelegate::findSettingsWindow());
    return window && window->isVisible() ? window : nullptr;
}

QList<QQuickItem *> Journey::itemsIn(QQuickWindow *window, const char *type,
                                     const std::function<bool(QQuickItem *)> &match)
{
    QList<QQuickItem *> found;
    if (window)
        collect(window->contentItem(), [&](QQuickItem *i) { return isType(i, type) && (!match || match(i)); }, found);
    return found;
}

// Every item inherits QQuickItem, so this searches all items of the window by objectName and
// returns the first in tree order.
QQuickItem *Journey::named(QQuickWindow *window, const QString &objectName)
{
    const QList<QQuickItem *> found =
        itemsIn(window, "QQuickItem", [&](QQuickItem *i) { return i->objectName() == objectName; });
    return found.isEmpty() ? nullptr : found.first();
}

QQuickItem *Journey::textIn(QQuickWindow *window, const QString &wanted)
{
    const QList<QQuickItem *> found = itemsIn(window, "QQuickText", [&](QQuickItem *i) {
        return i->property("text").toString() == wanted && effectiveOpacity(i) > 0.5;
    });
    return found.isEmpty() ? nullptr : found.first();
}

// In the panel's window only the island frame counts, since the window can be larger than the
// island; elsewhere the whole window does. Each enclosing Flickable whose content is taller than
// itself narrows the area to its own rectangle, moved into global coordinates.
QRectF Journey::sightOf(QQuickItem *target)
{
    QQuickWindow *window = target->window();
    QRectF area = window == panel() ? panel()->islandFrameOnScreen() : QRectF(window->geometry());
    // Only what the lists around it show can be clicked: margins and
    // clipping hide the rest.
    for (QQuickItem *p = target->parentItem(); p; p = p->parentItem()) {
        if (p->inherits("QQuickFlickable") && p->property("contentHeight").toReal() > p->height())
            area &= sceneRect(p).translated(window->mapToGlobal(QPoint(0, 0)));
    }
    return area;
}

// The area is shrunk by 8 px at top and bottom so a point on the very edge does not count as in
// sight. Up to 40 wheel turns follow, each from the area's centre: -1 when the point lies below
// the area, 1 when above.
bool Journey::scrollIntoView(QQuickItem *target, QPointF point)
{
    // Out of sight below or above: the user scrolls to it first.
    QRectF area = sightOf(target).adjusted(0, 8, 0, -8);
    QPointer<QQuickItem> guard(target);
    for (int i = 0; i < 40 && guard && !area.contains(screenPoint(target, point)); ++i) {
        m_hands.moveTo(area.center().toPoint(), 2);
        m_hands.scroll(screenPoint(target, point).y() > area.bottom() ? -1 : 1);
        // The list glides a while after each turn of the wheel.
        ready(guard);
    }
    // A press while the list still glides only stops it: wait for it to rest.
    ready(guard);
    // Returns false, with the reason in m_missed, when the item stayed out of sight or was deleted
    // on the way.
    if (guard && !area.contains(screenPoint(guard, point))) {
        m_missed = QStringLiteral("%1 stayed out of sight (the visible area is %2,%3 %4x%5)")
                       .arg(Patience::describe(guard))
                       .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
        return false;
    }
    return !guard.isNull();
}

// Up to three tries to have the item at rest, in sight and under the pointer; a try ends the loop
// when the item stays put under the pointer after the move. A failed ready also ends the tries,
// and the click still goes to the item's point if it exists.
void Journey::click(QQuickItem *target, QPointF point)
{
    if (!target) {
        m_missed = QStringLiteral("there was nothing to click");
        ADD_FAILURE() << "nothing to click";
        return;
    }
    QPointer<QQuickItem> guard(target);
    // The pointer's arrival may start a hover's move: the press waits until
    // the item has come to rest under it.
    for (int i = 0; i < 3; ++i) {
        if (!ready(guard))
            break;
        if (!scrollIntoView(guard, point)) {
            ADD_FAILURE() << m_missed.toStdString();
            return;
        }
        const QPoint at = screenPoint(guard, point);
        if (m_hands.position() != at)
            m_hands.moveTo(at, 3);
        if (ready(guard) && screenPoint(guard, point) == m_hands.position())
            break;
    }
    if (!guard) {
        ADD_FAILURE() << "what was to be clicked went away: " << m_lastItemSeen.toStdString();
        return;
    }
    m_hands.click(screenPoint(guard, point));
}

QQuickItem *Journey::focused()
{
    return panel() ? panel()->activeFocusItem() : nullptr;
}

// A null window means the island panel. Success is only that the focus item changed; back goes to
// the key call unchanged.
bool Journey::tab(QQuickWindow *window, bool back)
{
    if (!window)
        window = panel();
    QQuickItem *before = window->activeFocusItem();
    m_hands.key(QStringLiteral("Tab"), back);
    return waitFor([&] { return window->activeFocusItem() != before; }, 5000, QStringLiteral("the keyboard to move on"));
}

QString Journey::focusedText()
{
    QQuickItem *f = focused();
    return f ? f->property("text").toString() : QString();
}

// Returns at once: a 50 ms timer polls on the event loop, so a later call that keeps the event
// loop running while the picker is open still gets its dialog answered. The timer and clock are
// freed by the timer's own slot, once a dialog shows or the time is up.
void Journey::whenDialogShows(const std::function<void(const Dialog &)> &answer, int timeoutMs)
{
    auto *poll = new QTimer;
    auto *since = new QElapsedTimer;
    since->start();
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [this, poll, since, answer, timeoutMs] {
        const Dialog dialog = shownDialog();
        const bool timedOut = since->elapsed() > timeoutMs;
        if (!dialog && !timedOut)
            return;
        poll->stop();
        poll->deleteLater();
        delete since;
        if (!dialog) {
            ADD_FAILURE() << "no dialog showed";
            return;
        }
        // The window manager gives it the keyboard first.
        Patience::until([&] { return dialogHasKeys(dialog); }, 1000);
        m_hands.setSpinning(false);
        answer(dialog);
        m_hands.setSpinning(true);
    });
    poll->start();
}

namespace {

// Streams of one kind ("source-outputs", "sink-inputs") open on the
// journeys' sound server.
int soundStreams(const char *kind)
{
    // The server is passed in the child's environment, so the count is from the journeys' server
    // even when this process's PULSE_SERVER says otherwise. The count is the number of output
    // lines; empty output or no server counts as none.
    const QString server = journeySoundServer();
    if (server.isEmpty())
        return 0;
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", server);
    pactl.setProcessEnvironment(env);
    pactl.start("pactl", {"list", "short", QString::fromLatin1(kind)});
    pactl.waitForFinished(60000);
    const QString out = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
    return out.isEmpty() ? 0 : int(out.split('\n').size());
}

} // namespace

int Journey::playbackStreams() const
{
    return soundStreams("sink-inputs");
}

int Journey::captureStreams() const
{
    return soundStreams("source-outputs");
}

// Each entry names one thing still capturing; an empty list means microphone and camera are both
// idle.
QStringList Journey::stillRecording() const
{
    QStringList what;
    if (const int streams = captureStreams()) {
        auto *self = const_cast<Journey *>(this);
        what << QStringLiteral("%1 microphone stream(s) open%2").arg(streams).arg(
            self->island().voice()->recording() ? QStringLiteral(" (a voice memo records)") : QString());
    }
    if (m_camera.isActive())
        what << QStringLiteral("the camera runs");
    return what;
}

QString Journey::shot(const QString &name, const QString &into)
{
    const QString dir = qEnvironmentVariable("PAVLET_SCREENSHOT_DIR");
    // No shot is taken unless PAVLET_SCREENSHOT_DIR is set or a folder is passed; when the
    // variable is set, shots go to the journeys folder under Screenshots::outputDir() whatever
    // folder was passed.
    if (dir.isEmpty() && into.isEmpty())
        return {};
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    // The counter is pre-incremented, so shots number from 01. Example: "Home.Opens", third shot,
    // "open home" becomes "Home.Opens-03-open home" and then "Home.Opens-03-open_home", since runs
    // of other characters become one underscore.
    QString file = QStringLiteral("%1-%2-%3").arg(journeyName()).arg(++m_shots, 2, 10, QLatin1Char('0')).arg(name);
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]+")), QStringLiteral("_"));
    const QString folder = dir.isEmpty() ? into : QDir(Screenshots::outputDir()).filePath(QStringLiteral("journeys"));
    QDir().mkpath(folder);
    Screenshots::save(image, folder, file);
    return QDir(folder).absoluteFilePath(file + QStringLiteral(".png"));
}

// Runs the steps in order under a trace naming each; the first step that leaves the test failed
// gets a report and a screenshot in journey-failures, and the remaining steps are skipped.
void walk(Journey &journey, const std::vector<Step> &steps)
{
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        journey.m_missed.clear();
        step.act(journey);
        // A step whose act already failed skips its check, since the check's failures would only
        // repeat the cause.
        if (step.check && !::testing::Test::HasFailure()) {
            // What a step brings about may take a while on a busy machine:
            // the check is tried quietly until it holds, and once more for
            // the record if it never does.
            const bool held = Patience::until([&] {
                ::testing::TestPartResultArray failures;
                {
                    ::testing::ScopedFakeTestPartResultReporter quiet(
                        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
                    // Failures are intercepted into the local array while retrying, so only the
                    // final real run of the check, made when it never held within 3 s, reports
                    // them.
                    step.check(journey);
                }
                return failures.size() == 0;
            }, 3000, XInput::pause);
            if (!held)
                step.check(journey);
        }
        // Home in normal use must lay out cleanly and a collapsed island must hold no microphone
        // or camera; both are checked after every step.
        const Island::NotchState state = journey.island().state();
        if (state == Island::NotchState::home && !journey.island().isEditingModules()) {
            const QStringList problems = journey.homeSettled();
            EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
        }
        if (state == Island::NotchState::collapsed) {
            const QStringList busy = journey.stillRecording();
            EXPECT_TRUE(busy.isEmpty()) << busy.join("; ").toStdString();
        }
        if (!::testing::Test::HasFailure()) {
            journey.shot(QString::fromLatin1(step.what));
            continue;
        }
        // Enough to read the failure without running it again.
        const QString picture = journey.shot(QString::fromLatin1(step.what),
                                             QDir::current().filePath(QStringLiteral("journey-failures")));
        ADD_FAILURE() << "\"" << step.what << "\" failed; " << journey.report().toStdString()
                      << "\nscreenshot: " << picture.toStdString();
        return;
    }
}

// The root is shut down and destroyed before between runs, so between can change settings or files
// with no application running; start then writes the journey's defaults again and builds a new
// root.
bool Journey::restart(const std::function<void()> &between)
{
    if (m_root) {
        m_root->shutdown();
        m_root.reset();
    }
    XInput::pause(100);
    if (between)
        between();
    return start();
}
