#include "platform/linux/qprocessrunner.h"

#include "core/logging.h"
#include "platform/linux/helperprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

void QProcessRunner::run(const QString &program, const QStringList &arguments, int timeoutMs,
                         std::function<void(const ProcessResult &)> done)
{
    auto *process = new QProcess(this);
    endWithThisProgram(process);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    auto callback = std::make_shared<std::function<void(const ProcessResult &)>>(std::move(done));
    if (timeoutMs > 0) {
        auto *limit = new QTimer(process);
        limit->setSingleShot(true);
        connect(limit, &QTimer::timeout, this, [process, callback, program] {
            if (!*callback)
                return;
            qCWarning(lcPlatform) << program << "ran too long and was stopped";
            const auto report = std::exchange(*callback, nullptr);
            process->kill();
            process->waitForFinished(2000);
            report({-1, QString::fromUtf8(process->readAll())});
            process->deleteLater();
        });
        limit->start(timeoutMs);
    }
    connect(process, &QProcess::errorOccurred, this, [process, callback](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !*callback)
            return;
        const auto report = std::exchange(*callback, nullptr);
        report({1, process->errorString()});
        process->deleteLater();
    });
    connect(process, &QProcess::finished, this, [process, callback](int code, QProcess::ExitStatus exitStatus) {
        if (!*callback)
            return;
        const auto report = std::exchange(*callback, nullptr);
        // A program killed by a signal did not succeed, whatever its code.
        const int status = exitStatus == QProcess::CrashExit ? std::max(code, 1) : code;
        report({status, QString::fromUtf8(process->readAll())});
        process->deleteLater();
    });
    process->start(program, arguments);
}

namespace {

// What a long run's reading thread and the main thread share.
struct GroupRun {
    pid_t pid = -1;
    int output = -1; // the pipe's end this program reads
    // Set, under lock, once the leader is collected: its pid then no longer
    // holds the group's number, which the system may hand out again.
    std::mutex lock;
    bool collected = false;
    // Main thread only.
    std::function<void(const ProcessResult &)> done;
    std::thread reader;
};

constexpr int PollMs = 100;
// How long a run's end waits for what its group held to be gone. Killed,
// they write no more once their last call returns; one still being taken
// down (or not yet collected by its new parent) is let be after this.
constexpr int GroupGoneWaitMs = 100;

// Keeps the last OutputTail bytes of what has been read.
void keep(QByteArray &tail, const char *data, qsizetype size)
{
    tail.append(data, size);
    if (tail.size() > 2 * IProcessRunner::OutputTail)
        tail.remove(0, tail.size() - IProcessRunner::OutputTail);
}

int statusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    // Ended by a signal: it did not succeed.
    return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : 1;
}

// The reading thread: reads the pipe until the leader has ended, ends what
// its group still holds, collects the leader and hands the result to the
// main thread.
void readRun(const std::shared_ptr<GroupRun> &run, QObject *context)
{
    QByteArray tail;
    char buffer[16384];
    bool open = true;
    const auto readOnce = [&](int timeoutMs) {
        pollfd p{run->output, POLLIN, 0};
        if (!open || ::poll(&p, 1, timeoutMs) <= 0)
            return false;
        const ssize_t n = ::read(run->output, buffer, sizeof buffer);
        if (n > 0) {
            keep(tail, buffer, n);
            return true;
        }
        if (n == 0 || errno != EINTR)
            open = false;
        return false;
    };
    for (;;) {
        readOnce(PollMs);
        siginfo_t info{};
        // Without collecting it: the leader's pid names the group until then.
        const int flags = WEXITED | WNOWAIT | (open ? WNOHANG : 0);
        if (::waitid(P_PID, id_t(run->pid), &info, flags) == 0 ? info.si_pid == run->pid : errno != EINTR)
            break;
    }
    ::kill(-run->pid, SIGKILL);
    // What the pipe still holds, until every writer is gone.
    while (readOnce(PollMs)) {
    }
    ::close(run->output);
    int waitStatus = 0;
    pid_t collected = -1;
    {
        const std::lock_guard<std::mutex> hold(run->lock);
        while ((collected = ::waitpid(run->pid, &waitStatus, 0)) < 0 && errno == EINTR) {
        }
        run->collected = true;
    }
    for (int waited = 0; waited < GroupGoneWaitMs && ::kill(-run->pid, 0) == 0; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A leader collected elsewhere left no status: no success either.
    const ProcessResult result{collected == run->pid ? statusOf(waitStatus) : 1, QString::fromUtf8(tail.right(IProcessRunner::OutputTail))};
    QMetaObject::invokeMethod(
        context,
        [run, result] {
            if (auto done = std::exchange(run->done, nullptr))
                done(result);
        },
        Qt::QueuedConnection);
}

class GroupRunHandle final : public IProcessRun {
public:
    explicit GroupRunHandle(std::shared_ptr<GroupRun> run) : m_run(std::move(run)) {}
    ~GroupRunHandle() override { stop(); }
    void stop() override
    {
        m_run->done = nullptr;
        {
            const std::lock_guard<std::mutex> hold(m_run->lock);
            if (!m_run->collected)
                ::kill(-m_run->pid, SIGKILL);
        }
        if (m_run->reader.joinable())
            m_run->reader.join();
    }

private:
    std::shared_ptr<GroupRun> m_run;
};

// A run that never started: its reason comes to done as a result would.
class FailedRun final : public IProcessRun {
public:
    FailedRun(QObject *context, const QString &why, std::function<void(const ProcessResult &)> done)
        : m_done(std::make_shared<std::function<void(const ProcessResult &)>>(std::move(done)))
    {
        QMetaObject::invokeMethod(
            context,
            [done = std::weak_ptr(m_done), why] {
                if (const auto d = done.lock(); d && *d)
                    std::exchange(*d, nullptr)({1, why});
            },
            Qt::QueuedConnection);
    }
    void stop() override { *m_done = nullptr; }

private:
    std::shared_ptr<std::function<void(const ProcessResult &)>> m_done;
};

} // namespace

std::unique_ptr<IProcessRun> QProcessRunner::start(const QString &program, const QStringList &arguments,
                                                   const QString &folder,
                                                   std::function<void(const ProcessResult &)> done)
{
    // Everything the child needs is made before it is forked: between the
    // fork and the program's start it may call only what is safe there.
    QByteArrayList texts{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        texts.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const QByteArray where = QFile::encodeName(folder);
    const auto failed = [&](int error) {
        return std::make_unique<FailedRun>(this, QString::fromLocal8Bit(::strerror(error)), std::move(done));
    };

    int out[2];
    int report[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return failed(errno);
    if (::pipe2(report, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(out[0]);
        ::close(out[1]);
        return failed(error);
    }
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    const pid_t pid = nothing < 0 ? -1 : ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        // Ends with this program, however it ends (see endWithThisProgram).
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            ::sigaction(signal, &plain, nullptr);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        if (::chdir(where.constData()) == 0)
            ::execv(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t told = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    const int forkError = errno;
    if (nothing >= 0)
        ::close(nothing);
    ::close(out[1]);
    ::close(report[1]);
    if (pid < 0) {
        ::close(out[0]);
        ::close(report[0]);
        return failed(forkError);
    }
    ::setpgid(pid, pid);
    // The report pipe closes as the program starts, or tells why it did not.
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == sizeof error) {
        ::close(out[0]);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return failed(error);
    }

    auto run = std::make_shared<GroupRun>();
    run->pid = pid;
    run->output = out[0];
    run->done = std::move(done);
    run->reader = std::thread(readRun, run, this);
    return std::make_unique<GroupRunHandle>(run);
}

QStringList PathToolLocator::defaultFolders()
{
    return {QStringLiteral("/opt/homebrew/bin/"), QStringLiteral("/usr/local/bin/"), QStringLiteral("/usr/bin/")};
}

PathToolLocator::PathToolLocator(QStringList folders, QStringList searchPath)
    : m_folders(std::move(folders)), m_searchPath(std::move(searchPath))
{
}

QString PathToolLocator::find(const QString &name)
{
    for (const QString &folder : m_folders) {
        const QFileInfo info(QDir(folder).filePath(name));
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(name, m_searchPath);
}

} // namespace platform
