#include "core/clock.h"
#include "core/scheduler.h"
#include "fakes/fakecamera.h"
#include "media/camerapicture.h"
#include "media/mirrorcamera.h"
#include "platform/linux/qtcamera.h"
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

// PipeWire's own test source as the camera, served by a PipeWire and its
// session manager of the test's own; both end with the test.
bool startPipeWire(const QTemporaryDir &dir, QProcess &server, QProcess &manager)
{
    QFile stock(QStringLiteral("/usr/share/pipewire/pipewire.conf"));
    QFile conf(dir.filePath(QStringLiteral("pipewire.conf")));
    if (!stock.open(QIODevice::ReadOnly) || !conf.open(QIODevice::WriteOnly))
        return false;
    conf.write(stock.readAll().replace("#videotestsrc", "videotestsrc"));
    conf.close();
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    qputenv("PIPEWIRE_RUNTIME_DIR", runtime.toLocal8Bit());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("HOME"), dir.path());
    for (QProcess *p : {&server, &manager}) {
        p->setProcessEnvironment(env);
        p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }
    server.start(QStringLiteral("pipewire"), {QStringLiteral("-c"), conf.fileName()});
    if (!QTest::qWaitFor([&] { return QFile::exists(runtime + QStringLiteral("/pipewire-0")); }, 15000))
        return false;
    manager.start(QStringLiteral("wireplumber"), {});
    return QProcess::execute(QStringLiteral("pw-cli"),
                             {QStringLiteral("create-node"), QStringLiteral("adapter"),
                              QStringLiteral("{ factory.name=videotestsrc node.name=test-camera "
                                             "media.class=Video/Source object.linger=true }")}) == 0;
}

// Opens the mirror 15 times in a window, as the island does, each time
// comparing the window's pixels with the frame, mirrored; then ends with the
// camera open.
void runSession()
{
    QmlLoader loader;
    SystemClock clock;
    QtScheduler scheduler;
    platform::QtCamera camera;
    FakeFaceDetector detector;
    MirrorCamera mirror{camera, detector, clock, scheduler};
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
    const auto wait = [&](const std::function<bool()> &condition, int ms) {
        QElapsedTimer total;
        total.start();
        while (!condition() && total.elapsed() < ms) {
            QElapsedTimer slice;
            slice.start();
            QTest::qWait(10);
            longestStall = std::max(longestStall, slice.elapsed() - 10);
        }
        return condition();
    };
    const auto shown = [&] {
        const QImage frame = camera.currentFrame();
        const QImage seen = window.grabWindow();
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
    for (int i = 0; i < 15; ++i) {
        // Started again while the camera is not yet listed.
        ASSERT_TRUE(wait(
            [&] {
                if (!mirror.isRunning() && !mirror.isStarting())
                    mirror.start();
                return mirror.isRunning() && !mirror.awaitsPicture();
            },
            15000))
            << "opening " << i << ": " << mirror.status().toStdString();
        EXPECT_TRUE(wait(shown, 3000)) << "opening " << i;
        if (i < 14)
            mirror.stop();
    }
    EXPECT_LT(longestStall, 250) << "the main thread answers throughout";
    std::puts("quitting with the camera open");
    std::fflush(stdout);
}

} // namespace

TEST(RealCamera, ShowsThePictureAtEveryOpeningAndEndsWithTheProcess)
{
    if (qEnvironmentVariableIsSet("PAVLET_CAMERA_SESSION"))
        return runSession();
    QTemporaryDir dir;
    QProcess server, manager, session;
    ASSERT_TRUE(startPipeWire(dir, server, manager));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PAVLET_CAMERA_SESSION"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("gstreamer"));
    session.setProcessEnvironment(env);
    session.setProcessChannelMode(QProcess::MergedChannels);
    session.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RealCamera.*")});
    QByteArray out;
    QElapsedTimer sinceQuit;
    while (session.state() != QProcess::NotRunning && !(sinceQuit.isValid() && sinceQuit.elapsed() > 3000)) {
        session.waitForReadyRead(100);
        out += session.readAll();
        if (!sinceQuit.isValid() && out.contains("quitting with the camera open"))
            sinceQuit.start();
    }
    const bool ended = session.state() == QProcess::NotRunning;
    session.kill();
    session.waitForFinished(2000);
    out += session.readAll();
    EXPECT_TRUE(sinceQuit.isValid() && ended) << "ends within 3 s of a quit with the camera open\n" << out.toStdString();
    EXPECT_EQ(session.exitCode(), 0) << out.toStdString();
}
