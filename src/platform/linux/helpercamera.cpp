#include "platform/linux/helpercamera.h"

#include "platform/linux/besideprogram.h"
#include "platform/linux/camerastream.h"
#include "platform/linux/soundhelperrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// How long a helper may take to list the cameras and start one, once the
// media framework is ready.
constexpr int StartLimitMs = 15000;
// How long the media framework may take to get ready: building its plug-in
// registry takes tens of seconds on a busy machine, so only a build that has
// run for minutes is taken for stuck.
constexpr int RegistryLimitMs = 300000;
// How long a helper asked to stop may take before it is killed.
constexpr int StopGraceMs = 1000;
// How long an opening waits for the one before it to let go of the camera.
constexpr auto PreviousEndLimit = std::chrono::milliseconds(StopGraceMs + 2000);
// How long the island's end waits for the helpers' readers, which end once
// their helper stopped or was killed.
constexpr auto ReadersEndLimit = std::chrono::seconds(2);

} // namespace

// One helper and the thread that reads it.
struct HelperCamera::Run {
    SoundHelperRun helper;
    std::atomic_bool ended{false};
    // The helper's media framework is getting ready; a stop lets it finish,
    // so that the plug-in registry it builds is kept.
    std::atomic_bool preparing{false};
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false; // its helper is gone; under doneMutex

    void markDone()
    {
        const std::lock_guard lock(doneMutex);
        done = true;
        doneChanged.notify_all();
    }

    void waitDone()
    {
        std::unique_lock lock(doneMutex);
        doneChanged.wait_for(lock, PreviousEndLimit, [this] { return done; });
    }

    // Asks the helper to stop; its reader kills it should it not. At once
    // ends it even while it builds the registry.
    void end(bool atOnce = false)
    {
        ended = true;
        helper.interrupt(atOnce && preparing ? SIGKILL : SIGTERM);
    }

    // Reads one record's header, waiting at most waitMs for it (waitMs < 0:
    // for good); false too once the helper, asked to stop, overstays.
    bool readHeader(camerastream::Header &header, int waitMs)
    {
        QElapsedTimer waited, stopping;
        waited.start();
        for (;;) {
            if (ended && !preparing && !stopping.isValid())
                stopping.start();
            if (stopping.isValid() && stopping.elapsed() > StopGraceMs)
                return false;
            int slice = 100;
            if (waitMs >= 0)
                slice = int(std::min<qint64>(slice, std::max<qint64>(0, waitMs - waited.elapsed())));
            if (helper.waitForData(slice))
                break;
            if (waitMs >= 0 && waited.elapsed() >= waitMs)
                return false;
        }
        return helper.read(&header, sizeof header) == qint64(sizeof header);
    }

    // Reads the next record after the media framework's start: limitMs
    // (< 0: for good) counts from since, which restarts once the framework
    // is ready, so that building the registry is never taken for a hang.
    bool next(camerastream::Header &header, QElapsedTimer &since, int limitMs)
    {
        using camerastream::Kind;
        for (;;) {
            int waitMs = -1;
            if (preparing)
                waitMs = int(std::max<qint64>(0, RegistryLimitMs - since.elapsed()));
            else if (limitMs >= 0)
                waitMs = int(std::max<qint64>(0, limitMs - since.elapsed()));
            if (!readHeader(header, waitMs))
                return false;
            if (header.kind != Kind::Preparing && header.kind != Kind::Ready)
                return true;
            preparing = header.kind == Kind::Preparing;
            since.restart();
        }
    }
};

// What the readers share with the main thread, which they never wait for.
struct HelperCamera::Shared {
    std::mutex mutex;
    HelperCamera *front = nullptr;          // under mutex; null once it is gone
    QImage latest;                          // under mutex
    std::vector<std::weak_ptr<Run>> runs;   // under mutex
    int reading = 0;                        // readers still going, under mutex
    std::condition_variable readersEnded;
    std::atomic_bool framePending{false};
    std::atomic_int count{-1}; // cameras last listed; -1 before the first list

    // Hands work to the main thread, unless the camera there is gone.
    template <typename F>
    void post(F work)
    {
        const std::lock_guard lock(mutex);
        if (HelperCamera *f = front)
            QMetaObject::invokeMethod(f, [f, work = std::move(work)] { work(*f); }, Qt::QueuedConnection);
    }

    // Keeps the latest frame and wakes the main thread once until it takes it.
    void offer(QImage image)
    {
        {
            const std::lock_guard lock(mutex);
            latest = std::move(image);
        }
        if (!framePending.exchange(true))
            post([](HelperCamera &f) { f.takeFrame(); });
    }

    void stream(Run &run, quint64 request)
    {
        using namespace camerastream;
        std::optional<Access> why; // none: it failed
        bool active = false;
        QElapsedTimer since;
        since.start();
        Header header{};
        while (run.next(header, since, active ? -1 : StartLimitMs)) {
            if (header.kind == Kind::Count) {
                count = header.a;
                if (header.a <= 0)
                    why = accessFrom(0, deviceNodes());
            } else if (header.kind == Kind::Active) {
                active = true;
                post([request](HelperCamera &f) { f.answer(request, true, std::nullopt); });
            } else if (header.kind == Kind::Frame && fits(header.a, header.b)) {
                QImage image(header.a, header.b, QImage::Format_RGB32); // BGRx in memory
                if (image.isNull() || run.helper.read(image.bits(), image.sizeInBytes()) != image.sizeInBytes())
                    break;
                if (!run.ended)
                    offer(std::move(image));
            } else {
                if (header.kind == Kind::Gone)
                    why = Access::NoDevice;
                break;
            }
        }
        if (!run.ended)
            post([request, why](HelperCamera &f) { f.answer(request, false, why); });
    }

    std::optional<int> countOn(Run &run)
    {
        camerastream::Header header{};
        QElapsedTimer since;
        since.start();
        if (!run.next(header, since, StartLimitMs) || header.kind != camerastream::Kind::Count)
            return std::nullopt;
        count = header.a;
        return header.a;
    }
};

HelperCamera::HelperCamera(QObject *parent)
    : platform::ICamera(parent)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->front = this;
}

HelperCamera::~HelperCamera()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->front = nullptr;
    for (const std::weak_ptr<Run> &weak : m_shared->runs) {
        if (const std::shared_ptr<Run> run = weak.lock())
            run->end(true);
    }
    // Their helpers are killed, so this is a moment; and should one still
    // be reading, it touches nothing of this camera any more.
    m_shared->readersEnded.wait_for(lock, ReadersEndLimit, [this] { return m_shared->reading == 0; });
}

std::shared_ptr<HelperCamera::Run> HelperCamera::launch(const char *mode, std::function<void(Run &)> body,
                                                        std::shared_ptr<Run> after)
{
    auto run = std::make_shared<Run>();
    {
        const std::lock_guard lock(m_shared->mutex);
        std::erase_if(m_shared->runs, [](const std::weak_ptr<Run> &weak) { return weak.expired(); });
        m_shared->runs.push_back(run);
        ++m_shared->reading;
    }
    const QString program = builtOrBesideProgram(QStringLiteral(PAVLET_CAMERA_HELPER));
    std::thread([shared = m_shared, run, program, args = QStringList{QString::fromLatin1(mode)},
                 body = std::move(body), after = std::move(after)]() mutable {
        // A camera is opened by one helper at a time: a device may refuse a
        // second opening, and a media server's source that is asked for a
        // new stream while its last one is still being torn down can lose
        // buffers until it gives no pictures at all.
        if (after)
            after->waitDone();
        after.reset();
        // A stop that came before the start is seen here at the latest.
        if (run->helper.start(program, args, SoundHelperRun::Direction::FromHelper) && run->ended)
            run->helper.kill();
        body(*run);
        // Stopped by itself, or asked to and overstayed.
        run->helper.kill();
        run->markDone();
        const std::lock_guard lock(shared->mutex);
        --shared->reading;
        shared->readersEnded.notify_all();
    }).detach();
    return run;
}

void HelperCamera::endRun()
{
    if (const std::shared_ptr<Run> run = std::exchange(m_run, nullptr))
        run->end();
}

platform::ICamera::Access HelperCamera::accessFromNodes(const QStringList &nodes)
{
    if (nodes.isEmpty())
        return Access::NoDevice;
    for (const QString &node : nodes) {
        const int fd = ::open(QFile::encodeName(node).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return Access::Granted;
        }
    }
    return Access::Refused;
}

platform::ICamera::Access HelperCamera::accessFrom(int listed, const QStringList &nodes)
{
    if (listed > 0)
        return Access::Granted;
    return accessFromNodes(nodes) == Access::Refused ? Access::Refused : Access::NoDevice;
}

QStringList HelperCamera::deviceNodes(const QString &devDir)
{
    QStringList nodes;
    const QFileInfoList entries =
        QDir(devDir).entryInfoList({QStringLiteral("video*")}, QDir::System | QDir::Files);
    for (const QFileInfo &entry : entries)
        nodes << entry.absoluteFilePath();
    return nodes;
}

void HelperCamera::start()
{
    const quint64 request = ++m_request;
    endRun();
    m_run = launch("stream", [shared = m_shared.get(), request](Run &run) { shared->stream(run, request); },
                   m_lastOpening.lock());
    m_lastOpening = m_run;
}

void HelperCamera::stop()
{
    ++m_request;
    m_active = false;
    m_frame = QImage();
    endRun();
}

void HelperCamera::answer(quint64 request, bool active, std::optional<Access> why)
{
    if (request != m_request)
        return; // a later start or stop has taken over
    if (active) {
        if (m_active)
            return;
        m_active = true;
        emit activeChanged(true);
        return;
    }
    m_active = false;
    m_run.reset();
    if (why)
        emit unavailable(*why);
    else
        emit failed();
}

std::optional<int> HelperCamera::knownCameraCount() const
{
    const int count = m_shared->count;
    return count < 0 ? std::nullopt : std::optional<int>(count);
}

void HelperCamera::countCameras(QObject *context, std::function<void(std::optional<int>)> done)
{
    QPointer<QObject> guard(context);
    launch("count", [shared = m_shared.get(), guard, done = std::move(done)](Run &run) {
        const std::optional<int> count = shared->countOn(run);
        shared->post([guard, done, count](HelperCamera &) {
            if (guard)
                done(count);
        });
    });
}

QImage HelperCamera::currentFrame() const
{
    return m_frame;
}

void HelperCamera::takeFrame()
{
    m_shared->framePending = false;
    QImage frame;
    {
        const std::lock_guard lock(m_shared->mutex);
        frame = std::exchange(m_shared->latest, QImage());
    }
    if (!m_active || frame.isNull())
        return;
    m_frame = frame;
    emit frameArrived();
}

} // namespace platform
