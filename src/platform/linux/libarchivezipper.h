#pragma once

#include "core/scheduler.h"
#include "platform/linux/ondemandmodule.h"
#include "platform/zipper.h"

#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <mutex>

namespace platform {

// Writes zip archives on a worker thread, with libarchive in a module loaded
// by an archive and let go once no archive has been written for
// OnDemandModule::IdleMs. Every input keeps its own top folder in the
// archive; symbolic links are stored as links.
class LibarchiveZipper final : public QObject, public IZipper {
    Q_OBJECT
public:
    // scheduler: runs the writer module's release (a timer of the zipper's
    // own when null).
    explicit LibarchiveZipper(Scheduler *scheduler = nullptr, QObject *parent = nullptr);
    // Archives under way stop at their next piece and are removed; a
    // worker that has not stopped within StopWaitMs is not waited for.
    ~LibarchiveZipper() override;
    static constexpr int StopWaitMs = 1000;

    void zip(const QList<QByteArray> &inputs, const QString &archivePath, Done done) override;
    void stop() override { m_work->stop = true; }

    // The work itself, on the calling thread: 0 when the archive was written.
    // It is written under a part name beside archivePath and takes that name
    // only when whole; a failed or stopped one is removed. note: as
    // IZipper::zip gives it. stop, when it turns true, ends the work early.
    static int writeArchive(const QList<QByteArray> &inputs, const QString &archivePath, QString *note = nullptr,
                            const std::atomic<bool> *stop = nullptr);

    // The writer module the program was built with.
    static QString builtWriter();

private:
    // What the workers share with the zipper. A worker holds it for as long
    // as it runs, so that one which cannot stop in time (a read hanging on
    // a lost network share) never uses a zipper that has gone.
    struct Work {
        explicit Work(const QString &writer) : module(writer) {}
        OnDemandModule module;
        std::mutex moduleLock;
        std::atomic<bool> stop{false}; // the zipper is going: archives under way stop
        std::mutex partsLock;
        QSet<QString> parts; // parts being written
    };
    static int writeArchive(Work &work, const QList<QByteArray> &inputs, const QString &archivePath, QString *note,
                            const std::atomic<bool> *stop);
    void written();

    Scheduler *m_scheduler;
    std::unique_ptr<Scheduler> m_ownScheduler;
    std::shared_ptr<Work> m_work;
    int m_writing = 0; // archives under way
    TaskHandle m_release;
    // Goes first: its workers use the module. Let go of, with a worker that
    // does not stop in time, as the program ends.
    QThreadPool *m_pool;
};

} // namespace platform
