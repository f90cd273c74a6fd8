#include "core/clock.h"
#include "core/scheduler.h"
#include "fakes/fakecamera.h"
#include "media/camerapicture.h"
#include "media/mirrorcamera.h"
#include "pipewirecamera.h"
#include "platform/linux/qtcamera.h"
#include "platform/linux/videoframepicture.h"
#include "support/qmltest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItem>
#include <QTest>
#include <QVideoFrame>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

constexpr int Reopens = 15;

// The camera, its mirror and the preview in a window, driven as the island
// drives them, with the main thread's longest stall while waiting.
class Session {
public:
    Session()
    {
        window.resize(320, 240);
        preview = loader.create(QStringLiteral("media/CameraPreview.qml"),
                                {{QStringLiteral("camera"), QVariant::fromValue(&mirror)}});
        if (auto *item = qobject_cast<QQuickItem *>(preview.get())) {
            item->setParentItem(window.contentItem());
            item->setSize(QSizeF(320, 240));
        }
        window.show();
        // The window's first frame (OpenGL's set-up) is no wait of the camera's.
        exposed = QTest::qWaitForWindowExposed(&window);
        window.grabWindow();
    }

    bool wait(const std::function<bool()> &condition, int ms)
    {
        QElapsedTimer total;
        total.start();
        while (!condition()) {
            if (total.elapsed() > ms)
                return false;
            QElapsedTimer slice;
            slice.start();
            QTest::qWait(10);
            longestStall = std::max(longestStall, slice.elapsed() - 10);
        }
        return true;
    }

    bool open()
    {
        mirror.start();
        return wait([&] { return !mirror.isStarting(); }, 10000) && mirror.isRunning() &&
               wait([&] { return !mirror.awaitsPicture() || !mirror.isRunning(); }, 10000) && mirror.isRunning();
    }

    // The window shows the camera's latest picture, mirrored: a point left of
    // the middle has the colour of the point as far right in the frame.
    QString pictureFault()
    {
        QString fault;
        wait(
            [&] {
                const QImage frame = camera.currentFrame();
                const QImage shown = window.grabWindow();
                if (frame.isNull() || shown.isNull())
                    return (fault = QStringLiteral("nothing to compare")), false;
                fault.clear();
                int bright = 0;
                for (double fx : {0.1, 0.3, 0.5, 0.7, 0.9}) {
                    const QColor seen = shown.pixelColor(int(fx * shown.width()), shown.height() / 2);
                    const QColor sent = frame.pixelColor(int((1 - fx) * frame.width()), frame.height() / 2);
                    bright += seen.value() > 60;
                    if (std::abs(seen.red() - sent.red()) + std::abs(seen.green() - sent.green()) +
                            std::abs(seen.blue() - sent.blue()) >
                        60)
                        fault += QStringLiteral(" at %1: %2 for %3").arg(fx).arg(seen.name(), sent.name());
                }
                if (bright < 2)
                    fault += QStringLiteral(" dark");
                return fault.isEmpty();
            },
            3000);
        return fault;
    }

    QmlLoader loader;
    SystemClock clock;
    QtScheduler scheduler;
    platform::QtCamera camera;
    FakeFaceDetector detector;
    MirrorCamera mirror{camera, detector, clock, scheduler};
    QQuickWindow window;
    std::unique_ptr<QObject> preview;
    bool exposed = false;
    qint64 longestStall = 0;
};

// Run in a process of its own, which ends with the camera open.
void runSession()
{
    Session s;
    ASSERT_TRUE(s.preview && s.exposed) << s.loader.warnings().join('\n').toStdString();
    for (int i = 0; i < Reopens; ++i) {
        ASSERT_TRUE(s.open()) << "opening " << i << ": " << s.mirror.status().toStdString();
        EXPECT_EQ(s.pictureFault(), QString()) << "opening " << i;
        s.mirror.stop();
        EXPECT_TRUE(s.preview->findChild<CameraPicture *>()->frame().isNull()) << "no picture left once closed";
    }
    ASSERT_TRUE(s.open());
    EXPECT_LT(s.longestStall, 250) << "the main thread answers throughout";
    std::puts("quitting with the camera open");
    std::fflush(stdout);
}

} // namespace

// Through PipeWire's own test source, the way a desktop's camera reaches
// Qt: openings and reopenings, and a quit with the camera open.
TEST(RealCamera, ShowsThePictureAtEveryOpeningAndEndsWithTheProcess)
{
    if (qEnvironmentVariableIsSet("PAVLET_CAMERA_SESSION")) {
        runSession();
        return;
    }
    PipeWireCamera pipewire;
    ASSERT_TRUE(pipewire.start()) << pipewire.log().toStdString();
    ASSERT_TRUE(PipeWireCamera::plugIn());

    QProcess session;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PAVLET_CAMERA_SESSION"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("gstreamer"));
    session.setProcessEnvironment(env);
    session.setProcessChannelMode(QProcess::MergedChannels);
    session.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=RealCamera.ShowsThePictureAtEveryOpeningAndEndsWithTheProcess")});
    QByteArray out;
    QElapsedTimer all;
    all.start();
    QElapsedTimer sinceQuit;
    while (session.state() != QProcess::NotRunning && all.elapsed() < 400000) {
        session.waitForReadyRead(100);
        out += session.readAll();
        if (!sinceQuit.isValid() && out.contains("quitting with the camera open"))
            sinceQuit.start();
        if (sinceQuit.isValid() && sinceQuit.elapsed() > 3000)
            break;
    }
    const bool ended = session.state() == QProcess::NotRunning;
    out += session.readAll();
    if (!ended) {
        session.kill();
        session.waitForFinished(2000);
    }
    const std::string log = out.toStdString();
    ASSERT_TRUE(sinceQuit.isValid()) << log;
    EXPECT_TRUE(ended) << "the process ends within 3 s of the quit\n" << log;
    EXPECT_LT(sinceQuit.elapsed(), 3000);
    EXPECT_EQ(session.exitStatus(), QProcess::NormalExit) << log;
    EXPECT_EQ(session.exitCode(), 0) << log;
}

// Red, as cameras send it (Y 81, U 90, V 240), in each layout converted by hand.
TEST(CameraFrames, BecomeTheColoursTheyCarry)
{
    using F = QVideoFrameFormat;
    for (const F::PixelFormat format : {F::Format_YUYV, F::Format_UYVY, F::Format_NV12, F::Format_NV21,
                                        F::Format_YUV420P, F::Format_YV12, F::Format_XBGR8888}) {
        QVideoFrame frame(F(QSize(4, 2), format));
        ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
        const auto fill = [&](int plane, std::initializer_list<uchar> pattern) {
            uchar *bits = frame.bits(plane);
            for (int i = 0; i < frame.mappedBytes(plane); ++i)
                bits[i] = std::data(pattern)[i % pattern.size()];
        };
        switch (format) {
        case F::Format_YUYV: fill(0, {81, 90, 81, 240}); break;
        case F::Format_UYVY: fill(0, {90, 81, 240, 81}); break;
        case F::Format_NV12: fill(0, {81}); fill(1, {90, 240}); break;
        case F::Format_NV21: fill(0, {81}); fill(1, {240, 90}); break;
        case F::Format_YUV420P: fill(0, {81}); fill(1, {90}); fill(2, {240}); break;
        case F::Format_YV12: fill(0, {81}); fill(1, {240}); fill(2, {90}); break;
        default: fill(0, {255, 0, 0, 255}); break;
        }
        frame.unmap();
        const QImage picture = platform::pictureOf(frame);
        ASSERT_EQ(picture.size(), QSize(4, 2)) << format;
        for (const QPoint at : {QPoint(0, 0), QPoint(3, 1)}) {
            const QColor c = picture.pixelColor(at);
            EXPECT_TRUE(c.red() > 240 && c.green() < 15 && c.blue() < 15) << format << " " << c.name().toStdString();
        }
    }
}
