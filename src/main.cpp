#include "app/appdelegate.h"
#include "app/compositionroot.h"
#include "app/displayguard.h"
#include "app/frameprobe.h"
#include "app/rendererchoice.h"
#include "app/rendererprobe.h"
#include "app/singleinstance.h"
#include "app/unixsignalquitter.h"
#include "core/logging.h"

#include <QGuiApplication>
#include <QDir>
#include <QStandardPaths>
#include <QQuickWindow>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>
#include <time.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(PavletPlugin)
Q_IMPORT_QML_PLUGIN(Pavlet_StylePlugin)

namespace {

const char usage[] = "Usage: pavlet [--help | --version]\n"
                     "\n"
                     "Starts Pavlet, the island at the top centre of the screen, in a graphical\n"
                     "desktop session. When it runs already, opens its settings window instead.\n"
                     "\n"
                     "  --help     show this help and leave\n"
                     "  --version  show the version and leave\n";

// Qt's own options, which QGuiApplication takes off the command line (a
// session manager restarts a program with -session), and whether each takes
// a value.
bool qtOption(std::string_view option, bool *takesValue)
{
    if (option.starts_with("--"))
        option.remove_prefix(1);
    for (std::string_view name : {"-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
                                  "-qwindowicon", "-qwindowtitle", "-session", "-display", "-name", "-title",
                                  "-geometry", "-visual"}) {
        if (option == name) {
            *takesValue = true;
            return true;
        }
    }
    *takesValue = false;
    return option == "-reverse" || option == "-nograb" || option == "-dograb" || option == "-sync";
}

// --help and --version answer at once, with or without a display, and start
// nothing (status 0); anything else but Qt's own options gets the usage and
// status 2. Nothing when the program is to start.
std::optional<int> answeredCommandLine(int argc, char **argv)
{
    if (argc == 2) {
        const std::string_view option = argv[1];
        if (option == "--version") {
            std::printf("pavlet %s\n", PAVLET_VERSION);
            return 0;
        }
        if (option == "--help" || option == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        bool takesValue = false;
        const bool known = qtOption(argv[i], &takesValue) && (!takesValue || i + 1 < argc);
        if (!known) {
            std::fprintf(stderr, "pavlet: unknown option %s\n%s", argv[i], usage);
            return 2;
        }
        i += takesValue ? 1 : 0;
    }
    return std::nullopt;
}

// Whether the user chose Qt's platform: QT_QPA_PLATFORM, or -platform on
// the command line.
bool platformChosen(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "-platform" || option == "--platform")
            return true;
    }
    return false;
}

// How long the program may take to end from the moment its quit begins
// (the event loop's last turn), and how long of that it waits for the shared
// pool's work to stop. What a quit must do (work stopped, settings written)
// takes a fraction of that; the rest is handing back what the program holds,
// which a machine busy with other work draws out.
constexpr int EndingCeilingMs = 2000;
constexpr int PoolStopWaitMs = 1000;

// Ends the process after ms with status, should it not have ended by then:
// the last resort of a quit, whatever on the way out hangs. What the
// program makes for the user takes its final name only when whole, so an
// ending cut short leaves what a kill would, which the next start clears.
void endAnywayAfter(int ms, int status)
{
    std::thread([ms, status] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::_Exit(status);
    }).detach();
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> status = answeredCommandLine(argc, argv))
        return *status;
    CompositionRoot::tuneHeap();
    // A quit asked for while the program starts waits for the event loop
    // instead of ending the program half made.
    UnixSignalQuitter::catchSignals();
    // On a Wayland session the island runs through Xwayland: a Wayland
    // window can neither place itself at the top of the screen nor stay above
    // the others, and Qt takes Wayland wherever its plugin is installed. So
    // X11, unless the user chose otherwise.
    const bool x11Chosen = !platformChosen(argc, argv);
    if (x11Chosen)
        qputenv("QT_QPA_PLATFORM", "xcb");
    // The display may go away at any moment of the start, while it is
    // checked here or as Qt and the first window talk to it.
    DisplayGuard::watch("pavlet");
    // Without a display Qt would abort with a core dump; say why instead.
    const QString noDisplay = CompositionRoot::missingDisplayReason();
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "pavlet needs a graphical desktop session: %s\n", qPrintable(noDisplay));
        return 1;
    }
    // OpenGL's renderer is asked for by a program of our own while this one
    // starts (see RendererProbe).
    RendererProbe probe(RendererChoice::userNamedRenderer() ? QString() : RendererProbe::besideThisProgram());
    QGuiApplication app(argc, argv);
    // The programs the island starts choose for themselves.
    if (x11Chosen)
        qunsetenv("QT_QPA_PLATFORM");
    DisplayGuard::connected();
    CompositionRoot::releaseDisplayCheck();
    QGuiApplication::setOrganizationName(QStringLiteral("Pavlet"));
    QGuiApplication::setApplicationName(QStringLiteral("Pavlet"));
    QGuiApplication::setApplicationVersion(QStringLiteral(PAVLET_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("pavlet"));
    // An accessory: closing a window never ends the program.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // One running program per user: a second launch opens the settings of
    // the first and leaves; when the first does not answer (stopped, hung),
    // it says so and fails, and the first, once it wakes, opens nothing for
    // it.
    // The socket lives in the user's runtime folder: one per user and
    // session, out of reach of other users (without one, the temporary folder).
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString socketName = QStringLiteral("pavlet-%1").arg(getuid());
    SingleInstance instance(runtime.isEmpty() ? socketName : QDir(runtime).filePath(socketName));
    switch (instance.claim()) {
    case SingleInstance::Claim::thisRuns:
        break;
    case SingleInstance::Claim::otherAnswered:
        return 0;
    case SingleInstance::Claim::otherSilent:
        std::fputs("pavlet: Pavlet runs already but does not answer; nothing was opened\n", stderr);
        return 1;
    }
    UnixSignalQuitter quitter;

    std::optional<CompositionRoot> root(std::in_place);
    // Before the first window, which the root makes when it starts. The
    // probe answers in a fraction of a second; on a machine that is busy with
    // other work, starting a program that makes an OpenGL context can take
    // several, and asking OpenGL here instead would load what the probe keeps
    // out.
    RendererChoice::apply(probe.answer(10000));
    AppDelegate &delegate = root->delegate();
    // Not QCoreApplication::quit(), which first asks every window to close:
    // the island's windows refuse a close.
    QObject::connect(&delegate, &AppDelegate::quitRequested, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&instance, &SingleInstance::openSettingsRequested, &delegate, &AppDelegate::openSettings);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&root] {
        endAnywayAfter(EndingCeilingMs, 0);
        root->shutdown();
    });
    root->start();
    // For start-up timing (bench/island-idle.sh): say when the island is on
    // screen (the wall clock in nanoseconds) and leave at once.
    if (qEnvironmentVariableIsSet("PAVLET_QUIT_ON_FIRST_FRAME"))
        QObject::connect(delegate.notch()->panel(), &QQuickWindow::frameSwapped, &app, [] {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("first-frame %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(nullptr);
            std::_Exit(0);
        }, Qt::DirectConnection);
    // For the smoothness of openings (bench/island-frames.sh).
    if (const QString probe = qEnvironmentVariable("PAVLET_FRAME_PROBE"); !probe.isEmpty())
        new FrameProbe(&root->island(), delegate.notch()->panel(), probe, &app);
    QMetaObject::invokeMethod(&quitter, &UnixSignalQuitter::quitIfRequested, Qt::QueuedConnection);
    const int status = app.exec();
    CompositionRoot::keepHeapToTheEnd();
    root.reset();
    // Work handed to Qt's shared pool (a pocket copy, the index's writes)
    // has been told to stop with its owner; one that cannot (a read the
    // system keeps waiting on a lost share) does not hold the program, as
    // the application's own wait for the pool would.
    if (!QThreadPool::globalInstance()->waitForDone(PoolStopWaitMs))
        std::_Exit(status);
    return status;
}
