#include "filewindow.h"

#include "app/rendererchoice.h"
#include "support/qmlwarnings.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(PavletPlugin)
Q_IMPORT_QML_PLUGIN(Pavlet_StylePlugin)

// The journeys run the program as it runs for a user: on the X server the
// session script starts (with a window manager), with the program's own
// names and folders.
int OtherProgramWindow::run(int argc, char **argv)
{
    QApplication app(argc, argv);
    struct Window : FileWindow {
        void dropEvent(QDropEvent *e) override
        {
            FileWindow::dropEvent(e);
            for (const QUrl &url : std::as_const(received))
                std::printf("dropped %s\n", url.toEncoded().constData());
            std::fflush(stdout);
        }
    } window;
    if (argc == 5) {
        QFile offered(QString::fromLocal8Bit(argv[4]));
        if (offered.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : offered.readAll().split('\n')) {
                if (!line.trimmed().isEmpty())
                    window.offered << QUrl::fromEncoded(line.trimmed());
            }
        }
    }
    window.move(std::atoi(argv[2]), std::atoi(argv[3]));
    window.show();
    // Where the window's middle is, once it is on the screen.
    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, [&] {
        if (!window.windowHandle() || !window.windowHandle()->isExposed())
            return;
        shown.stop();
        std::printf("middle %d %d\n", window.middle().x(), window.middle().y());
        std::fflush(stdout);
    });
    shown.start(20);
    return app.exec();
}

namespace {

// Says on the way out which process ended the journeys by a signal, and
// what it was running, then dies of the signal as it would have. Only calls
// that are safe in a signal handler.
std::size_t putNumber(char *out, int value)
{
    char digits[12];
    std::size_t n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < sizeof digits);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return n;
}

void sayWhoEndedUs(int signal, siginfo_t *info, void *)
{
    char line[256];
    std::size_t at = 0;
    const auto put = [&](std::string_view text) {
        for (const char c : text)
            line[at++] = c;
    };
    put("\njourneys ended by signal ");
    at += putNumber(line + at, signal);
    put(" from process ");
    at += putNumber(line + at, int(info->si_pid));
    put(": ");
    char path[32] = "/proc/";
    const std::size_t end = 6 + putNumber(path + 6, int(info->si_pid));
    std::string_view("/cmdline").copy(path + end, 8);
    path[end + 8] = '\0';
    if (const int fd = ::open(path, O_RDONLY); fd >= 0) {
        const ssize_t got = ::read(fd, line + at, sizeof line - at - 1);
        ::close(fd);
        for (ssize_t i = 0; i < got; ++i, ++at)
            line[at] = line[at] ? line[at] : ' ';
    }
    line[at++] = '\n';
    (void)!::write(STDERR_FILENO, line, at);
    ::raise(signal); // the handler was for this once only
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    if ((argc == 4 || argc == 5) && std::string_view(argv[1]) == "--drop-target")
        return OtherProgramWindow::run(argc, argv);
    struct sigaction action = {};
    action.sa_sigaction = sayWhoEndedUs;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    ::testing::InitGoogleTest(&argc, argv);
    // Every start gets fresh folders; the GL driver's cache would follow
    // them into folders that are gone.
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    QmlWarnings::install();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pavlet"));
    QApplication::setApplicationName(QStringLiteral("Pavlet"));
    QApplication::setDesktopFileName(QStringLiteral("pavlet"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The renderer the program itself would choose here.
    RendererChoice::apply();
    return RUN_ALL_TESTS();
}
