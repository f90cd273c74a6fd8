#include "core/clock.h"
#include "core/scheduler.h"
#include "core/userdefaults.h"
#include "drawnface.h"
#include "fakes/fakecamera.h"
#include "island/hovercontent.h"
#include "media/mirrorcamera.h"
#include "platform/linux/helpercamera.h"
#include "platform/linux/linuxpermissionbackend.h"
#include "platform/linux/opencvfacedetector.h"
#include "store/homemodule.h"
#include "store/permissioncenter.h"
#include "support/patience.h"
#include "support/qmltest.h"
#include "xsession.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <iostream>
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

// The camera helpers (or other programs by name) running as children of parent.
QList<qint64> cameraHelpers(qint64 parent = getpid(), const QByteArray &name = "(pavlet-camera)")
{
    QList<qint64> found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> fields = stat.readAll().split(' ');
            if (fields.size() > 3 && fields[1] == name && fields[3].toLongLong() == parent)
                found << pid.toLongLong();
        }
    }
    return found;
}

// Whether a process still runs: there, and not a zombie waiting for its parent.
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && stat.readAll().split(' ').value(2) != "Z";
}

// PipeWire's own test source as the camera, from a PipeWire and session
// manager of the test's own under a runtime folder of its own.
class RealCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile stock(QStringLiteral("/usr/share/pipewire/pipewire.conf")), conf(dir.filePath(QStringLiteral("pw.conf")));
        ASSERT_TRUE(stock.open(QIODevice::ReadOnly) && conf.open(QIODevice::WriteOnly));
        conf.write(stock.readAll().replace("#videotestsrc", "videotestsrc"));
        conf.close();
        qputenv("PIPEWIRE_RUNTIME_DIR", dir.path().toLocal8Bit());
        qputenv("G_DEBUG", "fatal-criticals");
        for (QProcess *p : {&server, &manager})
            p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        ASSERT_TRUE(startPeers());
    }
    void TearDown() override
    {
        qunsetenv("GST_REGISTRY");
        stopPeers();
        // More than the odd crash would be a pattern worth a look.
        EXPECT_LE(crashes, 2) << "the media server or its session manager crashed " << crashes << " times";
    }
    bool startPeers()
    {
        server.start(QStringLiteral("pipewire"), {QStringLiteral("-c"), dir.filePath(QStringLiteral("pw.conf"))});
        if (!QTest::qWaitFor([&] { return QFile::exists(dir.filePath(QStringLiteral("pipewire-0"))); },
                             int(Patience::deadline(15000))))
            return false;
        manager.start(QStringLiteral("wireplumber"), {});
        return addTestSource();
    }
    void stopPeers()
    {
        for (QProcess *p : {&manager, &server}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(1000);
        }
        QFile::remove(dir.filePath(QStringLiteral("pipewire-0")));
        QFile::remove(dir.filePath(QStringLiteral("pipewire-0.lock")));
    }
    // Debian's PipeWire (its test source) and WirePlumber now and then crash
    // on a busy machine, a fault of theirs that the kernel's log names. The
    // program then rightly finds no camera, which is not what the steps
    // look at: both are started again, with a fresh source, and the step
    // goes on. Whatever else ended them still fails the step.
    void reviveCrashedPeers()
    {
        const auto crashed = [](const QProcess &p) {
            return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::CrashExit;
        };
        if (!crashed(server) && !crashed(manager))
            return;
        ++crashes;
        std::cerr << "the media server or its session manager crashed; both start again\n";
        stopPeers();
        EXPECT_TRUE(startPeers());
    }

    QTemporaryDir dir;
    QProcess server, manager;
    int crashes = 0;
};

} // namespace

// The camera is granted, then the mirror opens 50 times in a window, the window's pixels compared each
// time with the frame, mirrored: 25 times, then 10 times while the camera
// vanishes and returns as it shows, then 25 times more; the camera open at
// the end lets go within 3 s. PipeWire's test source gives no more pictures
// after some 40 streams, however cleanly each ended, so each of its nodes
// serves at most 12 openings here. A GLib critical ends the camera's helper, which the steps
// would see.
TEST_F(RealCamera, ShowsThePictureAtEveryOpeningOutlivesItsCameraAndLetsGoAtTheEnd)
{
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
        const int limit = Patience::deadline(15000);
        for (total.start(); !condition() && total.elapsed() < limit;) {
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
            reviveCrashedPeers();
            if (!mirror.isRunning() && !mirror.isStarting())
                mirror.start(); // again, while the camera is not yet listed
            return mirror.isRunning() && !mirror.awaitsPicture();
        })) << what << ": " << mirror.status().toStdString();
        EXPECT_TRUE(wait(shown)) << what;
    };
    // A fresh profile: GStreamer builds its plug-in registry at the first
    // start, which a busy machine takes longer over than a camera's start.
    // The mirror closed while it is built lets the build finish and keep it.
    const QString registry = dir.filePath(QStringLiteral("registry.bin"));
    qputenv("GST_REGISTRY", registry.toLocal8Bit());
    mirror.start();
    ASSERT_TRUE(Patience::until([&] {
        const QList<qint64> helpers = cameraHelpers();
        return !helpers.isEmpty() && !cameraHelpers(helpers[0], "(gst-plugin-scan)").isEmpty();
    }, 60000)) << "the registry being built";
    mirror.stop();
    EXPECT_TRUE(Patience::until([&] { return cameraHelpers().isEmpty(); }, 60000));
    EXPECT_TRUE(QFile::exists(registry));
    // The camera is granted where the media server lists one (no device
    // node here), at the first request, however long the registry's build.
    qputenv("GST_REGISTRY", dir.filePath(QStringLiteral("fresh.bin")).toLocal8Bit());
    QTemporaryDir noDevices;
    platform::LinuxPermissionBackend permission(dir.path(), noDevices.path());
    permission.setCamera(camera.get());
    std::optional<bool> granted;
    permission.requestCameraAccess([&](bool g) { granted = g; });
    ASSERT_TRUE(Patience::until([&] { return granted.has_value(); }, 60000));
    EXPECT_TRUE(*granted) << permission.cameraProblem().toStdString();

    const auto reopen = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            // A fresh test source every dozen openings, while the mirror is
            // off: a busy machine makes some streams start twice, and the
            // source tires sooner then.
            if (i > from && (i - from) % 12 == 0) {
                reviveCrashedPeers();
                ASSERT_TRUE(pwCli({QStringLiteral("destroy"), QStringLiteral("vtest")}));
                ASSERT_TRUE(addTestSource());
            }
            open("opening " + std::to_string(i));
            mirror.stop();
        }
    };
    reopen(0, 25);
    for (int i = 0; i < 10; ++i) {
        open("return " + std::to_string(i));
        reviveCrashedPeers();
        ASSERT_TRUE(pwCli({QStringLiteral("destroy"), QStringLiteral("vtest")}));
        // Said either way: the system told the camera was gone, or its
        // pictures stopped first (a busy machine hears of the removal later).
        EXPECT_TRUE(wait([&] {
            return mirror.status() == MirrorCamera::StatusNoCamera || mirror.status() == MirrorCamera::StatusFailed;
        })) << "vanish " << i << ": " << mirror.status().toStdString();
        EXPECT_TRUE(camera->currentFrame().isNull());
        ASSERT_TRUE(addTestSource());
    }
    reopen(25, 50);
    open("the last opening");
    EXPECT_LT(longestStall, Patience::turnBound(250)) << "the main thread answers throughout";

    preview.reset();
    QElapsedTimer quit;
    quit.start();
    camera.reset();
    EXPECT_LT(quit.elapsed(), 3000);
    EXPECT_TRUE(cameraHelpers().isEmpty());
}

// A face close to the camera: a drawn face, still, served through the media
// server as a camera of a program of its own. The real face search on the
// camera's frames finds it too close, which the hover says as "Sit back a
// little".
TEST_F(RealCamera, AFaceCloseToTheCameraIsSaidTooClose)
{
    ASSERT_TRUE(pwCli({QStringLiteral("destroy"), QStringLiteral("vtest")}));
    const QString face = dir.filePath(QStringLiteral("face.png"));
    ASSERT_TRUE(drawnFace(0.45).save(face));
    QProcess source;
    source.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The picture laid over a live source: the media server's sink takes
    // fresh frames only.
    source.start(QStringLiteral("gst-launch-1.0"),
                 QStringList{QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("is-live=true"),
                             QStringLiteral("pattern=solid-color"), QStringLiteral("!"),
                             QStringLiteral("video/x-raw,width=640,height=480,framerate=30/1"), QStringLiteral("!"),
                             QStringLiteral("gdkpixbufoverlay"), QStringLiteral("location=") + face, QStringLiteral("!"),
                             QStringLiteral("videoconvert"), QStringLiteral("!"), QStringLiteral("video/x-raw,format=YUY2"),
                             QStringLiteral("!"), QStringLiteral("pipewiresink"), QStringLiteral("mode=provide"),
                             QStringLiteral("stream-properties=p,media.class=Video/Source,media.role=Camera")});
    ASSERT_TRUE(source.waitForStarted());

    SystemClock clock;
    QtScheduler scheduler;
    platform::HelperCamera camera;
    platform::OpenCvFaceDetector detector;
    MirrorCamera mirror{camera, detector, clock, scheduler};
    EXPECT_TRUE(Patience::until([&] {
        if (!mirror.isRunning() && !mirror.isStarting())
            mirror.start(); // again, while the source is not yet listed
        return mirror.faceTooClose();
    }, 30000)) << mirror.status().toStdString();
    EXPECT_EQ(HoverContent::mirrorLabel(mirror.faceTooClose(), true, mirror.denied(), mirror.awaitsPicture()).text,
              QStringLiteral("Sit back a little"));
    mirror.stop();
    source.terminate();
    source.waitForFinished(5000);
}

// As a user meets it: the program started with the camera granted and the
// Mirror its only module, the Mirror opened by pointer from Home's strip, the
// picture on the screen, then Ctrl+Q: the program and its camera helper are
// gone within 3 s, with no GLib critical.
TEST_F(RealCamera, CtrlQWithTheMirrorOpenEndsTheProgramAndItsCameraAtOnce)
{
    XSession x;
    ASSERT_TRUE(x.isRunning() && x.startWindowManager());
    QTemporaryDir home;
    for (const char *d : {"config/pavlet", "data", "cache", "runtime", "tmp"})
        QDir(home.path()).mkpath(QString::fromLatin1(d));
    QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    { // written whole as it goes out of scope
        UserDefaults defaults(home.filePath("config/pavlet/defaults.json"));
        defaults.setBool("permissionsSetupCompleted", true);
        defaults.setString(PermissionCenter::GrantedKey, "camera");
        QStringList others;
        for (HomeModule m : HomeModules::all())
            if (m != HomeModule::mirror)
                others << HomeModules::id(m);
        defaults.setString("disabledModules", others.join(','));
        for (const char *pass : {"pavlet.optInModules.v1", "pavlet.libraryModules.v1", "pavlet.shippedGames.v1"})
            defaults.setBool(pass, true);
    }
    QProcess *app = x.start(PAVLET_BINARY, {}, x.environment(home.path()));
    ASSERT_TRUE(app);
    const quint64 island = x.findWindow("Pavlet Island");
    ASSERT_NE(island, 0u);
    const auto width = [&] {
        return x.run("xwininfo", {"-id", QString::number(island)}).section("Width:", 1).section('\n', 0, 0).trimmed().toInt();
    };
    // Wider on the pointer, and wider again for Home on a click.
    const int rest = width();
    x.run("xdotool", {"mousemove", "756", "10"});
    int hover = rest;
    ASSERT_TRUE(Patience::until([&] { return (hover = width()) > rest; }, 30000)) << "the hover frame";
    x.run("xdotool", {"click", "1"});
    ASSERT_TRUE(Patience::until([&] { return width() > hover; }, 30000)) << "Home";
    // The test pattern's bars: many bright, strongly coloured pixels on the island.
    const auto colourful = [&] {
        const QImage shot = x.screenshot().copy(756 - 214, 0, 428, 300);
        int n = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int xx = 0; xx < shot.width(); xx += 2)
                n += shot.pixelColor(xx, y).hsvSaturation() > 120 && shot.pixelColor(xx, y).value() > 120;
        return n > 1000;
    };
    // The Mirror's icon, the strip's only one, left of the settings and edit
    // buttons, clicked once Home is at rest (two looks at it a moment apart
    // the same): while it settles the settings button passes under the
    // pointer. Clicked again only should the click have gone by unseen: once
    // the camera starts, a second click stops it. Its first start on a fresh
    // profile builds the media registry, long on a busy machine.
    x.run("xdotool", {"mousemove", "884", "38"});
    QImage look;
    ASSERT_TRUE(Patience::until([&] {
        const QImage now = x.screenshot().copy(756 - 214, 0, 428, 80);
        return std::exchange(look, now) == now;
    }, 30000)) << "Home at rest";
    const auto streaming = [&] {
        const QList<qint64> found = cameraHelpers(app->processId());
        return std::any_of(found.begin(), found.end(), [](qint64 pid) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains("stream");
        });
    };
    ASSERT_TRUE(Patience::until([&] {
        x.run("xdotool", {"click", "1"});
        return Patience::until(streaming, 5000);
    }, 30000)) << "the camera started";
    ASSERT_TRUE(Patience::until(colourful, 60000)) << "the picture on the screen";
    const QList<qint64> helpers = cameraHelpers(app->processId());
    ASSERT_EQ(helpers.size(), 1);

    const qint64 bound = Patience::turnBound(3000);
    QElapsedTimer quit;
    quit.start();
    x.run("xdotool", {"key", "ctrl+q"});
    app->waitForFinished(int(bound));
    while (running(helpers[0]) && quit.elapsed() < bound)
        QThread::msleep(10);
    EXPECT_LT(quit.elapsed(), bound);
    EXPECT_EQ(app->state(), QProcess::NotRunning);
    EXPECT_FALSE(running(helpers[0]));
    EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_FALSE(app->readAllStandardError().contains("CRITICAL"));
}
