#include "platform/linux/libarchivezipper.h"
#include "platform/linux/besideprogram.h"

#include "core/logging.h"
#include "core/partfile.h"
#include "platform/linux/zipwriter/zipwriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QPointer>

#include <mutex>
#include <vector>

namespace platform {

QString LibarchiveZipper::builtWriter()
{
    return builtOrBesideProgram(QStringLiteral(PAVLET_ZIP_MODULE));
}

LibarchiveZipper::LibarchiveZipper(Scheduler *scheduler, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_work(std::make_shared<Work>(builtWriter()))
    , m_pool(new QThreadPool)
{
    if (!m_scheduler) {
        m_ownScheduler = std::make_unique<QtScheduler>();
        m_scheduler = m_ownScheduler.get();
    }
    m_pool->setMaxThreadCount(2);
}

LibarchiveZipper::~LibarchiveZipper()
{
    // The program is ending: archives under way stop at their next piece,
    // and their parts go with them.
    m_work->stop = true;
    if (m_pool->waitForDone(StopWaitMs)) {
        delete m_pool;
        return;
    }
    // A worker is held where no stop reaches it (a read or a sync that the
    // system keeps waiting). Its part goes now; the worker itself, with its
    // thread and what it shares, is let go of and ends with the process.
    const std::lock_guard<std::mutex> hold(m_work->partsLock);
    for (const QString &part : std::as_const(m_work->parts))
        QFile::remove(part);
    m_work->parts.clear();
}

int LibarchiveZipper::writeArchive(const QList<QByteArray> &inputs, const QString &archivePath, QString *note,
                                   const std::atomic<bool> *stop)
{
    Work work(builtWriter());
    return writeArchive(work, inputs, archivePath, note, stop);
}

int LibarchiveZipper::writeArchive(Work &work, const QList<QByteArray> &inputs, const QString &archivePath,
                                   QString *note, const std::atomic<bool> *stop)
{
    PavletZipWrite write = nullptr;
    {
        // Two archives may be written at once: the module loads once.
        const std::lock_guard<std::mutex> hold(work.moduleLock);
        if (work.module.load())
            write = work.module.symbol<PavletZipWrite>("pavlet_zip_write");
        if (!write) {
            qCWarning(lcPlatform) << "no zip writer:" << work.module.errorString();
            if (note)
                *note = QStringLiteral("no zip writer");
            return 1;
        }
    }
    std::vector<const char *> list;
    list.reserve(size_t(inputs.size()));
    for (const QByteArray &input : inputs)
        list.push_back(input.constData());
    // Written under a part name, and named only once whole.
    const QString part = PartFile::pathFor(archivePath);
    {
        const std::lock_guard<std::mutex> hold(work.partsLock);
        work.parts.insert(part);
    }
    const auto done = [&](int status) {
        const std::lock_guard<std::mutex> hold(work.partsLock);
        work.parts.remove(part);
        return status;
    };
    std::vector<char> text(4096);
    const int status =
        write(list.data(), int(list.size()), QFile::encodeName(part).constData(), text.data(), int(text.size()), stop);
    if (note)
        *note = QString::fromUtf8(text.data());
    if (status != 0)
        return done(status);
    // Whole, but asked to stop meanwhile: it is not named.
    if (stop && stop->load()) {
        QFile::remove(part);
        if (note)
            *note = QStringLiteral("cancelled");
        return done(1);
    }
    QString why;
    if (!PartFile::publish(part, archivePath, &why)) {
        if (note)
            *note = why;
        return done(1);
    }
    return done(0);
}

void LibarchiveZipper::zip(const QList<QByteArray> &inputs, const QString &archivePath, Done done)
{
    ++m_writing;
    m_release.cancel();
    QPointer<LibarchiveZipper> self(this);
    m_pool->start([work = m_work, self, inputs, archivePath, done = std::move(done)] {
        QString note;
        const int status = writeArchive(*work, inputs, archivePath, &note, &work->stop);
        // A zipper that is going hears nothing more; one that is there hears
        // on the main thread.
        if (work->stop)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, done, status, note] {
                if (!self)
                    return;
                self->written();
                done(status, note);
            },
            Qt::QueuedConnection);
    });
}

void LibarchiveZipper::written()
{
    if (--m_writing > 0)
        return;
    // The writer module goes once no archive has used it for a while. No
    // worker runs its code then: each has returned before saying so.
    m_release = m_scheduler->after(OnDemandModule::IdleMs, [this] {
        if (m_writing == 0) {
            const std::lock_guard<std::mutex> hold(m_work->moduleLock);
            m_work->module.unload();
        }
    });
}

} // namespace platform
