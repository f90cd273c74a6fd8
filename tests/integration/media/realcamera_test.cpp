#include "core/clock.h"
#include "core/scheduler.h"
#include "fakes/fakecamera.h"
#include "media/mirrorcamera.h"
#include "platform/linux/qtcamera.h"
#include "support/patience.h"
#include "support/qmltest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>
#include <gtest/gtest.h>

// PipeWire's own test source as the camera, from a PipeWire and session
// manager of the test's own. The mirror opens 15 times in a window, the
// window's pixels compared each time with the frame, mirrored; the camera
// open at the end lets go within 3 s.
TEST(RealCamera, ShowsThePictureAtEveryOpeningAndLetsGoAtTheEnd)
{
    QTemporaryDir dir;
    QFile stock(QStringLiteral("/usr/share/pipewire/pipewire.conf")), conf(dir.filePath(QStringLiteral("pw.conf")));
    ASSERT_TRUE(stock.open(QIODevice::ReadOnly) && conf.open(QIODevice::WriteOnly));
    conf.write(stock.readAll().replace("#videotestsrc", "videotestsrc"));
    conf.close();
    qputenv("PIPEWIRE_RUNTIME_DIR", dir.path().toLocal8Bit());
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QProcess server, manager;
    for (QProcess *p : {&server, &manager})
        p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    server.start(QStringLiteral("pipewire"), {QStringLiteral("-c"), conf.fileName()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath(QStringLiteral("pipewire-0"))); }, 15000));
    manager.start(QStringLiteral("wireplumber"), {});
    ASSERT_EQ(QProcess::execute(QStringLiteral("pw-cli"), {QStringLiteral("create-node"), QStringLiteral("adapter"),
                                                           QStringLiteral("{ factory.name=videotestsrc media.class=Video/Source "
                                                                          "object.linger=true }")}),
              0);

    QmlLoader loader;
    SystemClock clock;
    QtScheduler scheduler;
    auto camera = std::make_unique<platform::QtCamera>();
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
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(wait([&] {
            if (!mirror.isRunning() && !mirror.isStarting())
                mirror.start(); // again, while the camera is not yet listed
            return mirror.isRunning() && !mirror.awaitsPicture();
        })) << "opening " << i << ": " << mirror.status().toStdString();
        EXPECT_TRUE(wait(shown)) << "opening " << i;
        if (i < 14)
            mirror.stop();
    }
    EXPECT_LT(longestStall, Patience::turnBound(250)) << "the main thread answers throughout";
    preview.reset();
    QElapsedTimer quit;
    quit.start();
    camera.reset();
    EXPECT_LT(quit.elapsed(), 3000);
}
