/*
 * Journeys that run the whole program in a real session and check it the way a user without sight
 * or a mouse meets it: through the accessibility bus, through Orca's spoken log, and through the
 * keyboard alone. A Python helper, run as a separate process against this process's pid, walks the
 * bus and prints tab-separated lines of a role or flag and a control's name, or answers press,
 * read, controls and texts requests. The functions here wrap it and retry while a window's tree is
 * still being rebuilt. Speech follows Orca's debug log from where it stood when made. The tests
 * then walk the island, Home, the tools, the games and the settings pages in order.
 */
#include "journey.h"
#include "support/patience.h"

#include "app/appdelegate.h"
#include "app/compositionroot.h"
#include "core/userdefaults.h"
#include "games/action/dinoengine.h"
#include "games/action/snakeengine.h"
#include "games/blackjackengine.h"
#include "games/toeengine.h"
#include "games/wordleengine.h"
#include "island/notchviewmodel.h"
#include "platform/mediaplayers.h"
#include "services/timerstore.h"
#include "store/appsettings.h"
#include "settings/settingsnavigation.h"
#include "tools/calculatorengine.h"
#include "tools/pocketstore.h"
#include "media/voicememoengine.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QWindow>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// What a screen reader gets from the program now, through the accessibility
// bus (accessibletree.py, a process of its own while this one answers it).
void startReader(QProcess &reader, const QStringList &args)
{
    // What made a reading fail is told beside the journey's own lines.
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The helper is given this process's pid, so it reads this program's tree. The extra arguments
    // choose what it does: walk, press, read, controls, texts or press-role.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(PAVLET_JOURNEY_DIR "/accessibletree.py"),
                             QString::number(QCoreApplication::applicationPid())} + args);
}

// Runs the helper to its end and returns the lines it printed.
QStringList screenReader(Journey &j, const QStringList &args)
{
    QProcess reader;
    startReader(reader, args);
    // j.waitFor is used rather than a blocking wait, so this process goes on answering the bus
    // while the helper queries it. A helper still running after 30 s is killed, and what it
    // printed so far is still returned.
    if (!j.waitFor([&] { return reader.state() == QProcess::NotRunning; }, 30000, "the screen reader"))
        reader.kill();
    reader.waitForFinished();
    // Empty lines are dropped. A helper that found nothing returns an empty list, which press and
    // readOut treat as not found yet.
    return QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// What Orca, the screen reader the session runs, says from the moment this is
// made on: the "SPEECH OUTPUT" lines of its debug log, what its user hears.
// It speaks late on a busy machine: a line is waited for.
struct Speech {
    // The comma expression runs start(j) first, so Orca is up and its log exists before its size
    // is taken. Lines logged before this object was made are never read by it.
    explicit Speech(Journey &j) : j(j), from((start(j), QFileInfo(log()).size())) {}
    // Orca starts once, as its user starts it, and is up once it listens
    // for the programs' events.
    static QProcess &orca()
    {
        // One process for the whole test binary: every Speech and every test share this Orca until
        // stop() kills it.
        static QProcess process;
        return process;
    }
    // Ends it, with all it started, as its user quits it.
    static void stop() { orca().kill(), orca().waitForFinished(); }
    static void start(Journey &j)
    {
        QProcess &orca = Speech::orca();
        // While Orca is already running, its log is kept and not removed, so an existing Speech's
        // offset stays valid.
        if (orca.state() != QProcess::NotRunning)
            return;
        // A log left by an Orca before it would pass for this one's.
        QFile::remove(log());
        // The command line comes from PAVLET_ORCA and is run through the shell. PAVLET_ORCA_LOG
        // names the log it writes.
        orca.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), qEnvironmentVariable("PAVLET_ORCA")});
        j.waitFor([] {
            QFile f(log());
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("ORCA: Starting registry");
        }, 60000, "Orca to start");
    }
    static QString log() { return qEnvironmentVariable("PAVLET_ORCA_LOG"); }
    // Re-reads the log on each call from the offset stored at construction. A log that cannot be
    // opened or sought to that offset gives an empty list.
    QStringList lines() const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly) || !f.seek(from))
            return {};
        QStringList said;
        for (const QByteArray &line : f.readAll().split('\n')) {
            // The 16 characters skipped are the marker itself. What follows keeps Orca's closing
            // quote, which is why patterns anchor at the start and a character can be matched with
            // a quote after it.
            if (const qsizetype at = line.indexOf("SPEECH OUTPUT: '"); at >= 0)
                said << QString::fromUtf8(line.mid(at + 16));
        }
        return said;
    }
    // Whether a line said matches, waiting up to ms (15 s); the next wait
    // starts after the line found.
    bool says(const QString &pattern, int ms = 15000)
    {
        // Each poll re-reads every line since the offset and looks for the first match at or after
        // `seen`.
        const QRegularExpression line(pattern);
        int found = -1;
        j.waitFor([&] {
            const QStringList said = lines();
            for (int i = seen; i < said.size() && found < 0; ++i)
                found = line.match(said.at(i)).hasMatch() ? i : -1;
            return found >= 0;
        }, ms, "Orca to say " + pattern);
        // Only a match moves `seen` past the line found. After a timeout, the next call searches
        // the same lines again. This lets calls check an order: a second pattern must appear after
        // the first one's line.
        if (found >= 0)
            seen = found + 1;
        return found >= 0;
    }
    // What has been said since the last match, joined with " | ", for failure messages.
    std::string heard() const { return lines().mid(seen).join(" | ").toStdString(); }
    Journey &j;
    // Byte offset into Orca's log at construction. Only what follows it counts as said.
    qint64 from;
    // Index into lines() of the first line not yet matched by says().
    int seen = 0;
};

// The controls of a page read both before (or after) a sheet and under it,
// in the window of the sheet's control `mark`.
QStringList common(QStringList page, const QStringList &under, const QString &mark)
{
    // The window is taken as the second '/'-separated field of the line whose name is `mark`. If
    // no line ends in `mark`, the window is empty.
    const QString window = under.filter(QRegularExpression("\t" + mark + "$")).value(0).section('/', 1, 1);
    // A page control is kept only if it is listed under the sheet too and lies in the sheet's
    // window. An empty result means the sheet hides all of the page from a reader.
    page.removeIf([&](const QString &c) { return !under.contains(c) || c.section('/', 1, 1) != window; });
    return page;
}

// Whether a control draws its keyboard ring.
bool ringed(const QQuickItem *control)
{
    // A null control has no children, so it counts as ringless.
    const QList<QQuickItem *> parts = control ? control->childItems() : QList<QQuickItem *>{};
    return std::any_of(parts.begin(), parts.end(), [](const QQuickItem *p) {
        // The search goes through all descendants, not only direct children, so a ring drawn
        // several levels down still counts.
        return (p->objectName() == "focusRing" && p->isVisible()) || ringed(p);
    });
}

// The shown items of the shown windows with an interface of that name (any
// name, when none is given).
QList<QQuickItem *> accessibleItems(Journey &j, const QString &name = {})
{
    // Only visible Qt Quick windows are searched, and within them only visible items that Qt gives
    // an accessible interface. A given name must equal the interface's name exactly.
    QList<QQuickItem *> found;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (auto *window = qobject_cast<QQuickWindow *>(w); window && window->isVisible())
            found += j.itemsIn(window, "QQuickItem", [&](QQuickItem *i) {
                QAccessibleInterface *a = i->isVisible() ? QAccessible::queryAccessibleInterface(i) : nullptr;
                return a && (name.isEmpty() || a->text(QAccessible::Name) == name);
            });
    }
    return found;
}

// The shown controls drawn chosen, open or greyed out (or dimmed as if) that
// their interface, which the bus reads, does not call so.
QStringList unreported(Journey &j)
{
    // Collects the names of controls whose drawn state and reported state differ.
    QStringList found;
    for (QQuickItem *i : accessibleItems(j)) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(i);
        const QAccessible::State st = a->state();
        const auto *popup = i->property("popup").value<QObject *>();
        // Only controls a reader can act on count: focusable, checkable or expandable ones that
        // are not invisible. Three mismatches are checked: checked against the item's own checked
        // property, disabled against the item being disabled or below 0.4 opacity, and expanded
        // against whether its popup is visible.
        if (!st.invisible && (st.focusable || st.checkable || st.expandable)
            && ((i->property("checkable").toBool() && i->property("checked").toBool() != bool(st.checked))
                || ((!i->isEnabled() || i->opacity() < 0.4) && !st.disabled)
                || (popup && popup->property("visible").toBool() != bool(st.expanded))))
            found << a->text(QAccessible::Name);
    }
    return found;
}

// Every shown control has a name, an action and its drawn states said, and
// the texts given are read out.
void heard(Journey &j, const char *where, const QStringList &texts = {})
{
    // A walk returns one line per control seen, in the helper's line format.
    const QStringList lines = screenReader(j, {QStringLiteral("walk")});
    // An empty walk, or one reporting no application, means the program was not found on the bus,
    // and the rest of the checks would prove nothing.
    ASSERT_FALSE(lines.isEmpty() || lines.first() == "no application") << where << ": nothing on the bus";
    // Unnamed and inert controls come from the helper's flags. Unreported states come from
    // comparing the items in this process directly.
    const QStringList unnamed = lines.filter(QRegularExpression("^unnamed\t")),
                      inert = lines.filter(QRegularExpression("^inert\t")), states = unreported(j);
    std::cout << where << ": " << unnamed.size() << " unnamed, " << inert.size() << " without an action, "
              << states.size() << " drawn states unreported" << std::endl;
    // The three lists are joined so that a single failure names every offending control.
    EXPECT_EQ(unnamed + inert + states, QStringList{}) << where;
    // Each text has to be the whole name of some control: it is escaped and anchored between a tab
    // and the line's end.
    for (const QString &text : texts)
        EXPECT_FALSE(lines.filter(QRegularExpression("\t" + QRegularExpression::escape(text) + "$")).isEmpty())
            << where << " does not read \"" << text.toStdString() << "\" but " << lines.join(", ").toStdString();
}

// A control scrolled out of sight is off screen to a reader: its user
// scrolls to it first.
void bringToSight(Journey &j, const QString &name)
{
    // Only the first match is scrolled to. A name that matches nothing is left alone.
    if (const QList<QQuickItem *> found = accessibleItems(j, name); !found.isEmpty())
        j.scrollIntoView(found.first());
}

// A walk that met no such control (its window's tree still being rebuilt
// on a busy machine, or the control out of sight) pressed nothing, and is
// made again.
void press(Journey &j, const QString &name)
{
    // Tries for up to 10 s. Every miss scrolls the control into view before the next walk.
    QStringList said;
    j.waitFor([&] {
        if (!(said = screenReader(j, {QStringLiteral("press"), name})).isEmpty())
            return true;
        bringToSight(j, name);
        return false;
    }, 10000, QStringLiteral("a control named ") + name);
    // The helper's answer has to be exactly "pressed". If the wait timed out, `said` is still
    // empty and the check fails here.
    EXPECT_EQ(said, QStringList{"pressed"}) << name.toStdString();
}

// The states a screen reader is told of the first shown control of that
// name ("checked", "expanded", "sensitive", "showing", …), and its text.
// One out of sight is scrolled to first.
QStringList readOut(Journey &j, const QString &name)
{
    QStringList said;
    // The same retry over 5 s. The comma expression scrolls into view and then yields false, so
    // the wait goes on.
    j.waitFor([&] { return !(said = screenReader(j, {"read", name})).isEmpty() || (bringToSight(j, name), false); }, 5000, name);
    return said;
}
QStringList statesOf(Journey &j, const QString &name)
{
    // The states line lists its states separated by spaces after a tab. A control not found gives
    // an empty list, which callers treat as having no state at all.
    const QStringList said = readOut(j, name).filter(QRegularExpression("^states\t"));
    return said.isEmpty() ? QStringList{} : said.first().section('\t', 1).split(' ');
}
QString textOf(Journey &j, const QString &name)
{
    const QStringList said = readOut(j, name).filter(QRegularExpression("^text\t"));
    // The text after the first tab of the helper's text line, or an empty string if there is none.
    return said.isEmpty() ? QString() : said.first().section('\t', 1);
}

// A reader's every question of a field's text at every offset, while `meanwhile` runs: quick, right, `shown` alone.
void askedEverything(Journey &j, const QString &name, const QString &shown = {}, const std::function<void()> &meanwhile = {})
{
    // Starts the helper without waiting, so `meanwhile` can type or delete while the helper is
    // asking questions of the field.
    QProcess reader;
    startReader(reader, {"texts", name});
    meanwhile ? meanwhile() : void();
    // The questions at every offset can take long, hence the 120 s limit.
    j.waitFor([&] { return reader.state() == QProcess::NotRunning; }, 120000, "the reader's questions");
    const QString said = QString::fromUtf8(reader.readAllStandardOutput());
    // The slowest answer the helper reports must be below 1000.
    EXPECT_LT(said.section("slowest\t", 1).section('\n', 0, 0).toInt(), 1000) << said.toStdString();
    // The helper must have printed its answers line and no wrong line.
    EXPECT_TRUE(said.contains("answers\t") && !said.contains("wrong\t")) << said.toStdString();
    // Every character the helper was told must be one of `shown`. For the token field, `shown` is
    // its single masking character, so any letter of the token read out fails. An empty `shown`
    // allows any character.
    for (const QChar c : said.section("chars\t", 1).section('\n', 0, 0))
        EXPECT_TRUE(shown.isEmpty() || shown.contains(c)) << name.toStdString() << " answered " << QString(c).toStdString();
}

// Presses the one shown control of that role, whatever its name.
void pressTheOnly(Journey &j, const QString &role)
{
    // The role has to match exactly one control in the walk, so the press cannot reach the wrong
    // one.
    const QStringList found = screenReader(j, {"walk"}).filter(QRegularExpression("^" + role + "\t"));
    ASSERT_EQ(found.size(), 1) << found.join(", ").toStdString();
    EXPECT_EQ(screenReader(j, {"press-role", role}), QStringList{"pressed"}) << found.first().toStdString();
}

// The game's page alone on the games panel, built and faded in.
bool gamePageShown(Journey &j, PavletGame game)
{
    // Page frames are recognised by having both a current and a page property.
    const QList<QQuickItem *> frames = j.items("QQuickItem", [](QQuickItem *i) {
        return i->property("current").isValid() && i->property("page").isValid();
    });
    // Exactly one frame may exist, it must be the asked game's page with its view built, and its
    // opacity above 0.99 means the fade-in is done.
    return frames.size() == 1 && frames.first()->property("page").toInt() == int(game)
           && frames.first()->property("view").value<QQuickItem *>() && frames.first()->opacity() > 0.99;
}

bool editorShown()
{
    // The editor is recognised by its window title alone.
    const auto windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [](QWindow *w) { return w->title() == "Island editor" && w->isVisible(); });
}

} // namespace

// A screen reader over the island, Home with every module, a tool, the games
// list and every settings page: each control named, the texts read out, and a
// control's own action doing what its click does. Runs only in a session with
// an accessibility bus (session.sh --a11y).
TEST(Accessibility, EveryControlNamedAndPressable)
{
    // Without this variable, Qt would not expose the program on the bus and every walk below would
    // come back empty.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        << "run through session.sh --a11y, which starts the accessibility bus";
    // Every tool; on Home the cards read and pressed here.
    Journey j({.everyModule = true, .prepare = [](UserDefaults &d) {
                   // The comma-separated module ids listed here are switched off before the
                   // program starts.
                   d.setString("disabledModules", "clocks,weather,calendar,system,network,clipboard,shortcuts,awake,quote,"
                                                  "bluetooth,eyeStrain,speedTest,youtube,spotify,micCheck");
               }});
    ASSERT_TRUE(j.start());
    // Steps here have a title, an action and, for some, a second function that checks what the
    // action led to.
    walk(j, {
        {"the island at rest, opened by its action",
         [](Journey &j) {
             heard(j, "the island");
             // The collapsed island exposes a single push button, and its accessible action opens
             // Home.
             pressTheOnly(j, "push button");
         },
         [](Journey &j) { EXPECT_TRUE(j.waitFor([&] { return j.island().state() == Island::NotchState::home; }, 3000)); }},
        {"Home, its timer's buttons named apart from the player's", [](Journey &j) {
             // The timer's button names must differ from the player's, so these texts are looked
             // for exactly, including the timer's 25:00.
             heard(j, "Home", {"Settings", "Play", "Start timer", "One minute more", "25:00", "Notes"});
         }},
        {"the hover with a timer and a track, opened by its action",
         [](Journey &j) {
             // A media player is set through the journey's players, so the hover has a track to
             // show beside the running timer.
             platform::MediaPlayerState player;
             player.id = QStringLiteral("org.mpris.MediaPlayer2.journey");
             player.identity = QStringLiteral("Journey player");
             player.metadata = {{"xesam:title", QStringLiteral("Blue in Green")}, {"xesam:artist", QVariantList{"Miles"}}};
             player.playbackStatus = QStringLiteral("Playing");
             j.players().set(player);
             j.island().timer()->start();
             // The island is collapsed first, so moving the pointer over it produces the hover
             // rather than leaving Home open.
             ASSERT_TRUE(j.collapse());
             j.hands().moveTo(j.islandPoint());
             ASSERT_TRUE(j.waitFor([&] { return j.island().state() == Island::NotchState::hover; }, 5000, "the hover"));
             heard(j, "the hover");
             pressTheOnly(j, "push button");
         },
         [](Journey &j) { EXPECT_TRUE(j.waitFor([&] { return j.island().state() == Island::NotchState::home; }, 3000)); }},
        {"the calculator's 7, pressed by its action",
         [](Journey &j) {
             ASSERT_TRUE(j.openFromStrip("Calculator"));
             heard(j, "the calculator", {"7", "Delete"});
             // The 7 key is pressed through its accessible action, and the calculator's display
             // has to show 7 afterwards.
             press(j, "7");
         },
         [](Journey &j) {
             EXPECT_TRUE(j.waitFor([&] { return j.island().calculator()->display() == "7"; }, 2000, "7 shown"));
         }},
        {"the Modules menu's Translator, pressed by its action",
         [](Journey &j) {
             ASSERT_TRUE(j.collapse() && j.openHome());
             // The menu button must report itself as expandable but not yet expanded, and expanded
             // once pressed.
             EXPECT_FALSE(statesOf(j, "Modules").contains("expanded"));
             EXPECT_TRUE(statesOf(j, "Modules").contains("expandable"));
             press(j, "Modules");
             heard(j, "the Modules menu", {"Translator", "Pocket"});
             EXPECT_TRUE(statesOf(j, "Modules").contains("expanded"));
             press(j, "Translator");
         },
         [](Journey &j) {
             EXPECT_TRUE(j.waitFor([&] { return j.island().state() == Island::NotchState::translator; }, 3000));
             heard(j, "the translator");
         }},
        {"every other tool, left by its Home (the mirror by its Close)", [](Journey &j) {
             press(j, "Home");
             EXPECT_TRUE(j.waitFor([&] { return j.island().state() == Island::NotchState::home; }, 3000, "Home"));
             // Each tool is opened from a collapsed island, read, and left again. The mirror is
             // left by Close and collapses the island, while the others go back to Home.
             for (const char *tool : {"Pocket", "Voice memos", "Canvas", "Mirror"}) {
                 ASSERT_TRUE(j.collapse() && j.openFromStrip(tool));
                 heard(j, tool);
                 const bool mirror = tool == std::string("Mirror");
                 press(j, mirror ? "Close" : "Home");
                 EXPECT_TRUE(j.waitFor([&] {
                     return j.island().state() == (mirror ? Island::NotchState::collapsed : Island::NotchState::home);
                 }, 3000, tool));
             }
         }},
        {"the zip card's Pick dialog, cancelled by its action",
         [](Journey &j) {
             ASSERT_TRUE(j.collapse() && j.openHome());
             // Pick opens a file dialog, which is read with the dialog's own texts and then
             // cancelled through its accessible action.
             press(j, "Pick");
             ASSERT_TRUE(j.waitFor([&] { return bool(j.shownDialog()); }, 10000, "the dialog"));
             heard(j, "the Pick dialog", {"Enclosing Folder", "Location"});
             press(j, "Cancel");
         },
         [](Journey &j) { EXPECT_TRUE(j.waitFor([&] { return !j.shownDialog(); }, 5000, "the dialog to go")); }},
        {"the games list, a game opened by Down and Return",
         [](Journey &j) {
             ASSERT_TRUE(j.collapse() && j.openFromStrip("Games"));
             heard(j, "the games");
             // Down and Return open whichever game gets the keys first, so the check only asks
             // that some game other than the hub became active.
             j.hands().key("Down");
             j.hands().key("Return");
         },
         [](Journey &j) {
             EXPECT_TRUE(j.waitFor([&] { return j.island().activeGame() != PavletGame::hub; }, 3000, "a game"));
         }},
        {"Flap's card and field, flapped by the field's action",
         [](Journey &j) {
             // Going back to the hub shows the list again. Flap's card is pressed as soon as a
             // walk finds it.
             j.island().openGame(PavletGame::hub);
             ASSERT_TRUE(j.waitFor([&] { return screenReader(j, {"press", "Pavlet Flap"}) == QStringList{"pressed"}; }, 8000,
                                   "Flap's card"));
             // Before a run ("Tap or press space") or after a crash.
             QQuickItem *card = nullptr;
             // The card shows before a run and after a crash, and its line property holds the
             // words it currently shows.
             ASSERT_TRUE(j.waitFor([&] { return (card = j.named(j.panel(), "flapCard")) && card->isVisible(); }, 8000,
                                   "Flap's card"));
             const QString line = card->property("line").toString();
             // The waitFor takes the number of matching lines, so any line ending in the card's
             // current words counts as read.
             EXPECT_TRUE(j.waitFor([&] { return screenReader(j, {"walk"}).filter(QRegularExpression("\t" + line + "$")).size(); },
                                   8000, line));
             heard(j, "Flap");
             press(j, "Flap");
         },
         [](Journey &j) {
             // The card hides once a run starts, which is the result the press should have.
             EXPECT_TRUE(j.waitFor([&] { return !j.named(j.panel(), "flapCard")->isVisible(); }, 3000, "a run"));
         }},
        {"every game's page; Tic-tac-toe's opponent, Play and a cell, and Dino's jump, pressed by their actions",
         [](Journey &j) {
             // Every game whose value lies from dino to stack4 inclusive is opened in turn and its
             // page read.
             for (int page = int(PavletGame::dino); page <= int(PavletGame::stack4); ++page) {
                 const auto game = PavletGame(page);
                 j.island().openGame(game);
                 ASSERT_TRUE(j.waitFor([&] { return gamePageShown(j, game); }, 8000, "the page")) << page;
                 // The game's enum name is used as the label of its reading.
                 heard(j, QVariant::fromValue(game).toString().toUtf8().constData());
             }
             j.island().openGame(PavletGame::toe);
             ASSERT_TRUE(j.waitFor([&] { return gamePageShown(j, PavletGame::toe); }, 8000, "Tic-tac-toe"));
             // Local sets the opponent before Play starts the game, and each press is checked
             // through the engine's own state.
             press(j, "Local");
             EXPECT_TRUE(j.waitFor([&] { return j.island().game<ToeEngine>()->versus() == ArcadeVersus::local(); },
                                   3000, "a local game"));
             press(j, "Play");
             ASSERT_TRUE(j.waitFor([&] { return j.island().game<ToeEngine>()->phase() == ToeEngine::Phase::playing; },
                                   3000, "a game"));
             // The middle cell is index 4 of the nine cells, and after the press it must hold the
             // red mark.
             press(j, "Middle, empty");
             EXPECT_TRUE(j.waitFor([&] { return j.island().game<ToeEngine>()->cells().at(4) == ToeMark::red; },
                                   3000, "an X in the middle"));
             j.island().openGame(PavletGame::dino);
             ASSERT_TRUE(j.waitFor([&] { return gamePageShown(j, PavletGame::dino); }, 8000, "Dino"));
             press(j, "Jump");
         },
         [](Journey &j) {
             EXPECT_TRUE(j.waitFor([&] { return j.island().game<DinoEngine>()->phase() == DinoEngine::Phase::running; },
                                   3000, "a run"));
         }},
        {"the status icon's menu, opened as a panel asks, its Settings line pressed by its action",
         [](Journey &j) {
             ASSERT_TRUE(j.collapse());
             // A panel is another program on the session bus calling the
             // icon's ContextMenu.
             const QStringList icons = QDBusConnection::sessionBus().interface()->registeredServiceNames().value().filter(
                 QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(QCoreApplication::applicationPid()));
             ASSERT_EQ(icons.size(), 1) << icons.join(", ").toStdString();
             QProcess panel;
             // dbus-send calls the icon's ContextMenu method with a position, as a panel program
             // would.
             panel.start("dbus-send", {"--session", "--type=method_call", "--dest=" + icons.first(), "/StatusNotifierItem",
                                       "org.kde.StatusNotifierItem.ContextMenu", "int32:700", "int32:40"});
             // The menu is on the bus before its lines, on a busy machine.
             ASSERT_TRUE(j.waitFor([&] {
                 const QStringList walk = screenReader(j, {"walk"});
                 return walk.contains("popup menu\tPavlet menu")
                     && walk.filter(QRegularExpression("\t(Settings…|Launch at Login|Quit Pavlet)$")).size() >= 3;
             }, 10000, "the menu and its lines on the bus"));
             // The sender is waited for before reading, so it does not outlive the step.
             panel.waitForFinished();
             heard(j, "the status icon's menu", {"Settings…", "Launch at Login", "Quit Pavlet"});
             press(j, "Settings…");
         },
         [](Journey &j) {
             EXPECT_TRUE(j.waitFor([&] { return j.settingsWindow() && j.settingsWindow()->isExposed(); }, 10000,
                                   "the settings window"));
             // After Settings… is pressed, the menu must no longer be on the bus.
             EXPECT_FALSE(screenReader(j, {"walk"}).contains("popup menu\tPavlet menu")) << "the menu stayed";
         }},
        {"every settings page, chosen by its tab's action",
         [](Journey &j) {
             // The settings window is opened directly through the delegate, and the test waits
             // until it is exposed.
             j.root().delegate().openSettings();
             ASSERT_TRUE(j.waitFor([&] { return j.settingsWindow() && j.settingsWindow()->isExposed(); }, 10000,
                                   "the settings window"));
             // Page tabs are found by the walk's role, and at least five must exist.
             QStringList tabs = screenReader(j, {QStringLiteral("walk")}).filter(QRegularExpression("^page tab\t"));
             ASSERT_GE(tabs.size(), 5) << tabs.join(", ").toStdString();
             for (QString &tab : tabs) {
                 // Only the name after the tab is kept, which is what press() and the sidebar's
                 // title compare with.
                 tab = tab.section('\t', 1);
                 press(j, tab);
                 const auto chosen = [&] {
                     // A page counts as chosen when its sidebar entry is selected and that entry's
                     // title equals the tab's name.
                     return !j.itemsIn(j.settingsWindow(), "QQuickItem", [&](QQuickItem *i) {
                                  return i->objectName().startsWith("sidebar-") && i->property("selected").toBool()
                                         && i->property("modelData").value<SettingsPageInfo>().title == tab;
                              }).isEmpty();
                 };
                 EXPECT_TRUE(j.waitFor(chosen, 3000, tab)) << tab.toStdString();
                 heard(j, tab.toUtf8().constData());
             }
         }},
        {"the Notch page's time zone picker, opened and a zone chosen by a reader's presses",
         [](Journey &j) {
             press(j, "Notch");
             // The picker's accessible name includes its current value, so it names the computer's
             // zone before a choice is made.
             const QString picker = "Time zone, Computer";
             // The list must report itself as collapsed before it is pressed and expanded after.
             EXPECT_TRUE(statesOf(j, picker).contains("collapsed"));
             press(j, picker);
             EXPECT_TRUE(j.waitFor([&] { return statesOf(j, picker).contains("expanded"); }, 3000, "the list open"));
             heard(j, "the zone list", {"Europe/Paris"});
             press(j, "Europe/Paris");
         },
         [](Journey &j) {
             // Choosing a zone through the list sets it in the settings.
             EXPECT_TRUE(j.waitFor([&] { return j.root().settings().notchTimeZone() == "Europe/Paris"; }, 3000, "Paris chosen"));
         }},
        {"the accent colour dialog, with nothing of the page under it read out",
         [](Journey &j) {
             // Turning on a custom accent lets the accent colour control open its dialog.
             j.root().settings().setProperty("useCustomAccent", true);
             ASSERT_FALSE(statesOf(j, "Accent color").isEmpty());
             // The page's controls are read before the dialog opens, for comparison with those
             // read while it is open.
             const QStringList page = screenReader(j, {"controls"});
             press(j, "Accent color");
             QStringList under;
             // The dialog counts as open once a Cancel control appears among the controls read.
             ASSERT_TRUE(j.waitFor([&] { return (under = screenReader(j, {"controls"})).filter("\tCancel").size(); }, 5000));
             // The count is printed for the log. The check below then requires no page control in
             // the dialog's window.
             std::cout << "the accent dialog: " << common(page, under, "Cancel").size() << " exposed under it" << std::endl;
             EXPECT_EQ(common(page, under, "Cancel"), QStringList{});
             heard(j, "the accent dialog", {"OK"});
             press(j, "Cancel");
         },
         [](Journey &j) { EXPECT_FALSE(statesOf(j, "Accent color").isEmpty()) << "the page again"; }},
        {"a Canvas token typed in its field, read back as dots",
         [](Journey &j) {
             press(j, "Modules");
             // Pressing the card toggles it, so it is pressed only when it is not yet expanded.
             if (!statesOf(j, "Canvas").contains("expanded"))
                 press(j, "Canvas");
             QQuickItem *field = nullptr;
             ASSERT_TRUE(j.waitFor([&] {
                 return (field = j.named(j.settingsWindow(), "canvasToken")) && field->isVisible();
             }, 5000, "the token field"));
             j.scrollIntoView(field);
             j.click(field);
             // Typing waits for the field to have focus, or the keys would go elsewhere.
             ASSERT_TRUE(j.waitFor([&] { return field->hasActiveFocus(); }, 3000, "the field's focus"));
             // A real token's shape: digits, "~", then 64 letters and digits.
             const QString token = "7316~" + QString("aB3dE5gH7jK9mN1pQ2sT4vW6yZ8").repeated(3).left(64);
             j.hands().type(token);
             ASSERT_TRUE(j.waitFor([&] { return field->property("text").toString() == token; }, 5000, "the token typed"));
             const QString read = textOf(j, "Access token");
             // The reader must get as many characters as were typed. On failure, the raw read and
             // the walk's password lines are printed.
             EXPECT_EQ(read.size(), token.size())
                 << screenReader(j, {"read", "Access token"}).join('|').toStdString() << " / "
                 << screenReader(j, {"walk"}).filter("password").join('|').toStdString();
             // The text read is compared with the token's length repeated in its first character,
             // so every character must be the same masking character.
             EXPECT_EQ(read, QString(token.size(), read.isEmpty() ? QChar() : read.front()));
             // Neither the tilde nor the digit 7 from the token's start may be read out.
             EXPECT_FALSE(read.contains('~') || read.contains('7')) << read.toStdString();
         }},
        {"the token field and a plain one asked of at every offset, empty, of one character, whole and while typed",
         [](Journey &j) {
             // The token field must still have focus from the step before, as the key presses
             // below go to it.
             QQuickItem *field = j.named(j.settingsWindow(), "canvasToken"), *address = j.named(j.settingsWindow(), "canvasAddress");
             ASSERT_TRUE(field && address && field->hasActiveFocus());
             // `dot` is the single masking character, taken from what the reader got.
             const QString token = field->property("text").toString(), dot = textOf(j, "Access token").left(1);
             for (const QString &typed : {QString(), token.left(1), token}) {
                 // Ctrl+A and Backspace clear the field before each text is typed. The texts are
                 // empty, one character, and the whole token.
                 j.hands().key("a", false, true), j.hands().key("BackSpace"), j.hands().type(typed);
                 ASSERT_TRUE(j.waitFor([&] { return field->property("text") == typed; }, 5000, typed));
                 // Each state of the field is questioned at every offset, and only the masking
                 // character may come back.
                 askedEverything(j, "Access token", dot);
             }
             // Eight characters are deleted one at a time while the reader is asking, each waiting
             // for the shorter text, so the answers are tested while the text changes.
             askedEverything(j, "Access token", dot, [&] {
                 for (int i = 1; i <= 8; ++i)
                     j.hands().key("BackSpace"), j.waitFor([&] { return field->property("text") == token.chopped(i); }, 3000);
             });
             // A plain field with a tilde and punctuation is questioned without a `shown` limit,
             // so only speed and correctness are checked there.
             j.click(address), j.hands().type(" ~school. Its campus, 2");
             ASSERT_TRUE(j.waitFor([&] { return address->property("text").toString().endsWith("2"); }, 5000, "typed"));
             askedEverything(j, "School address");
         }},
        {"the island editor opened, turned and left by its buttons' actions",
         [](Journey &j) {
             press(j, "Notch");
             press(j, "Edit on screen");
             ASSERT_TRUE(j.waitFor(editorShown, 5000, "the editor"));
             heard(j, "the editor");
             const QStringList editor = screenReader(j, {"walk"});
             // The editor's phase choices must show as radio buttons with these names.
             for (const char *choice : {"radio button\tNotch", "radio button\tExpanded", "radio button\tIdle"})
                 EXPECT_TRUE(editor.contains(choice)) << choice;
             press(j, "Expanded");
             EXPECT_TRUE(j.waitFor([&] { return j.island().islandEditPhase() == Island::IslandEditPhase::expanded; },
                                   3000, "expanded"));
             // The chosen phase as chosen, and a button drawn greyed out (Y
             // at its least) as unavailable.
             EXPECT_TRUE(j.waitFor([&] { return statesOf(j, "Expanded").contains("checked"); }, 3000, "Expanded chosen"));
             EXPECT_FALSE(statesOf(j, "Notch").contains("checked"));
             // The editor's controls window must hold the keyboard.
             EXPECT_EQ(QGuiApplication::focusWindow()->objectName(), "island-edit-controls");
             // With the offset at 0, Less Y must report itself as unavailable while More Y stays
             // available.
             j.root().settings().setProperty("expandedOffsetY", 0);
             EXPECT_FALSE(statesOf(j, "Less Y").contains("sensitive"));
             EXPECT_TRUE(statesOf(j, "More Y").contains("sensitive"));
             press(j, "Done");
         },
         [](Journey &j) { EXPECT_TRUE(j.waitFor([] { return !editorShown(); }, 5000, "the editor to close")); }},
        {"the accessibility registry started again, with Pavlet listed by the new one", [](Journey &j) {
             const QString name = QStringLiteral("org.a11y.atspi.Registry");
             // The registry lives on the connection named a11y. Its pid is looked up there and
             // must be non-zero.
             QDBusConnectionInterface *bus = QDBusConnection(QStringLiteral("a11y")).interface();
             const uint registry = bus->servicePid(name).value();
             ASSERT_GT(registry, 0u) << "no registry on the bus";
             // SIGTERM ends the registry process. The wait then lasts until another pid holds the
             // name, meaning a new registry is up.
             ASSERT_EQ(::kill(pid_t(registry), SIGTERM), 0);
             ASSERT_TRUE(j.waitFor([&] { return bus->servicePid(name).value() != registry; }, 5000, "the registry gone"));
             QStringList walk;
             // Within 20 s, a walk through the new registry must list this program again.
             EXPECT_TRUE(j.waitFor([&] { return !(walk = screenReader(j, {"walk"})).isEmpty() && walk.first() != "no application"; },
                                   20000, "Pavlet listed by the new registry")) << walk.join('|').toStdString();
         }},
        {"Quit Pavlet, pressed by its action",
         [](Journey &j) {
             bool quit = false;
             // `scope` owns the connection, so it ends with this step.
             QObject scope;
             QObject::connect(&j.root().delegate(), &AppDelegate::quitRequested, &scope, [&] { quit = true; });
             // The General page holds the Quit control, so it is chosen first.
             press(j, "General");
             press(j, "Quit Pavlet");
             EXPECT_TRUE(j.waitFor([&] { return quit; }, 3000, "quit"));
         }},
    });
}

// On a fresh profile the settings window opens under its first-run sheet:
// nothing of the page beneath is read out while the sheet shows.
TEST(Accessibility, NothingReadUnderTheFirstRunSheet)
{
    // First run opens the settings window with its first-run sheet over the page.
    Journey j({.firstRun = true});
    ASSERT_TRUE(j.start());
    QStringList under, page;
    // The controls read while the sheet shows. The sheet is known to be there once Continue is
    // among them.
    ASSERT_TRUE(j.waitFor([&] { return (under = screenReader(j, {"controls"})).filter("\tContinue").size(); }, 20000));
    heard(j, "the first-run sheet", {"Allow recommended"});
    // The keys on the sheet's first button, then, the sheet done, on the
    // sidebar's page, as Orca hears.
    QQuickItem *keys = nullptr;
    // The keyboard starts on the sheet's first button, named allowRecommended.
    EXPECT_TRUE(j.waitFor([&] { return j.settingsWindow() && (keys = j.settingsWindow()->activeFocusItem()) && keys->objectName() == "allowRecommended"; }, 5000,
                          "the keys on Allow recommended")) << keys;
    // Speech is made before Continue is pressed, so what Orca says after the sheet closes is what
    // gets checked.
    Speech orca(j);
    press(j, "Continue");
    // The page's controls are read once the sheet is gone and the General tab is listed.
    ASSERT_TRUE(j.waitFor([&] { return (page = screenReader(j, {"controls"})).filter("\tGeneral").size(); }, 10000));
    EXPECT_TRUE(j.waitFor([&] { return j.settingsWindow() && (keys = j.settingsWindow()->activeFocusItem()) && keys->objectName() == "sidebar"; }, 5000,
                          "the keys on the sidebar")) << keys;
    // Orca must announce the sidebar's current entry once the sheet is done.
    EXPECT_TRUE(orca.says("^General page tab")) << orca.heard();
    // Orca is killed here, so later tests start a fresh one with a new log.
    Speech::stop();
    std::cout << "the first-run sheet: " << common(page, under, "Continue").size() << " exposed under it" << std::endl;
    // The page controls that were also exposed in the sheet's window while it showed. There must
    // be none.
    EXPECT_EQ(common(page, under, "Continue"), QStringList{});
}

// A screen reader started ten seconds after the program switches the
// desktop's accessibility on, as one does: it finds the program and reads
// Home. Runs only in a session whose switch starts off (session.sh --a11y-off).
TEST(AccessibilityLater, AReaderStartedAfterTheProgramFindsIt)
{
    // This test needs accessibility off at start, the opposite of the other tests.
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) << "run through session.sh --a11y-off";
    Journey j({.everyModule = true});
    ASSERT_TRUE(j.start() && j.openHome());
    // The user starts the reader ten seconds later: a gap of the scenario,
    // not a wait for anything.
    XInput::pause(10000);
    ASSERT_EQ(j.island().state(), Island::NotchState::home);
    // Setting ScreenReaderEnabled on the accessibility bus's status is the switch a desktop turns
    // on when a screen reader starts.
    QDBusMessage on = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                                                     "Set");
    on << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
       << QVariant::fromValue(QDBusVariant(true));
    // The call must get a reply message, not an error.
    ASSERT_EQ(QDBusConnection::sessionBus().call(on).type(), QDBusMessage::ReplyMessage);
    // Within 15 s, the program must appear on the bus with Home's Settings button listed.
    EXPECT_TRUE(j.waitFor([&] { return screenReader(j, {QStringLiteral("walk")}).contains("push button\tSettings"); },
                          15000, "the reader to find Home"));
}

namespace {

// Tab (at most a lap of 60 stops) until the control of that name (or that
// class) has the keyboard in the window, and true when it does. Every
// control passed on the way draws its ring.
bool tabTo(Journey &j, QQuickWindow *window, const QString &name)
{
    // A control matches by its label, its text, its object name, or, when given a class name, by
    // inheriting that class.
    const auto there = [&] {
        QQuickItem *f = window ? window->activeFocusItem() : nullptr;
        return f && (f->property("label").toString() == name || f->property("text").toString() == name
                     || f->objectName() == name || f->inherits(name.toLatin1()));
    };
    QStringList passed;
    // The loop stops early once the control is reached, so Tabs past it are never sent.
    for (int i = 0; i < 60 && !there(); ++i) {
        j.tab(window);
        // Every control the keys pass through is checked for a visible ring, and label plus text
        // are collected for the failure message.
        if (QQuickItem *f = window->activeFocusItem()) {
            passed << f->property("label").toString() + f->property("text").toString();
            EXPECT_TRUE(ringed(f))
                << passed.last().toStdString() << " (" << f->metaObject()->className() << ") draws no ring";
        }
    }
    EXPECT_TRUE(there()) << "Tab never reached " << name.toStdString() << ", only " << passed.join(", ").toStdString();
    return there();
}

// Whether the panel shown took the keys as it opened: a key sent before is
// undone by it, and a Tab waited for would seem answered by it.
bool keysOnShownPanel(Journey &j)
{
    // Climbs from the focused item to the nearest ancestor with a forState property.
    QQuickItem *p = j.focused();
    while (p && !p->property("forState").isValid())
        p = p->parentItem();
    // The keys are on the shown panel only if that ancestor's state is the island's current state
    // and it is enabled. No focus gives false.
    return p && p->property("forState").toInt() == int(j.island().state()) && p->isEnabled();
}

void tabAndReturn(Journey &j, QQuickWindow *window, const QString &name)
{
    // The assertion only leaves this helper, so on failure no Return is sent, and callers going on
    // must check for fatal failures themselves.
    ASSERT_TRUE(tabTo(j, window, name));
    j.hands().key("Return");
}

// A tool opened from Home by the keyboard: its icon in the strip, or the
// strip's Modules menu and Down to its entry.
void openByKeys(Journey &j, const QString &tool)
{
    // A tool shown in the strip with keys set is reached by Tab. Any other tool is reached through
    // the Modules menu.
    const auto inStrip = !j.items("QQuickItem", [&](QQuickItem *i) {
                              return i->property("label").toString() == tool && i->isVisible()
                                     && i->property("keys").toBool();
                          }).isEmpty();
    if (inStrip)
        return tabAndReturn(j, j.panel(), tool);
    tabAndReturn(j, j.panel(), "Modules");
    const auto there = [&] {
        QQuickItem *f = j.panel()->activeFocusItem();
        return f && f->property("text").toString() == tool;
    };
    // The focus before the menu opens. A change in focus shows the menu has taken the keys.
    QQuickItem *before = j.panel()->activeFocusItem();
    j.waitFor([&] { return j.panel()->activeFocusItem() != before; }, 3000, "the menu open");
    // Up to 16 Down presses, each waiting for the focus to move, until the focused entry's text is
    // the tool.
    for (int i = 0; i < 16 && !there(); ++i) {
        before = j.panel()->activeFocusItem();
        j.hands().key("Down");
        j.waitFor([&] { return j.panel()->activeFocusItem() != before; }, 5000);
    }
    ASSERT_TRUE(there()) << tool.toStdString() << " is not in the Modules menu";
    j.hands().key("Return");
}

QString gamePhase(Journey &j)
{
    // The active game's engine, or none while the hub shows.
    QObject *engine = j.island().gameEngine(j.island().activeGame());
    if (!engine)
        return "no game";
    // The phase is read through the engine's meta-object and given as its enum key, so games of
    // any type compare by names such as running.
    const QMetaProperty p = engine->metaObject()->property(engine->metaObject()->indexOfProperty("phase"));
    return QString::fromLatin1(p.enumerator().valueToKey(p.read(engine).toInt()));
}

QString focusedLabel(Journey &j)
{
    QQuickItem *f = j.focused();
    return f ? f->property("label").toString() : QString();
}

// Back to the games list with Escape (heard, when Orca is given), Down until
// that game's card has the keyboard, and Return: the game opens with the
// keyboard on its Play (or on keysOn, unless that is empty).
void openGameByKeys(Journey &j, PavletGame game, const QString &keysOn = "Play", Speech *orca = nullptr)
{
    j.hands().key("Escape");
    ASSERT_TRUE(j.waitFor([&] { return j.island().activeGame() == PavletGame::hub; }, 3000, "the games list"));
    EXPECT_TRUE(!orca || orca->says("Pavlet Arcade")) << orca->heard();
    ASSERT_TRUE(j.waitFor([&] { return j.item("GamePickCard") && j.ready(j.item("GamePickCard")); }, 5000, "its cards"));
    const auto keyed = [&] {
        QQuickItem *card = j.item("GamePickCard", [](QQuickItem *c) { return c->property("hasKeys").toBool(); });
        return card ? card->property("game").toInt() : -1;
    };
    for (int i = 0; i < 14 && keyed() != int(game); ++i) {
        const int before = keyed();
        j.hands().key("Down");
        j.waitFor([&] { return keyed() != before; }, 2000);
    }
    ASSERT_EQ(keyed(), int(game));
    j.hands().key("Return");
    ASSERT_TRUE(j.waitFor([&] { return j.island().activeGame() == game; }, 3000, "the game"));
    ASSERT_TRUE(keysOn.isEmpty() || j.waitFor([&] { return focusedLabel(j) == keysOn; }, 5000, "the keyboard on " + keysOn))
        << focusedLabel(j).toStdString();
}

// The title of the settings page the sidebar has chosen.
QString pageTitle(Journey &j)
{
    // The selected sidebar entry's title, or an empty string when no entry is selected.
    const auto chosen = j.itemsIn(j.settingsWindow(), "QQuickItem", [](QQuickItem *i) {
        return i->objectName().startsWith("sidebar-") && i->property("selected").toBool();
    });
    return chosen.isEmpty() ? QString() : chosen.first()->property("modelData").value<SettingsPageInfo>().title;
}

// The last step of a journey by the keys: Ctrl+Q quits the program.
Step ctrlQQuits(Journey &j)
{
    // The spy is made when the step list is built and shared with the step, so it is alive when
    // the step runs.
    auto quits = std::make_shared<QSignalSpy>(&j.root().delegate(), &AppDelegate::quitRequested);
    return {"Ctrl+Q quits", [quits](Journey &j) {
        // The third argument, as used below, adds Ctrl, so this sends Ctrl+Q.
        j.hands().key("q", false, true);
        EXPECT_TRUE(j.waitFor([&] { return quits->count() > 0; }, 4000, "quit"));
    }};
}

} // namespace

// The keyboard alone, past the one press that opens the island (the
// collapsed island takes no keys): every tool opened from Home and left by
// its Home, a game opened from the games list, Snake and Blackjack started
// from their how-to and played, every settings page walked with the
// sidebar's Down, and Ctrl+Q quits.
TEST(Accessibility, KeyboardOnly)
{
    Journey j({.everyModule = true});
    ASSERT_TRUE(j.start());
    // Waits up to 4 s for a state, using the state's name as the wait's label.
    const auto state = [&](Island::NotchState s) {
        return j.waitFor([&] { return j.island().state() == s; }, 4000, QVariant::fromValue(s).toString());
    };
    walk(j, {
        {"the island opened by its action", [&](Journey &j) {
             pressTheOnly(j, "push button");
             ASSERT_TRUE(state(Island::NotchState::home));
             // The panel window must hold the keyboard before any key is sent.
             ASSERT_TRUE(j.waitFor([&] { return j.panel()->isActive(); }, 4000, "the keyboard on the island"));
             EXPECT_TRUE(j.waitFor([&] { return ringed(j.focused()); }, 3000, "a ring on Home's first control"));
         }},
        {"the Eyes switch below Home's fold off screen to a reader until Tab brings it into sight, with its ring",
         [&](Journey &j) {
             const QString eyes = "Watch for eye strain";
             EXPECT_EQ(screenReader(j, {"read", eyes}), QStringList{}) << "read as shown below the fold";
             // Tab is pressed to the first switch, which brings it into sight.
             ASSERT_TRUE(tabTo(j, j.panel(), "QQuickSwitch"));
             EXPECT_TRUE(ringed(j.focused()));
             // After the Tab, the reader must find the switch as showing.
             EXPECT_TRUE(j.waitFor([&] { return statesOf(j, eyes).contains("showing"); }, 5000, "the switch in sight"));
         }},
        {"every tool opened and left with Tab and Return", [&](Journey &j) {
             using S = Island::NotchState;
             for (auto [tool, s] : {std::pair{"Calculator", S::calculator}, {"Pocket", S::pocket},
                                    {"Voice memos", S::voice}, {"Translator", S::translator}, {"Canvas", S::canvas}}) {
                 // Keys sent before the panel takes them would be undone, so each tool is opened
                 // only once Home has them.
                 ASSERT_TRUE(j.waitFor([&] { return keysOnShownPanel(j); }, 5000, "Home to take the keys")) << tool;
                 openByKeys(j, tool);
                 ASSERT_TRUE(state(s)) << tool;
                 // The tool's panel must take the keys before Tab is used to reach its Home
                 // button.
                 ASSERT_TRUE(j.waitFor([&] { return keysOnShownPanel(j); }, 5000, "the panel to take the keys")) << tool;
                 tabAndReturn(j, j.panel(), "Home");
                 ASSERT_TRUE(state(S::home)) << tool;
             }
         }},
        {"a game opened from the games list with Down and Return", [&](Journey &j) {
             openByKeys(j, "Games");
             ASSERT_TRUE(state(Island::NotchState::games));
             ASSERT_TRUE(j.waitFor([&] { return j.item("GamePickCard") && j.ready(j.item("GamePickCard")); }, 5000,
                                   "the games list"));
             // One Down puts the keys on a card, which must then draw its ring.
             j.hands().key("Down");
             ASSERT_TRUE(j.waitFor([&] { return j.item("GamePickCard", [](QQuickItem *c) {
                 return c->property("hasKeys").toBool(); }); }, 3000, "a card with the keyboard"));
             EXPECT_TRUE(ringed(j.focused())) << "the card has no ring";
             j.hands().key("Return");
             EXPECT_TRUE(j.waitFor([&] { return j.island().activeGame() != PavletGame::hub; }, 3000, "a game"));
         }},
        {"Snake started by Return on its Play, steered down by an arrow into the wall, and again by Space",
         [&](Journey &j) {
             // openGameByKeys can stop only itself on failure. The wrapper turns that into a fatal
             // failure here, so the step does not go on with the wrong game.
             ASSERT_NO_FATAL_FAILURE(openGameByKeys(j, PavletGame::snake));
             // Made before the run starts, so the game-over line is heard from this point on.
             Speech orca(j);
             j.hands().key("Return");
             ASSERT_TRUE(j.waitFor([&] { return gamePhase(j) == "running"; }, 3000, "a run")) << gamePhase(j).toStdString();
             // Steering down sends the snake into the wall, so the run ends within 20 s.
             j.hands().key("Down");
             SnakeEngine *snake = j.island().game<SnakeEngine>();
             EXPECT_TRUE(j.waitFor([&] { return snake->dir() == SnakeDir::down; }, 3000, "down"));
             ASSERT_TRUE(j.waitFor([&] { return gamePhase(j) == "over"; }, 20000, "the wall"));
             EXPECT_TRUE(orca.says("^Game over\\. Apples \\d+")) << orca.heard();
             // Space starts a new run from game over.
             j.hands().key("space");
             EXPECT_TRUE(j.waitFor([&] { return gamePhase(j) == "running"; }, 3000, "a new run"));
         }},
        {"Blackjack's buy-in chosen by an arrow, Play by Return, a hand dealt, stood and the next one by keys",
         [&](Journey &j) {
             ASSERT_NO_FATAL_FAILURE(openGameByKeys(j, PavletGame::blackjack));
             BlackjackEngine *table = j.island().game<BlackjackEngine>();
             // Tab round to the buy-ins, then Right from the one chosen.
             ASSERT_TRUE(j.waitFor([&] { return gamePageShown(j, PavletGame::blackjack); }, 5000, "the page alone"));
             QStringList passed;
             // Up to 30 Tabs until the $250 chip has the keys. The labels passed through are
             // printed on failure.
             for (int i = 0; i < 30 && focusedLabel(j) != "$250"; ++i) {
                 j.tab();
                 passed << focusedLabel(j);
             }
             ASSERT_EQ(focusedLabel(j), "$250") << passed.join(", ").toStdString();
             EXPECT_TRUE(ringed(j.focused())) << "the chip has no ring";
             // Right on a chip chooses the next one, so the buy-in becomes 500 and the keys move
             // with it.
             j.hands().key("Right");
             EXPECT_TRUE(j.waitFor([&] { return table->buyIn() == 500; }, 3000, "a $500 buy-in"));
             EXPECT_EQ(focusedLabel(j), "$500");
             // Play lies within four Tabs of the chip.
             for (int i = 0; i < 4 && focusedLabel(j) != "Play"; ++i) {
                 j.tab();
             }
             ASSERT_EQ(focusedLabel(j), "Play");
             j.hands().key("Return");
             ASSERT_TRUE(j.waitFor([&] { return gamePhase(j) == "betting"; }, 3000, "the table"));
             // The player's bank starts at the chosen buy-in.
             EXPECT_EQ(table->player().bank, 500);
             Speech orca(j);
             // Opening the table puts the keys on Deal, and Orca must say so.
             EXPECT_TRUE(orca.says("^Deal \\$\\d+ push button")) << orca.heard();
             // A hand settled at the deal (a dealer's blackjack) moves the
             // keys to Next hand as the cards are said: Orca, which puts a
             // focus before the lines queued, says the button first.
             Speech dealt(j);
             j.hands().key("Return");
             ASSERT_TRUE(j.waitFor([&] { return gamePhase(j) != "betting"; }, 3000, "a deal"));
             EXPECT_TRUE(orca.says("You draw .+ and .+, \\d+")) << orca.heard();
             // A hand still being played is stood with s. A hand settled at the deal needs no key.
             if (j.waitFor([&] { return gamePhase(j) == "playing" || gamePhase(j) == "settle"; }, 5000, "the hand")
                 && gamePhase(j) == "playing")
                 j.hands().key("s");
             ASSERT_TRUE(j.waitFor([&] { return gamePhase(j) == "settle"; }, 8000, "the result"));
             // The result message the engine holds must be said as a notification.
             EXPECT_TRUE(j.waitFor([&] { return orca.lines().filter("notification " + table->message()).size(); }, 9000))
                 << orca.heard();
             // dealt's search starts at the deal, so it finds the Next hand button even if Orca
             // said it before the result.
             EXPECT_TRUE(dealt.says("^Next hand push button")) << dealt.heard();
             j.hands().key("Return");
             EXPECT_TRUE(j.waitFor([&] { return gamePhase(j) == "betting"; }, 3000, "the next hand"));
             j.hands().key("Escape");
             EXPECT_TRUE(j.waitFor([&] { return j.island().activeGame() == PavletGame::hub; }, 3000, "the games list"));
         }},
        ctrlQQuits(j),
    });
    Speech::stop();
}

namespace {

// What a key changes in the open game.
QVariantList answered(Journey &j)
{
    // A snapshot of the engine's properties. One a game lacks reads as an invalid value, so any
    // game can be compared before and after a key. The last value is busy.
    QObject *game = j.island().gameEngine(j.island().activeGame());
    QVariantList values;
    for (const char *name : {"phase", "board", "cells", "score", "clicks", "playerY", "row", "col", "versus", "busy"})
        values << game->property(name);
    return values;
}

bool inPhase(Journey &j, const QString &phases, int ms = 0)
{
    // The phase string may list several phases separated by '|', and any one of them counts.
    return j.waitFor([&] { return phases.split('|').contains(gamePhase(j)); }, ms, phases);
}

// Presses a game's keys in turn, each answered and its move landed: "tab:X"
// Tabs to X and presses Return, "heard:X" waits for Orca to say X, a key
// ending in "*" is pressed until the game is in its phase `end`.
void playKeys(Journey &j, Speech &orca, const QString &keys, const QString &end)
{
    for (QString key : keys.split(' ')) {
        // A key ending in '*' is pressed up to 60 times, stopping once the end phase is reached.
        // For "Return space*", Return is sent once and then Space repeats until the game is over.
        const int times = key.endsWith('*') ? 60 : 1;
        key.remove('*');
        for (int i = 0; i < times && !inPhase(j, end); ++i) {
            // A heard entry checks Orca's log and sends no key.
            if (key.startsWith("heard:")) {
                ASSERT_TRUE(orca.says(key.mid(6))) << orca.heard();
                continue;
            }
            // Up to 12 Tabs until the named control has the keys. Return then presses it.
            for (int tabs = 0; key.startsWith("tab:") && tabs < 12 && focusedLabel(j) != key.mid(4); ++tabs)
                j.tab();
            const QVariantList before = answered(j);
            j.hands().key(key.startsWith("tab:") ? QStringLiteral("Return") : key);
            // Waits up to 3 s for any property to change and for busy to be false. There is no
            // assertion, so a key that changes nothing only costs the wait.
            j.waitFor([&] { return answered(j) != before && !answered(j).last().toBool(); }, 3000);
        }
    }
}

} // namespace

// Every game by keys with Orca listening (Snake and Blackjack: KeyboardOnly):
// the games list heard as it opens and as Escape comes back to it, each game
// to a quick end heard in the words drawn, and the next round by Return or
// Space. Reflex is tapped on its spoken GO.
TEST(Accessibility, EveryGameByKeysHeardByOrca)
{
    Journey j({.everyModule = true});
    ASSERT_TRUE(j.start());
    pressTheOnly(j, "push button");
    ASSERT_TRUE(j.waitFor([&] { return j.island().state() == Island::NotchState::home && j.panel()->isActive(); }, 4000,
                          "Home with the keyboard"));
    Speech orca(j);
    openByKeys(j, "Games");
    EXPECT_TRUE(orca.says("Pavlet Arcade")) << orca.heard();
    // The keys must be on the first card, whose game value is 1, and it must draw its ring.
    EXPECT_TRUE(j.waitFor([&] { return ringed(j.focused()) && j.focused()->parentItem()->property("game") == 1; }, 5000,
                          "the keys on the first card, Run's"));
    j.hands().key("Return");
    // The word answer is fixed, so the keys typed in the table win.
    j.island().game<WordleEngine>()->setAnswer("crane");
    // Each row holds the keys for playKeys, the phase that ends the round, the words Orca must
    // say, the key for another round, and the phase or phases of that round.
    const struct {
        PavletGame game;
        const char *keys, *end, *heard, *again, *next;
    } games[] = {
        {PavletGame::dino, "space", "dead", "Bonk\\. Score \\d+", "Return", "running"},
        {PavletGame::flap, "space", "dead", "Crashed\\. Score \\d+", "Return", "running"},
        {PavletGame::wordle, "c r a n e Return", "won", "^Play again", "space", "playing"},
        {PavletGame::pong, "Return Up Up Up Up Up", "over", "(NPC takes|You take) it\\. \\d+", "Return", "serving|playing"},
        {PavletGame::blocks, "Return space*", "over", "Stacked out\\. Score \\d+", "space", "running"},
        {PavletGame::stack, "Return space*", "over", "Toppled\\. Score \\d+", "Return", "ready|running"},
        {PavletGame::reflex, "space heard:^notification GO! space", "result", "^notification \\d+ ms\\. .+\\. Best \\d+ ms", "Return", "waiting"},
        {PavletGame::toe, "tab:Local tab:Play 1 4 2 5 3", "over", "Red takes it", "Return", "playing"},
        {PavletGame::cps, "Return space space space", "result", "^notification \\d+\\.\\d\\. \\d+ clicks in 5s", "space", "ready"},
        {PavletGame::pattern, "Return 1*", "over", "Missed\\. ", "Return", "watch|input"},
        {PavletGame::stack4, "tab:Local tab:Play 1 2 1 2 1 2 1", "over", "Red takes it", "Return", "playing"},
    };
    for (const auto &g : games) {
        SCOPED_TRACE(QVariant::fromValue(g.game).toString().toStdString());
        // The first row's game is the one the Return above opened. The others are opened from the
        // list, without a focus check, and with Orca hearing the list.
        if (g.game != games[0].game) {
            ASSERT_NO_FATAL_FAILURE(openGameByKeys(j, g.game, {}, &orca));
        }
        ASSERT_TRUE(j.waitFor([&] { return gamePageShown(j, g.game); }, 5000, "the game"));
        playKeys(j, orca, g.keys, g.end);
        // A round can need many presses, so up to 60 s are allowed to reach its end.
        ASSERT_TRUE(inPhase(j, g.end, 60000)) << gamePhase(j).toStdString();
        EXPECT_TRUE(orca.says(g.heard)) << orca.heard();
        j.hands().key(g.again);
        EXPECT_TRUE(inPhase(j, g.next, 5000)) << gamePhase(j).toStdString();
    }
    // Back to the list, and from it to Home, with the keys kept.
    j.hands().key("Escape");
    EXPECT_TRUE(orca.says("Pavlet Arcade")) << orca.heard();
    j.hands().key("Escape");
    EXPECT_TRUE(j.waitFor([&] { return j.island().state() == Island::NotchState::home && j.focused(); }, 4000,
                          "Home with the keys"));
    Speech::stop();
}

// The settings window by the keys alone with Orca listening, as its user has
// it: what Orca says of each move is checked.
TEST(Accessibility, SettingsByKeysHeardByOrca)
{
    Journey j({.everyModule = true});
    ASSERT_TRUE(j.start());
    walk(j, {
        {"the island opened by its action", [&](Journey &j) {
             pressTheOnly(j, "push button");
             ASSERT_TRUE(j.waitFor([&] { return j.island().state() == Island::NotchState::home && j.panel()->isActive(); },
                                   4000, "Home with the keyboard"));
         }},
        {"Home's Modules menu opened by Return on its button, heard on its first entry, and shut by Escape",
         [&](Journey &j) {
             ASSERT_TRUE(tabTo(j, j.panel(), "Modules"));
             // Made before Return, so only what the menu's opening brings is checked.
             Speech orca(j);
             j.hands().key("Return");
             QQuickItem *entry = nullptr;
             // The keys must land on a menu item of the opened menu.
             ASSERT_TRUE(j.waitFor([&] { return (entry = j.panel()->activeFocusItem()) && entry->inherits("QQuickMenuItem"); },
                                   5000, "the keys on the menu's entry"));
             EXPECT_TRUE(orca.says("^" + QRegularExpression::escape(entry->property("text").toString()))) << orca.heard();
             // The menu itself is what opens; the button it left is not said.
             EXPECT_EQ(orca.lines().filter(QRegularExpression("^(notification )?expanded")), QStringList{});
             j.hands().key("Escape");
             // Escape must give the keys back to the Modules button.
             EXPECT_TRUE(j.waitFor([&] { return j.panel()->activeFocusItem()->property("label").toString() == "Modules"; }, 5000,
                                   "the keys back on Modules"));
         }},
        {"the settings window opened by Ctrl+, with the keys on its sidebar, every page walked with Down, each heard "
         "by Orca", [&](Journey &j) {
             Speech orca(j);
             // comma with Ctrl, the shortcut that opens settings.
             j.hands().key("comma", false, true);
             ASSERT_TRUE(j.waitFor([&] { return j.settingsWindow() && j.settingsWindow()->isActive(); }, 10000,
                                   "the settings window with the keyboard"));
             const auto title = [&] { return pageTitle(j); };
             // The window opens with the keys on the list of pages; a key sent
             // before they are there would go elsewhere.
             QQuickItem *keys = nullptr;
             ASSERT_TRUE(j.waitFor([&] { return (keys = j.settingsWindow()->activeFocusItem()) && keys->objectName() == "sidebar"; },
                                   5000, "the keys on the sidebar"))
                 << Patience::describe(j.settingsWindow()->activeFocusItem()).toStdString();
             EXPECT_TRUE(ringed(keys));
             // The page list starts with the page shown. Each Down must add a new title and be
             // heard as a page tab.
             QStringList seen{title()};
             EXPECT_TRUE(orca.says("^" + seen.last() + " page tab")) << orca.heard();
             for (int i = 0; i < 12; ++i) {
                 j.hands().key("Down");
                 // A title that stays unchanged for 5 s means the last page was reached.
                 if (!j.waitFor([&] { return title() != seen.last(); }, 5000, "the next page"))
                     break;
                 seen << title();
                 EXPECT_TRUE(orca.says("^" + seen.last() + " page tab")) << orca.heard();
             }
             EXPECT_GE(seen.size(), 5) << seen.join(", ").toStdString();
         }},
        {"the pages walked up and down again at a key a second, as their user reads them, none of them dropped",
         [&](Journey &j) {
             Speech orca(j);
             QStringList walked;
             QElapsedTimer pace;
             for (const char *key : {"Up", "Down"}) {
                 // One key less than the page count, so Up walks to the first page and Down back
                 // to the last.
                 for (qsizetype i = 1; i < SettingsNavigation::all().size(); ++i) {
                     const QString before = pageTitle(j);
                     pace.start();
                     j.hands().key(key);
                     ASSERT_TRUE(j.waitFor([&] { return pageTitle(j) != before; }, 5000, "the next page")) << before.toStdString();
                     walked << pageTitle(j);
                     // Waits out the rest of a second since the key, giving the pace of a user
                     // reading each page.
                     j.waitFor([&] { return pace.elapsed() >= 1000; }, 2000);
                 }
             }
             // says() moves past each match, so the titles must be heard in the order they were
             // walked, and none may be skipped.
             for (const QString &page : walked)
                 EXPECT_TRUE(orca.says("^" + page + " page tab")) << page.toStdString() << ": " << orca.heard();
         }},
        {"the zone picker reached by Tab, opened by Space on its zone, moved by Down and a zone chosen by Return, "
         "each row and the choice heard by Orca", [&](Journey &j) {
             ASSERT_TRUE(tabTo(j, j.settingsWindow(), "QQuickComboBox") && ringed(j.settingsWindow()->activeFocusItem()));
             auto *picker = qobject_cast<QQuickItem *>(j.settingsWindow()->activeFocusItem());
             // Asks the picker's textAt for the row's text and escapes it for use in a pattern.
             const auto rowText = [&](int at) {
                 QString text;
                 QMetaObject::invokeMethod(picker, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, at));
                 return QRegularExpression::escape(text);
             };
             const int current = picker->property("currentIndex").toInt();
             Speech orca(j);
             j.hands().key("space");
             QObject *popup = picker->property("popup").value<QObject *>();
             ASSERT_TRUE(j.waitFor([&] { return popup->property("opened").toBool(); }, 5000, "the list open"));
             // The list opens on the current zone, whatever lies under the
             // pointer.
             EXPECT_EQ(picker->property("highlightedIndex").toInt(), current);
             EXPECT_TRUE(orca.says("^" + rowText(current))) << orca.heard();
             // Three Downs must each highlight the next row and be heard.
             for (int i = 1; i <= 3; ++i) {
                 j.hands().key("Down");
                 ASSERT_TRUE(j.waitFor([&] { return picker->property("highlightedIndex").toInt() == current + i; }, 3000,
                                       "the next row"));
                 EXPECT_TRUE(orca.says("^" + rowText(current + i))) << orca.heard();
             }
             // Return chooses the highlighted row, three below the start, and Orca must say the
             // picker with its new value.
             j.hands().key("Return");
             ASSERT_TRUE(j.waitFor([&] { return picker->property("currentIndex").toInt() == current + 3; }, 3000,
                                   "the zone chosen"));
             EXPECT_TRUE(orca.says("^Time zone, " + rowText(current + 3))) << orca.heard();
             // Down on the shut box makes the next choice, heard too.
             const QString chosen = picker->property("displayText").toString();
             j.hands().key("Down");
             ASSERT_TRUE(j.waitFor([&] { return picker->property("displayText").toString() != chosen; }, 3000,
                                   "the next zone chosen on the shut box"));
             const QString zone = QRegularExpression::escape(picker->property("displayText").toString());
             EXPECT_TRUE(orca.says("^(notification )?Time zone, " + zone)) << orca.heard();
         }},
        {"the first world clock's city field on the Modules page reached by Tab, heard with its city, and the "
         "character Left moves onto heard", [&](Journey &j) {
             QQuickWindow *window = j.settingsWindow();
             // The sidebar is reached by its object name.
             ASSERT_TRUE(tabTo(j, window, "sidebar"));
             // Up from the last page.
             for (int i = 0; i < 12 && pageTitle(j) != "Modules"; ++i) {
                 const QString before = pageTitle(j);
                 j.hands().key("Up");
                 j.waitFor([&] { return pageTitle(j) != before; }, 5000, "the next page");
             }
             // The world clocks' card comes open with its page.
             ASSERT_TRUE(tabTo(j, window, "World clocks"));
             Speech orca(j);
             ASSERT_TRUE(tabTo(j, window, "QQuickTextField"));
             // The city the field holds, which Orca must say when it gets the keys.
             const QString city = window->activeFocusItem()->property("text").toString();
             EXPECT_TRUE(orca.says("^" + QRegularExpression::escape(city))) << orca.heard();
             // Left from the end lands on the last character. Orca says it followed by the log's
             // closing quote.
             j.hands().key("Left");
             EXPECT_TRUE(orca.says("^" + QRegularExpression::escape(city.right(1)) + "'")) << orca.heard();
         }},
        {"the Canvas token field walked by Home, End, Ctrl and Shift with the arrows, Up and Down with Orca listening: "
         "the program answers throughout, no letter of the token said", [&](Journey &j) {
             Speech orca(j);
             ASSERT_TRUE(tabTo(j, j.settingsWindow(), "Canvas"));
             // Orca falls far behind a run of Tabs; its user hears the card before opening it.
             ASSERT_TRUE(orca.says("^Canvas", 60000)) << orca.heard();
             // The field is in the card, which only shows once the card is opened.
             j.hands().key("Return"); // its card opened
             // The same token shape as the first test.
             const QString token = "7316~" + QString("aB3dE5gH7jK9mN1pQ2sT4vW6yZ8").repeated(3).left(64);
             ASSERT_TRUE(tabTo(j, j.settingsWindow(), "canvasToken"));
             QQuickItem *field = j.settingsWindow()->activeFocusItem();
             ASSERT_TRUE(orca.says("^Access token")) << orca.heard(); // as its user types once they hear the field
             j.hands().type(token);
             ASSERT_TRUE(j.waitFor([&] { return field->property("text") == token; }, 5000, "the token typed"));
             // '^' stands for Ctrl and '+' for Shift. Both are stripped before sending, so
             // "^+Right" sends Right with Shift and Ctrl.
             for (const QString key : {"Left", "Home", "End", "^Left", "^Left", "^Right", "Home", "+Right", "+Right", "+Left",
                                       "+End", "^+Right", "Up", "Down", "Home"}) {
                 // Each key waits up to 3 s for a new line from Orca, with no check, since a move
                 // that goes nowhere is not said.
                 const qsizetype said = orca.lines().size();
                 j.hands().key(QString(key).remove('^').remove('+'), key.contains('+'), key.contains('^'));
                 j.waitFor([&] { return orca.lines().size() > said; }, 3000); // none for a move that goes nowhere
             }
             // A reader asking after all those moves must still get the full length, so the
             // program is still answering.
             EXPECT_EQ(textOf(j, "Access token").size(), token.size()) << "the program answers no reader";
             // Each line is cut at its first quote and trimmed. A non-empty rest found in the
             // token fails, so a line such as "a'" fails because the token holds an a.
             for (QString said : orca.lines()) // a piece of the token, or a character of it
                 EXPECT_FALSE(!(said = said.section('\'', 0, 0).trimmed()).isEmpty() && token.contains(said)) << said.toStdString();
         }},
        ctrlQQuits(j),
    });
    Speech::stop();
}

// What a screen reader names the control with the keyboard on the island.
static QString keysName(Journey &j)
{
    QAccessibleInterface *a = j.focused() ? QAccessible::queryAccessibleInterface(j.focused()) : nullptr;
    return a ? a->text(QAccessible::Name) : QString();
}

// Every tool once with Orca listening, the web services gone as offline:
// each panel's opening is heard with its name, and a result or an error of
// each tool as it shows.
TEST(Accessibility, EveryToolHeardByOrca)
{
    Journey j({.everyModule = true});
    ASSERT_TRUE(j.start());
    // Closing the web service makes every tool that needs the network fail, which gives the errors
    // listed below.
    j.web().close();
    QFile file(j.folder("report.txt"));
    // Eight bytes are written, so the file has content for the pocket and for the picker's
    // listing.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("a report") == 8);
    file.close();
    // One listener for the whole walk. Each heard line has to come after the previous one.
    Speech orca(j);
    // A line said as news, which Orca reads as a notification.
    const auto hears = [&](const QString &line) { EXPECT_TRUE(orca.says("^(notification )?" + line)) << orca.heard(); };
    walk(j, {
        {"Home by the island's action; the timer, mic check, speed test, a password and the zip picker", [&](Journey &j) {
             pressTheOnly(j, "push button");
             ASSERT_TRUE(j.waitFor([&] { return j.island().state() == Island::NotchState::home; }, 4000, "Home"));
             // The escaped dot makes "Home." match only with its full stop.
             hears("Home\\.");
             j.island().timer()->start();
             hears("Timer started, 25:00");
             press(j, "Tone");
             hears("Played Funk");
             press(j, "Run");
             hears("Couldn't reach the network");
             press(j, "Password");
             // The password is escaped, because its characters could be special in a pattern.
             hears(QRegularExpression::escape(j.island().generatedPassword()));
             press(j, "Pick");
             ASSERT_TRUE(j.waitFor([&] { return bool(j.shownDialog()); }, 20000, "the zip picker, with the keys"));
             // A path that does not exist is typed into the picker, and its error must be heard.
             j.hands().type("/nowhere");
             j.hands().key("Return");
             hears("No such file or folder: /nowhere");
             // Its listing of the home folder is a list whose rows read as they show.
             j.hands().key("Tab");
             hears("List with \\d+ items");
             // Typing in the list finds the file by name and selects it, and both are heard.
             j.hands().type("report");
             hears("report\\.txt, \\d+ bytes, ");
             hears("selected\\.");
             EXPECT_TRUE(j.closeDialogs());
             // The same answer to another try is said again.
             for (int twice = 0; twice < 2; ++twice) {
                 press(j, "Save");
                 press(j, "MP3");
                 hears("Paste a link first");
             }
         }},
        {"the calculator's opening and a result typed", [&](Journey &j) {
             ASSERT_TRUE(j.openFromStrip("Calculator"));
             hears("Calculator, 0");
             // Six times seven, then Return, and the result must be heard.
             for (const char *key : {"6", "asterisk", "7", "Return"})
                 j.hands().key(key);
             hears("42\\.");
         }},
        {"the pocket's opening and a file held", [&](Journey &j) {
             press(j, "Home");
             ASSERT_TRUE(j.openFromStrip("Pocket"));
             hears("Pocket");
             // The file is put in the pocket directly, and the held count must be heard.
             j.island().pocket()->ingest({QUrl::fromLocalFile(file.fileName())});
             hears("1 held");
         }},
        {"the translator's failure", [&](Journey &j) {
             press(j, "Home");
             ASSERT_TRUE(j.openFromStrip("Translator"));
             hears("Translator");
             // With the web service closed, translating fails, and that must be heard.
             j.hands().type("Bonjour");
             j.hands().key("Return");
             hears("Couldn't reach Translate");
         }},
        {"the voice memos' and Canvas's openings", [&](Journey &j) {
             press(j, "Home");
             ASSERT_TRUE(j.openFromStrip("Voice memos"));
             hears("Voice memos, Tap the mic to record");
             press(j, "Home");
             ASSERT_TRUE(j.openFromStrip("Canvas"));
             hears("Canvas, Connect Canvas in Settings");
             press(j, "Home");
             hears("Home\\.");
         }},
        {"a world clock removed and one added, and the island editor's More X", [&](Journey &j) {
             ASSERT_TRUE(j.collapse()); // Home's own Modules button gone
             j.root().delegate().openSettings();
             ASSERT_TRUE(j.waitFor([&] { return j.settingsWindow() && j.settingsWindow()->isExposed(); }, 10000,
                                   "the settings window"));
             press(j, "Modules");
             // Removing one clock and adding another must each be heard, with the added zone
             // named.
             press(j, "Remove London");
             hears("London removed");
             press(j, "Add city");
             hears("City added, America/New York");
             press(j, "Notch");
             press(j, "Edit on screen");
             ASSERT_TRUE(j.waitFor(editorShown, 5000, "the editor"));
             press(j, "More X");
             // Each press on More X must be heard with the new value.
             hears("X \\d+");
             press(j, "Done");
         }},
    });
    Speech::stop();
}

// The keys stay in a list as its rows go: a held file removed by its button
// leaves them on the next file's, the last on a control of the panel; a
// memo's note takes Tab as a move on.
TEST(Accessibility, KeysStayAsRowsGo)
{
    Journey j({.everyModule = true});
    // A memo is copied into the profile's memo folder before start, so the voice panel lists it.
    const QDir memos(j.folder("data/Pavlet/Memos"));
    ASSERT_TRUE(memos.mkpath(".") && QFile::copy(PAVLET_TEST_DATA "/media/memo.m4a", memos.filePath("take.m4a")));
    ASSERT_TRUE(j.start());
    QList<QUrl> files;
    // Two files whose contents are their own names, held in the pocket below.
    for (const char *name : {"alpha.txt", "bravo.txt"}) {
        QFile f(j.folder(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(name) > 0);
        files << QUrl::fromLocalFile(f.fileName());
    }
    walk(j, {
        {"the pocket's rows removed by Return on their buttons", [&](Journey &j) {
             ASSERT_TRUE(j.openFromStrip("Pocket"));
             PocketStore *pocket = j.island().pocket();
             ASSERT_TRUE(pocket->ingest(files));
             ASSERT_TRUE(j.waitFor([&] { return pocket->items().size() == 2; }, 10000, "both held"));
             QStringList passed;
             // Up to 12 Tabs until the keys reach a Remove button. The names passed are printed on
             // failure.
             for (int i = 0; i < 12 && !keysName(j).startsWith("Remove "); ++i, passed << keysName(j))
                 j.tab();
             ASSERT_TRUE(keysName(j).startsWith("Remove ")) << passed.join(", ").toStdString();
             const QString first = keysName(j);
             j.hands().key("Return");
             ASSERT_TRUE(j.waitFor([&] { return pocket->items().size() == 1; }, 5000, "a row gone"));
             // After the row goes, the keys must sit on the other row's Remove button, which has a
             // different name.
             EXPECT_TRUE(j.waitFor([&] { return keysName(j).startsWith("Remove ") && keysName(j) != first; }, 3000,
                                   "the keys on the next row's Remove")) << keysName(j).toStdString();
             EXPECT_TRUE(ringed(j.focused()));
             j.hands().key("Return");
             ASSERT_TRUE(j.waitFor([&] { return pocket->items().isEmpty(); }, 5000, "the last row gone"));
             // Once no row is left, the keys must rest on a control of the panel that takes Tab
             // and draws its ring.
             EXPECT_TRUE(j.waitFor([&] { return j.focused() && j.focused()->activeFocusOnTab() && ringed(j.focused()); },
                                   3000, "the keys on a control of the panel")) << keysName(j).toStdString();
         }},
        {"a memo's row opened and closed by a reader's press; its note left by Tab, with no tab typed", [&](Journey &j) {
             press(j, "Home");
             ASSERT_TRUE(j.openFromStrip("Voice memos"));
             ASSERT_TRUE(j.waitFor([&] { return j.item("VoiceMemoRow"); }, 5000, "the memo's row"));
             const QString memo = j.item("VoiceMemoRow")->property("title").toString();
             // The row is pressed twice. It must report expanded after the first press and not
             // after the second.
             for (const bool open : {true, false}) {
                 press(j, memo);
                 EXPECT_TRUE(j.waitFor([&] { return statesOf(j, memo).contains("expanded") == open; }, 5000, "the row"));
             }
             // Show more reveals the note field, which is reached next.
             ASSERT_TRUE(tabTo(j, j.panel(), "Show more"));
             j.hands().key("Return");
             ASSERT_TRUE(tabTo(j, j.panel(), "memoNote"));
             j.hands().type("hi");
             // Tab in the note must move the keys on rather than type a tab. The saved note must
             // be exactly "hi".
             j.hands().key("Tab");
             EXPECT_TRUE(j.waitFor([&] { return j.focused() && j.focused()->objectName() != "memoNote"; }, 3000,
                                   "the keys moved on"));
             EXPECT_TRUE(j.waitFor([&] { return j.island().voice()->memos().value(0).note == "hi"; }, 3000, "the note"))
                 << j.island().voice()->memos().value(0).note.toStdString();
         }},
        {"a memo's note of dots and a \"~\" on wrapped lines, asked all a reader asks", [&](Journey &j) {
             // The note starts with a tilde and dots and is long enough to wrap. It is set
             // directly and must show before it is questioned.
             const QString note = "~ ..a note. ~It runs on past the field's width, so that it wraps onto lines of its own.";
             j.island().voice()->setNote(j.island().voice()->memos().value(0), note);
             ASSERT_TRUE(j.waitFor([&] { return textOf(j, "Note") == note; }, 5000, "the note shown"));
             // No `shown` limit is given, so only speed and correct answers are checked.
             askedEverything(j, "Note");
         }},
    });
}
