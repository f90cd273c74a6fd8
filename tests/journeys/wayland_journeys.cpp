#include "journey.h"

#include "app/appdelegate.h"
#include "app/compositionroot.h"
#include "core/userdefaults.h"
#include "island/notchviewmodel.h"
#include "notch/notchpanel.h"
#include "store/appsettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <optional>

namespace {

using Island::NotchState;

struct Compositor {
    const char *name;
    // mutter offers clipboard tools no way to read without a surface, so
    // wl-paste maps one for a moment and takes the keyboard; KWin lets it
    // read without one, and the keyboard stays where it was.
    bool pasteTakesKeys;
};

void PrintTo(const Compositor &compositor, std::ostream *out)
{
    *out << compositor.name;
}

class WaylandSession : public ::testing::TestWithParam<Compositor> {};

// Another program's native Wayland window beside the island
// (waylandwindow.py), which the program's X server cannot see: it says
// where the pointer entered it, whether it has the keyboard and what was
// typed into it.
class WaylandWindow {
public:
    ~WaylandWindow()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool show(Journey &j)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
                const QString word = line.section(QLatin1Char(' '), 0, 0);
                if (word == QLatin1String("shown"))
                    m_shown = true;
                else if (word == QLatin1String("enter"))
                    m_entered = QPoint(line.section(QLatin1Char(' '), 1, 1).toInt(), line.section(QLatin1Char(' '), 2, 2).toInt());
                else if (word == QLatin1String("focus-in") || word == QLatin1String("focus-out"))
                    m_hasKeys = word == QLatin1String("focus-in");
                else if (word == QLatin1String("text"))
                    m_text = line.mid(5);
            }
        });
        m_process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PAVLET_JOURNEY_DIR "/waylandwindow.py"),
                                                             QString::number(size.width()), QString::number(size.height())});
        return j.waitFor([&] { return m_shown; }, 30000, QStringLiteral("the Wayland window to show"));
    }
    // Finds the window by the pointer, along the screen's middle row: where
    // in it the pointer entered tells where it stands.
    bool find(Journey &j)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (int x = screen.center().x(); x > 0; x -= size.width() / 3) {
            for (const int at : {x, screen.width() - x}) {
                m_entered.reset();
                const QPoint p(at, screen.center().y());
                j.hands().moveTo(p, 4);
                if (j.waitFor([&] { return m_entered.has_value(); }, 1500)) {
                    frame = QRect(p - *m_entered, size);
                    return true;
                }
            }
        }
        return false;
    }
    bool hasKeys() const { return m_hasKeys; }
    QString text() const { return m_text; }

    static constexpr QSize size{480, 360};
    QRect frame;

private:
    QProcess m_process;
    bool m_shown = false;
    bool m_hasKeys = false;
    std::optional<QPoint> m_entered;
    QString m_text;
};

} // namespace

// The island through Xwayland in a GNOME or KDE Wayland session
// (wayland_session.sh), the pointer moved as a mouse moves it: it opens on
// hover and click and closes as the pointer leaves over the bare desktop
// and over a Wayland window; Home closes when a Wayland program takes the
// keyboard, by a click on its window or for a moment (wl-paste), and the
// keys typed next reach only the window that shows the caret.
TEST_P(WaylandSession, TheIslandFollowsAMouseAndLetsGoOfTheKeyboard)
{
    if (qEnvironmentVariable("PAVLET_HANDS_SEAT") != QLatin1String(GetParam().name))
        GTEST_SKIP() << "runs in wayland_session.sh " << GetParam().name;
    // The Scratch pad first on Home.
    Journey j({.everyModule = true, .prepare = [](UserDefaults &d) { d.setString("moduleOrder", "notes"); }});
    ASSERT_TRUE(j.hands().isOpen()) << "the compositor's seat cannot be reached";
    ASSERT_TRUE(j.start());
    QSignalSpy quits(&j.root().delegate(), &AppDelegate::quitRequested);
    EXPECT_NEAR(j.panel()->islandFrameOnScreen().center().x(), QGuiApplication::primaryScreen()->geometry().center().x(), 2);
    WaylandWindow other;
    ASSERT_TRUE(other.show(j)) << j.report().toStdString();
    ASSERT_TRUE(other.find(j)) << "the pointer never entered the Wayland window\n" << j.report().toStdString();
    ASSERT_FALSE(other.frame.adjusted(-40, -40, 40, 40).contains(j.desktopPoint()));
    const auto collapsed = [&] { return j.island().state() == NotchState::collapsed; };
    for (const QPoint away : {j.desktopPoint(), other.frame.center()}) {
        for (int i = 0; i < 10 && !HasFailure(); ++i) {
            j.hands().moveTo(j.islandPoint(), 6);
            ASSERT_TRUE(j.waitFor([&] { return !collapsed(); }, 3000, "the island to open")) << j.report().toStdString();
            j.hands().moveTo(away, 6);
            ASSERT_TRUE(j.waitFor(collapsed, 3000, "the island to close"))
                << "round " << i << " to " << away.x() << "," << away.y() << "\n" << j.report().toStdString();
        }
    }
    const auto padTyped = [](Journey &j) {
        if (!j.openHome() || !j.waitFor([&] { return j.scratchPad(); }, 4000, "the pad"))
            return false;
        j.click(j.scratchPad());
        if (!j.waitFor([&] { return j.panel()->isActive() && j.scratchPad()->hasActiveFocus(); }, 4000, "Home to take the keys"))
            return false;
        j.hands().type("ab");
        return j.waitFor([&] { return j.root().settings().scratchNote().endsWith("ab"); }, 4000, "ab in the pad");
    };
    // Once Home has closed, what is typed next goes elsewhere, Ctrl+Q too.
    const auto typeOnceClosed = [&](Journey &j, const char *text) {
        EXPECT_TRUE(j.waitFor(collapsed, 3000, "Home to close"));
        j.hands().type(QString::fromLatin1(text));
        j.hands().key("q", false, true);
    };
    const auto nothingReachedUs = [&](const char *text) {
        EXPECT_TRUE(collapsed());
        EXPECT_FALSE(j.root().settings().scratchNote().contains(QLatin1String(text)));
        EXPECT_EQ(quits.count(), 0);
    };
    walk(j, {
        {"type in the pad, then wl-paste, then type on", [&](Journey &j) {
             ASSERT_TRUE(padTyped(j));
             // Something to paste: with nothing on the clipboard, wl-paste
             // waits under KWin for as long as that lasts.
             QGuiApplication::clipboard()->setText(QStringLiteral("copied"));
             QProcess paste;
             paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")});
             ASSERT_TRUE(j.waitFor([&] { return paste.state() == QProcess::NotRunning; }, 10000, "wl-paste to end"));
             EXPECT_EQ(paste.readAllStandardOutput(), "copied");
             if (GetParam().pasteTakesKeys)
                 typeOnceClosed(j, "xyz");
             else
                 j.hands().type("xyz");
         },
         [&](Journey &j) {
             if (GetParam().pasteTakesKeys) {
                 nothingReachedUs("xyz");
                 return;
             }
             // The keys never left the pad.
             EXPECT_EQ(j.island().state(), NotchState::home);
             EXPECT_TRUE(j.root().settings().scratchNote().endsWith("abxyz"));
         }},
        {"type in the pad, then click the Wayland window and type there", [&](Journey &j) {
             ASSERT_TRUE(j.collapse());
             ASSERT_TRUE(padTyped(j));
             j.hands().click(other.frame.center());
             typeOnceClosed(j, "uvw");
         },
         [&](Journey &) {
             nothingReachedUs("uvw");
             EXPECT_TRUE(other.hasKeys());
             EXPECT_TRUE(other.text().endsWith("uvw")) << other.text().toStdString();
         }},
        {"Home, then a click on the desktop", [&](Journey &j) {
             ASSERT_TRUE(j.openHome());
             j.hands().click(j.desktopPoint());
         },
         [&](Journey &) { EXPECT_TRUE(collapsed()); }},
    });
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandSession,
                         ::testing::Values(Compositor{"mutter", true}, Compositor{"kwin", false}),
                         [](const auto &info) { return std::string(info.param.name); });
