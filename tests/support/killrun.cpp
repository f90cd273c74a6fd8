#include "support/killrun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace KillRun {

namespace {

constexpr char RoleVariable[] = "PAVLET_KILLRUN_ROLE";
constexpr char ArgumentsVariable[] = "PAVLET_KILLRUN_ARGUMENTS";
constexpr char Began[] = "pavlet-killrun-began\n";
// The longest a child may take to begin its work, and a killed one to go.
constexpr int BeginMs = 60000;

QMap<QString, Work> &roles()
{
    static QMap<QString, Work> registered;
    return registered;
}

quint32 seed()
{
    static const quint32 chosen = [] {
        bool given = false;
        quint32 value = qEnvironmentVariable("PAVLET_KILL_SEED").toUInt(&given);
        if (!given)
            value = QRandomGenerator::system()->generate();
        std::fprintf(stderr, "kills drawn with PAVLET_KILL_SEED=%u\n", value);
        return value;
    }();
    return chosen;
}

// Runs the event loop (a server of the test's may be answering the child)
// until done holds or ms pass.
bool spin(const std::function<bool()> &done, qint64 ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

struct Run {
    bool began = false;
    std::optional<int> status; // when it ended by itself
    qint64 workedMs = 0;       // from its start to its end or kill
};

// One run of role, killed afterMs after it began (never when negative).
Run runOnce(const char *role, const QStringList &arguments, int afterMs)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(RoleVariable), QString::fromLatin1(role));
    environment.insert(QString::fromLatin1(ArgumentsVariable), arguments.join(u'\n'));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QByteArray said;
    child.start(QCoreApplication::applicationFilePath(), {});
    Run run;
    const auto ended = [&] { return child.state() == QProcess::NotRunning; };
    run.began = spin([&] { return said.append(child.readAllStandardOutput()).contains(Began) || ended(); }, BeginMs)
                && said.contains(Began);
    QElapsedTimer working;
    working.start();
    if (run.began && afterMs >= 0 && !spin(ended, afterMs)) {
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(BeginMs);
    } else {
        spin(ended, qint64(BeginMs) * 10);
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(BeginMs);
        }
        if (run.began && child.exitStatus() == QProcess::NormalExit)
            run.status = child.exitCode();
    }
    run.workedMs = working.elapsed();
    return run;
}

} // namespace

Role::Role(const char *name, Work work)
{
    roles().insert(QString::fromLatin1(name), std::move(work));
}

void started()
{
    std::fputs(Began, stdout);
    std::fflush(stdout);
}

std::optional<int> runAskedRole()
{
    const QString role = qEnvironmentVariable(RoleVariable);
    if (role.isEmpty())
        return std::nullopt;
    const auto work = roles().constFind(role);
    if (work == roles().cend()) {
        std::fprintf(stderr, "no role %s in this test program\n", qPrintable(role));
        return 2;
    }
    const QString arguments = qEnvironmentVariable(ArgumentsVariable);
    return (*work)(arguments.isEmpty() ? QStringList() : arguments.split(u'\n'));
}

QString Kill::describe() const
{
    return QStringLiteral("PAVLET_KILL_SEED=%1, kill %2 at %3 ms").arg(seed()).arg(index).arg(afterMs);
}

bool killRepeatedly(const char *role, const QStringList &arguments, int kills,
                    const std::function<void(const Kill &)> &after, QString *why)
{
    // Each role draws its own moments, so that one test run alone meets the
    // same kills as in the whole program.
    quint32 mixed = seed();
    for (const char *c = role; *c; ++c)
        mixed = mixed * 31 + quint32(uchar(*c));
    QRandomGenerator moments(mixed);

    const Run whole = runOnce(role, arguments, -1);
    if (!whole.began) {
        if (why)
            *why = QStringLiteral("the role %1 never began").arg(QString::fromLatin1(role));
        return false;
    }
    after(Kill{0, -1, whole.status});
    // A little beyond the whole run, so that the end itself is met too.
    const int span = int(whole.workedMs + whole.workedMs / 10) + 1;
    for (int index = 1; index <= kills; ++index) {
        Kill kill{index, int(moments.bounded(span)), std::nullopt};
        const Run run = runOnce(role, arguments, kill.afterMs);
        if (!run.began) {
            if (why)
                *why = kill.describe() + QStringLiteral(": the child never began");
            return false;
        }
        kill.finishedWith = run.status;
        after(kill);
    }
    return true;
}

} // namespace KillRun
