/*
 * Runs a throwaway PulseAudio server out of a temporary folder, with its own home, runtime folder,
 * anonymous native socket and one null sink. start() sets up the environment, launches the server
 * and polls `pactl info` until it answers. pactl() runs the client against this server's socket
 * only. stop() ends the server gently and kill() at once; both add the server's merged output to
 * m_log.
 */
#include "support/pulseserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

PulseServer::PulseServer() = default;

PulseServer::~PulseServer()
{
    stop();
}

bool PulseServer::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
}

QString PulseServer::address() const
{
    // This is the same socket path start() passes in the socket= argument.
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native"));
}

bool PulseServer::start()
{
    // A temporary folder that couldn't be made, or a missing pulseaudio or pactl, fails before
    // anything is started.
    if (!m_dir.isValid() || !isInstalled())
        return false;
    const QString home = m_dir.filePath(QStringLiteral("home"));
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    // This leaves the runtime folder readable, writable and searchable by its owner alone.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    // Keep it off every bus and display: nothing it could spawn may outlive it.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + m_dir.filePath("nobus"));
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + m_dir.filePath("nobus"));
    m_server.setProcessEnvironment(env);
    m_server.setWorkingDirectory(m_dir.path());
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // The server ends with the test, even one that crashed.
    m_server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -n skips the default startup script, so only the two modules loaded here exist. An
    // exit-idle-time of -1 keeps the server up while no client is connected.
    m_server.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                    QStringLiteral("--load=module-null-sink sink_name=null"),
                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=")
                        + m_dir.filePath(QStringLiteral("native"))});
    if (!m_server.waitForStarted(60000))
        return false;
    // libpulse clients in this process would otherwise create a cookie file
    // in the real home folder.
    qputenv("PULSE_COOKIE", m_dir.filePath(QStringLiteral("cookie")).toLocal8Bit());
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        // A server that has died stops the wait early; its output is then kept in m_log below.
        if (m_server.state() == QProcess::NotRunning)
            break;
        // pactl() returns a null string on any failure and a non-null one on success, so isNull()
        // tells an answer apart.
        if (!pactl({QStringLiteral("info")}).isNull())
            return true;
        QThread::msleep(50);
    }
    m_log += QString::fromUtf8(m_server.readAll());
    return false;
}

void PulseServer::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    // The server gets 3 s to end on SIGTERM before it is killed.
    if (!m_server.waitForFinished(3000)) {
        m_server.kill();
        m_server.waitForFinished(1000);
    }
    m_log += QString::fromUtf8(m_server.readAll());
}

void PulseServer::kill()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.kill();
    m_server.waitForFinished(3000);
    m_log += QString::fromUtf8(m_server.readAll());
}

QString PulseServer::pactl(const QStringList &args) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), address());
    env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("PULSE_COOKIE"), m_dir.filePath(QStringLiteral("cookie")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("pactl"), args);
    // A pactl that hangs is killed and counts as failed.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Success always returns a non-null string, even when pactl printed nothing, so callers can
    // use isNull() alone to spot a failure.
    return out.isNull() ? QStringLiteral("") : out;
}
