/*
 * Drives the mirror panel's camera from start() and stop() requests and the camera's own signals,
 * and publishes the running, starting, awaiting-picture, denied, status and too-close flags.
 * start() sets m_wanted and asks the camera to start. activeChanged then arms a picture watchdog
 * and marks the camera on, while unavailable or failed go through giveUp(), which resets the flags
 * and emits gaveUp(). Each frame resets the watchdog and is shown on the attached picture; after a
 * pause of more than FaceCheckIntervalMs, it is also handed to the face detector, whose answer
 * sets faceTooClose. The handlers ignore signals once m_wanted is false.
 */
#include "media/mirrorcamera.h"

#include "core/clock.h"
#include "core/publish.h"

// Boxes are fractions of the picture. A face 0.5 wide and 0.3 tall is too close on width alone,
// and an empty list gives false.
bool isFaceTooClose(const QList<QRectF> &faces)
{
    for (const QRectF &face : faces) {
        if (face.width() > 0.42 || face.height() > 0.55)
            return true;
    }
    return false;
}

MirrorCamera::MirrorCamera(platform::ICamera &camera, platform::IFaceDetector &detector, const Clock &clock,
                           Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_camera(camera)
    , m_detector(detector)
    , m_clock(clock)
    , m_scheduler(scheduler)
{
    connect(&m_camera, &platform::ICamera::activeChanged, this, [this](bool active) {
        // A camera that stops by itself says why through failed or unavailable.
        if (!m_wanted || !active)
            return;
        // This is read before setStarting(false) clears it, so started() is emitted only when
        // activation answers a pending start().
        const bool starting = m_isStarting;
        setStarting(false);
        // While awaiting the first picture, the watchdog allows FirstPictureLimitMs rather than
        // PictureGapLimitMs.
        setAwaitsPicture(true);
        watchPictures();
        setRunning(true);
        setStatus(StatusOn);
        if (starting)
            emit started();
    });
    connect(&m_camera, &platform::ICamera::unavailable, this, [this](platform::ICamera::Access why) {
        if (!m_wanted)
            return;
        if (why == platform::ICamera::Access::Refused) {
            setDenied(true);
            giveUp(StatusDenied);
        } else {
            giveUp(StatusNoCamera);
        }
    });
    connect(&m_camera, &platform::ICamera::failed, this, [this] {
        if (m_wanted)
            giveUp(StatusFailed);
    });
    connect(&m_camera, &platform::ICamera::frameArrived, this, &MirrorCamera::onFrame);
    connect(&m_detector, &platform::IFaceDetector::detected, this, &MirrorCamera::onFaces);
}

void MirrorCamera::start()
{
    // A second call while starting returns early and leaves m_wanted and the denied flag as they
    // are.
    if (m_isStarting)
        return;
    setDenied(false);
    m_wanted = true;
    // An already active camera sends no activeChanged, so the running state is set here. The
    // watchdog is armed only if it is not active, so m_since is not reset.
    if (m_camera.isActive()) {
        if (!m_watch.isActive()) {
            setAwaitsPicture(true);
            watchPictures();
        }
        setRunning(true);
        setStatus(StatusOn);
        return;
    }
    setStarting(true);
    // Access, the device and the start are all judged by the camera, which
    // may answer at once or seconds later.
    m_camera.start();
}

void MirrorCamera::stop()
{
    m_wanted = false;
    // m_wanted is cleared first, so any signal this stop raises is ignored by the handlers.
    if (m_camera.isActive() || m_isStarting)
        m_camera.stop();
    m_watch.cancel();
    showPicture({});
    setStarting(false);
    setAwaitsPicture(false);
    setRunning(false);
    setFaceTooClose(false);
    setStatus(StatusOff);
}

void MirrorCamera::giveUp(const QString &status)
{
    m_wanted = false;
    // Unlike stop(), this stops the camera whatever its state. gaveUp() comes after the status, so
    // listeners can read the reason.
    m_camera.stop();
    m_watch.cancel();
    showPicture({});
    setStarting(false);
    setAwaitsPicture(false);
    setRunning(false);
    setFaceTooClose(false);
    setStatus(status);
    emit gaveUp();
}

void MirrorCamera::setPicture(CameraPicture *picture)
{
    m_picture = picture;
    // A picture attached while the camera is running gets the current frame at once, unless no
    // frame has come yet.
    if (m_picture && m_isRunning && !m_awaitsPicture)
        m_picture->show(m_camera.currentFrame());
}

void MirrorCamera::showPicture(const QImage &frame)
{
    if (m_picture)
        m_picture->show(frame);
}

// Said within seconds rather than left as a black picture: a first picture
// that never comes, and pictures that stop (a camera stalled, or gone
// without the system saying so).
void MirrorCamera::watchPictures()
{
    m_since = m_clock.monotonicMs();
    // The watchdog polls once a second, so a limit is noticed up to about a second late: with the
    // first picture missing, waited must exceed 15000 ms, for example 16000 ms.
    m_watch = m_scheduler.every(1000, [this] {
        const qint64 waited = m_clock.monotonicMs() - m_since;
        if (waited > (m_awaitsPicture ? FirstPictureLimitMs : PictureGapLimitMs))
            giveUp(StatusFailed);
    });
}

void MirrorCamera::onFrame()
{
    // Frames that arrive before activation, or after a stop or give-up, are dropped.
    if (!m_wanted || !m_isRunning)
        return;
    // Each frame restarts the gap timer and ends the wait for a first picture.
    m_since = m_clock.monotonicMs();
    setAwaitsPicture(false);
    if (m_picture)
        m_picture->show(m_camera.currentFrame());
    if (m_detecting)
        return;
    const qint64 now = m_clock.monotonicMs();
    // For example, with the last check at 1000 ms, frames at 1500 ms and 1800 ms are skipped, and
    // one at 1801 ms is analysed.
    if (m_lastCheck && now - *m_lastCheck <= FaceCheckIntervalMs)
        return;
    m_lastCheck = now;
    const QImage frame = m_camera.currentFrame();
    if (frame.isNull())
        return;
    // Only one detection is outstanding at a time; onFaces() clears this flag.
    m_detecting = true;
    m_detector.detect(frame);
}

void MirrorCamera::onFaces(const QList<QRectF> &faces)
{
    // The flag is cleared even after a stop, so a later start can detect again.
    m_detecting = false;
    if (!m_wanted)
        return;
    setFaceTooClose(isFaceTooClose(faces));
}

void MirrorCamera::setRunning(bool running)
{
    publish(this, m_isRunning, running, &MirrorCamera::isRunningChanged);
}

void MirrorCamera::setStarting(bool starting)
{
    publish(this, m_isStarting, starting, &MirrorCamera::isStartingChanged);
}

void MirrorCamera::setAwaitsPicture(bool awaits)
{
    publish(this, m_awaitsPicture, awaits, &MirrorCamera::awaitsPictureChanged);
}

void MirrorCamera::setDenied(bool denied)
{
    publish(this, m_denied, denied, &MirrorCamera::deniedChanged);
}

void MirrorCamera::setStatus(const QString &status)
{
    publish(this, m_status, status, &MirrorCamera::statusChanged);
}

void MirrorCamera::setFaceTooClose(bool close)
{
    publish(this, m_faceTooClose, close, &MirrorCamera::faceTooCloseChanged);
}
