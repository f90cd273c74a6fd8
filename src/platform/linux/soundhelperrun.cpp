/*
 * Spawns a helper program with one end of a Unix socket pair as its standard input or output, and
 * does blocking reads, writes and waits over the other end. start() ends any earlier run before
 * spawning. finish() closes the socket and reaps the child, and is true only for exit status 0.
 * kill() sends SIGKILL, then finishes. m_reaping guards m_pid so that interrupt(), called from
 * another thread, signals only a child not yet collected: reap() waits for the end outside the
 * lock and collects only under it.
 */
#include "platform/linux/soundhelperrun.h"
#include "platform/linux/besideprogram.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace platform {

QString SoundHelperRun::builtHelper()
{
    return builtOrBesideProgram(QStringLiteral(PAVLET_SOUND_HELPER));
}

SoundHelperRun::~SoundHelperRun()
{
    kill();
}

bool SoundHelperRun::start(const QString &program, const QStringList &args, Direction direction)
{
    // Ends and reaps any earlier run, so one object holds at most one helper and one socket.
    kill();
    // A socket rather than a pipe: a helper that went away makes a write
    // fail instead of raising SIGPIPE in the island.
    int ends[2];
    // SOCK_CLOEXEC keeps both ends out of any spawned program; dup2 makes a copy without the flag,
    // so the helper keeps only its standard stream.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) < 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], direction == Direction::ToHelper ? STDIN_FILENO : STDOUT_FILENO);
    QList<QByteArray> words{QFile::encodeName(program)};
    for (const QString &arg : args)
        words << QFile::encodeName(arg);
    // argv points into the buffers of words, which must outlive posix_spawn; the trailing null
    // ends the list.
    QList<char *> argv;
    for (QByteArray &word : words)
        argv << word.data();
    argv << nullptr;
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv.first(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        return false;
    }
    {
        const std::lock_guard lock(m_reaping);
        m_pid = pid;
    }
    m_fd = ends[0];
    return true;
}

bool SoundHelperRun::write(const void *data, qint64 bytes)
{
    const auto *p = static_cast<const char *>(data);
    while (m_fd >= 0 && bytes > 0) {
        const ssize_t n = ::send(m_fd, p, size_t(bytes), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        bytes -= n;
    }
    return m_fd >= 0;
}

qint64 SoundHelperRun::read(void *data, qint64 bytes)
{
    if (m_fd < 0)
        return -1;
    auto *p = static_cast<char *>(data);
    qint64 got = 0;
    // Fewer than bytes come back only when read returns 0 at the helper's end: asking for 100 with
    // 60 left before the close gives 60.
    while (got < bytes) {
        const ssize_t n = ::read(m_fd, p + got, size_t(bytes - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

bool SoundHelperRun::waitForData(int ms)
{
    if (m_fd < 0)
        return true;
    pollfd p{m_fd, POLLIN, 0};
    int n;
    do
        n = ::poll(&p, 1, ms);
    while (n < 0 && errno == EINTR);
    // A poll error or a hangup also counts as ready, so the caller goes on to read and finds the
    // end there.
    return n != 0;
}

bool SoundHelperRun::finish()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    return reap();
}

void SoundHelperRun::kill()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
    finish();
}

void SoundHelperRun::interrupt(int signal)
{
    const std::lock_guard lock(m_reaping);
    if (m_pid > 0)
        ::kill(m_pid, signal);
}

bool SoundHelperRun::reap()
{
    if (m_pid <= 0)
        return false;
    // Waits for its end without collecting it: its id stays its own, and
    // interrupt() is safe, until the collection below.
    siginfo_t info{};
    while (waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    const std::lock_guard lock(m_reaping);
    int status = 0;
    pid_t done;
    do
        done = waitpid(m_pid, &status, 0);
    while (done < 0 && errno == EINTR);
    m_pid = -1;
    return done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace platform
