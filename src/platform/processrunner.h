#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

// What a finished program left behind.
struct ProcessResult {
    int status = 0;
    // Standard output and standard error, merged in the order written.
    QString output;
    bool operator==(const ProcessResult &) const = default;
};

// A program started with IProcessRunner::start(), while it may still run.
// Letting go of it stops it.
class IProcessRun {
public:
    virtual ~IProcessRun() = default;
    // Ends the program and every program it started (its process group) at
    // once and waits, a short while at most, until they are gone; its done
    // is then never called.
    virtual void stop() = 0;
};

// Runs external programs without blocking the caller.
class IProcessRunner {
public:
    virtual ~IProcessRunner() = default;
    // Starts program with arguments (environment and working folder
    // inherited); done runs on the main thread once it has ended. A program
    // that cannot be started reports status 1 and the reason as output.
    // A program still running after timeoutMs (0: no limit) is killed and
    // reports status -1.
    virtual void run(const QString &program, const QStringList &arguments, int timeoutMs,
                     std::function<void(const ProcessResult &)> done) = 0;
    void run(const QString &program, const QStringList &arguments, std::function<void(const ProcessResult &)> done)
    {
        run(program, arguments, 0, std::move(done));
    }

    // The most of a long run's output that comes back, in bytes.
    static constexpr qsizetype OutputTail = 64 * 1024;
    // Starts a long-running program in folder, as the leader of a process
    // group that holds whatever it starts. Its output is read away from the
    // main thread, and done, on the main thread once it has ended, gets its
    // last OutputTail bytes only, read as UTF-8 (a byte that is not UTF-8
    // becomes U+FFFD). What it left running in its group is ended with it.
    // A program that cannot be started reports status 1 and the reason.
    virtual std::unique_ptr<IProcessRun> start(const QString &program, const QStringList &arguments,
                                               const QString &folder,
                                               std::function<void(const ProcessResult &)> done) = 0;
};

// Finds the user's command-line tools without starting any process.
class IToolLocator {
public:
    virtual ~IToolLocator() = default;
    // The absolute path of an executable named name, or empty.
    virtual QString find(const QString &name) = 0;
};

} // namespace platform
