/*
 * Runs a private PipeWire server and WirePlumber session manager under a temporary runtime folder.
 * Their configuration is the system's pipewire.conf with the videotestsrc entry un-commented, so
 * pw-cli can create and destroy a test source node as a camera being plugged in and out. start
 * must run first: it sets PIPEWIRE_RUNTIME_DIR for this process, so later pw-cli runs reach the
 * private server. plugIn and unplug poll nodeId until the node appears or vanishes, and the
 * destructor stops both servers.
 */
#include "pipewirecamera.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

namespace {

const QString SourceName = QStringLiteral("pavlet-test-camera");

// Returns pw-cli's standard output. A run that has not finished within 10 s is killed and yields
// an empty string, which nodeId reads as no node.
QString pwCli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pw-cli"), args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Polls every 50 ms, blocking the thread with no event loop. It is true as soon as the condition
// holds and false after 15 s.
bool waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(15000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

PipeWireCamera::PipeWireCamera() = default;

PipeWireCamera::~PipeWireCamera()
{
    // The manager is stopped before the server. Each gets 3 s to end after terminate before it is
    // killed.
    for (QProcess *p : {&m_manager, &m_server}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(1000);
        }
    }
}

bool PipeWireCamera::start()
{
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    const QString home = m_dir.filePath(QStringLiteral("home"));
    QDir().mkpath(runtime);
    QDir().mkpath(home);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The stock configuration with PipeWire's own test source loadable.
    QFile stock(QStringLiteral("/usr/share/pipewire/pipewire.conf"));
    QFile conf(m_dir.filePath(QStringLiteral("pipewire.conf")));
    if (!stock.open(QIODevice::ReadOnly) || !conf.open(QIODevice::WriteOnly)) {
        m_log = QStringLiteral("no pipewire.conf");
        return false;
    }
    QString text = QString::fromUtf8(stock.readAll());
    // The pattern allows whitespace after the hash, so "#  videotestsrc =" also becomes
    // "videotestsrc =".
    text.replace(QRegularExpression(QStringLiteral("#\\s*videotestsrc\\s*=")), QStringLiteral("videotestsrc ="));
    conf.write(text.toUtf8());
    conf.close();

    // Set in this process so that its own PipeWire clients and the pw-cli children reach the
    // private server. The servers themselves get the runtime folder through XDG_RUNTIME_DIR.
    qputenv("PIPEWIRE_RUNTIME_DIR", runtime.toLocal8Bit());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.state"));
    env.remove(QStringLiteral("DISPLAY"));
    for (QProcess *p : {&m_server, &m_manager}) {
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        // The kernel sends SIGTERM to each server when this process dies, so a crashed test leaves
        // no server running.
        p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }
    m_server.start(QStringLiteral("pipewire"), {QStringLiteral("-c"), conf.fileName()});
    const QString socket = runtime + QStringLiteral("/pipewire-0");
    // The server counts as up only once its pipewire-0 socket exists. If it never appears, the
    // server's merged output becomes the log.
    if (!m_server.waitForStarted(5000) || !waitFor([&] { return QFile::exists(socket); })) {
        m_log = QString::fromUtf8(m_server.readAll());
        return false;
    }
    m_manager.start(QStringLiteral("wireplumber"), {});
    if (!m_manager.waitForStarted(5000)) {
        m_log = QStringLiteral("wireplumber did not start");
        return false;
    }
    return true;
}

QString PipeWireCamera::nodeId()
{
    // "id 36, type PipeWire:Interface:Node/3" ... "node.name = "…"".
    const QString nodes = pwCli({QStringLiteral("ls"), QStringLiteral("Node")});
    QString id;
    for (const QString &line : nodes.split(QLatin1Char('\n'))) {
        // Remembers the last "id N," header seen. For example, after "id 36, …", a following line
        // naming SourceName returns "36".
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*id (\\d+),")).match(line);
        if (m.hasMatch())
            id = m.captured(1);
        else if (line.contains(QStringLiteral("node.name = \"%1\"").arg(SourceName)))
            return id;
    }
    return {};
}

bool PipeWireCamera::plugIn()
{
    // object.linger=true keeps the node after this pw-cli run exits.
    pwCli({QStringLiteral("create-node"), QStringLiteral("adapter"),
           QStringLiteral("{ factory.name=videotestsrc node.name=%1 node.description=Test media.class=Video/Source "
                          "object.linger=true }")
               .arg(SourceName)});
    return waitFor([] { return !nodeId().isEmpty(); });
}

bool PipeWireCamera::unplug()
{
    const QString id = nodeId();
    // When no node is listed, nothing is destroyed and the wait succeeds at once.
    if (!id.isEmpty())
        pwCli({QStringLiteral("destroy"), id});
    return waitFor([] { return nodeId().isEmpty(); });
}
