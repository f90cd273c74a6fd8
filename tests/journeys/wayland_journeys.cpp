#include "journey.h"

#include "island/notchviewmodel.h"
#include "notch/notchpanel.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using Island::NotchState;

// What the outer X server shows: the nested compositor's picture, its
// Wayland windows too, which the program's X server cannot see.
QImage outerScreen()
{
    QProcess grab;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("PAVLET_HANDS_DISPLAY"));
    grab.setProcessEnvironment(env);
    grab.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    grab.waitForFinished(20000);
    return QImage::fromData(grab.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

// Where two pictures of the screen differ.
QRect changed(const QImage &a, const QImage &b)
{
    QRect area;
    if (a.size() != b.size())
        return area;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (p[x] != q[x])
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// A native Wayland window (GTK's demo) beside the island, found where the
// screen changed as it showed.
class WaylandWindow {
public:
    ~WaylandWindow()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool show(Journey &j)
    {
        const QImage before = outerScreen();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral("gtk3-demo"), {});
        QRect last;
        return j.waitFor([&] {
            const QRect now = changed(before, outerScreen());
            const bool still = now == last && now.width() > 200 && now.height() > 200;
            last = now;
            m_area = now.adjusted(40, 60, -40, -40);
            return still;
        }, 30000, QStringLiteral("the Wayland window to show"));
    }
    QPoint point() const { return m_area.center(); }
    // A corner of the screen that the window leaves bare.
    QPoint desktopPoint() const
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry().adjusted(60, 120, -60, -60);
        for (const QPoint at : {screen.bottomLeft(), screen.bottomRight(), screen.topLeft(), screen.topRight()}) {
            if (!m_area.adjusted(-60, -80, 60, 60).contains(at))
                return at;
        }
        return screen.bottomLeft();
    }

private:
    QProcess m_process;
    QRect m_area;
};

} // namespace

// The island through Xwayland in a Wayland session (wayland_session.sh):
// the pointer's leaving over what the X server cannot see (the bare desktop,
// a Wayland window) closes it, and it answers the pointer's coming back;
// a click there closes an open panel.
TEST(WaylandSession, HoverLeaveAndClicksOverWhatXCannotSee)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("PAVLET_HANDS_DISPLAY"))
        << "run through wayland_session.sh, which starts the compositor";
    Journey j;
    ASSERT_TRUE(j.start());
    EXPECT_NEAR(j.panel()->islandFrameOnScreen().center().x(), QGuiApplication::primaryScreen()->geometry().center().x(), 2);
    const auto collapsed = [&] { return j.island().state() == NotchState::collapsed; };
    const auto rounds = [&](QPoint away, const char *where) {
        for (int i = 0; i < 10 && !::testing::Test::HasFailure(); ++i) {
            j.hands().moveTo(j.islandPoint(), 6);
            ASSERT_TRUE(j.waitFor([&] { return !collapsed(); }, 3000, "the island to open"))
                << "round " << i << " from " << where << "\n" << j.report().toStdString();
            j.hands().moveTo(away, 6);
            ASSERT_TRUE(j.waitFor(collapsed, 3000, "the island to close"))
                << "round " << i << " over " << where << "\n" << j.report().toStdString();
        }
    };
    rounds(j.desktopPoint(), "the desktop");
    WaylandWindow other;
    ASSERT_TRUE(other.show(j)) << j.report().toStdString();
    rounds(other.point(), "the Wayland window");
    for (const QPoint at : {other.point(), other.desktopPoint()}) {
        ASSERT_TRUE(j.openFromStrip(QStringLiteral("Calculator"))) << j.report().toStdString();
        j.hands().click(at);
        EXPECT_TRUE(j.waitFor(collapsed, 3000, "a click outside to close the calculator"))
            << "a click at " << at.x() << "," << at.y() << "\n" << j.report().toStdString();
    }
}
