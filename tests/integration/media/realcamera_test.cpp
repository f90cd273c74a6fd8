#include "core/clock.h"
#include "core/scheduler.h"
#include "fakes/fakecamera.h"
#include "media/mirrorcamera.h"
#include "platform/linux/helpercamera.h"
#include "support/patience.h"
#include "support/qmltest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>
#include <gtest/gtest.h>

namespace {

bool pwCli(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("pw-cli"), args) == 0;
}

bool addTestSource()
{
    return pwCli({QStringLiteral("create-node"), QStringLiteral("adapter"),
                  QStringLiteral("{ factory.name=videotestsrc node.name=vtest media.class=Video/Source "
                                 "object.linger=true }")});
}

// Camera helpers still running, children of this test.
int cameraHelpers()
{
    int n = 0;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> fields = stat.readAll().split(' ');
            n += fields.size() > 3 && fields[1] == "(pavlet-camera)" && fields[3].toLongLong() == getpid();
        }
    }
    return n;
}

} // namespace

// PipeWire's own test source as the camera, from a PipeWire and session
// manager of the test's own. The mirror opens 30 times in a window, the
// window's pixels compared each time with the frame, mirrored; the camera
// then vanishes and returns 10 times while shown; the camera open at the end
// lets go within 3 s. A GLib critical
// ends the camera's helper, which the steps would see.
TEST(RealCamera, ShowsThePictureAtEveryOpeningOutlivesItsCameraAndLetsGoAtTheEnd)
{
    QTemporaryDir dir;
    QFile stock(QStringLiteral("/usr/share/pipewire/pipewire.conf")), conf(dir.filePath(QStringLiteral("pw.conf")));
    ASSERT_TRUE(stock.open(QIODevice::ReadOnly) && conf.open(QIODevice::WriteOnly));
    conf.write(stock.readAll().replace("#videotestsrc", "videotestsrc"));
    conf.close();
    qputenv("PIPEWIRE_RUNTIME_DIR", dir.path().toLocal8Bit());
    qputenv("G_DEBUG", "fatal-criticals");
    QProcess server, manager;
    for (QProcess *p : {&server, &manager})
        p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    server.start(QStringLiteral("pipewire"), {QStringLiteral("-c"), conf.fileName()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath(QStringLiteral("pipewire-0"))); }, 15000));
    manager.start(QStringLiteral("wireplumber"), {});
    ASSERT_TRUE(addTestSource());

    QmlLoader loader;
    SystemClock clock;
    QtScheduler scheduler;
    auto camera = std::make_unique<platform::HelperCamera>();
    FakeFaceDetector detector;
    MirrorCamera mirror{*camera, detector, clock, scheduler};
    QQuickWindow window;
    window.resize(320, 240);
    std::unique_ptr<QObject> preview =
        loader.create(QStringLiteral("media/CameraPreview.qml"), {{QStringLiteral("camera"), QVariant::fromValue(&mirror)}});
    ASSERT_TRUE(preview) << loader.warnings().join('\n').toStdString();
    auto *item = qobject_cast<QQuickItem *>(preview.get());
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(320, 240));
    window.show();
    // The window's first frame (OpenGL's set-up) is no wait of the camera's.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.grabWindow();

    qint64 longestStall = 0;
    const auto wait = [&](const std::function<bool()> &condition) {
        QElapsedTimer total, slice;
        for (total.start(); !condition() && total.elapsed() < 15000;) {
            slice.start();
            QTest::qWait(10);
            longestStall = std::max(longestStall, slice.elapsed() - 10);
        }
        return condition();
    };
    const auto shown = [&] {
        const QImage frame = camera->currentFrame(), seen = window.grabWindow();
        int bright = 0;
        for (double fx : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            const QColor a = seen.pixelColor(int(fx * seen.width()), seen.height() / 2);
            const QColor b = frame.pixelColor(int((1 - fx) * frame.width()), frame.height() / 2);
            bright += a.value() > 60;
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60)
                return false;
        }
        return bright >= 2;
    };
    const auto open = [&](const std::string &what) {
        ASSERT_TRUE(wait([&] {
            if (!mirror.isRunning() && !mirror.isStarting())
                mirror.start(); // again, while the camera is not yet listed
            return mirror.isRunning() && !mirror.awaitsPicture();
        })) << what << ": " << mirror.status().toStdString();
        EXPECT_TRUE(wait(shown)) << what;
    };
    for (int i = 0; i < 30; ++i) {
        open("opening " + std::to_string(i));
        mirror.stop();
    }
    for (int i = 0; i < 10; ++i) {
        open("return " + std::to_string(i));
        ASSERT_TRUE(pwCli({QStringLiteral("destroy"), QStringLiteral("vtest")}));
        EXPECT_TRUE(wait([&] { return mirror.status() == MirrorCamera::StatusNoCamera; }))
            << "vanish " << i << ": " << mirror.status().toStdString();
        EXPECT_TRUE(camera->currentFrame().isNull());
        ASSERT_TRUE(addTestSource());
    }
    open("the last opening");
    EXPECT_LT(longestStall, Patience::turnBound(250)) << "the main thread answers throughout";

    preview.reset();
    QElapsedTimer quit;
    quit.start();
    camera.reset();
    EXPECT_LT(quit.elapsed(), 3000);
    EXPECT_EQ(cameraHelpers(), 0);
}
