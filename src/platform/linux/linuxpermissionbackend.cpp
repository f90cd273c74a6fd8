/*
 * Answers each permission question from what the system shows, with no prompt: the modes of the
 * local calendar folders and of the video device nodes, the default position source's error state,
 * and the camera helper's last count once setCamera has given one. The request methods show no
 * dialog. They work out the same answer and deliver it from a zero-delay timer, or from the
 * helper's count when there is a camera, so the callback or signal never runs inside the request
 * call.
 */
#include "platform/linux/linuxpermissionbackend.h"

#include "platform/linux/helpercamera.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGeoPositionInfoSource>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace platform {

// An empty dataDir means the user's writable generic data location, under which the evolution
// calendar and tasks folders are looked for.
LinuxPermissionBackend::LinuxPermissionBackend(const QString &dataDir, const QString &devDir, QObject *parent)
    : platform::IPermissionBackend(parent),
      m_dataDir(dataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : dataDir),
      m_devDir(devDir)
{
}

LinuxPermissionBackend::~LinuxPermissionBackend() = default;

bool LinuxPermissionBackend::accessibilityTrusted(bool)
{
    return true;
}

platform::IPermissionBackend::CalendarAccess LinuxPermissionBackend::calendarAccess(bool events)
{
    // A folder that does not exist counts as full access. Only one that exists but cannot be both
    // read and entered is denied; a folder with mode 0600, for example, is readable but not
    // executable, so it is Denied.
    const QFileInfo dir(m_dataDir + (events ? QStringLiteral("/evolution/calendar") : QStringLiteral("/evolution/tasks")));
    if (dir.exists() && !(dir.isReadable() && dir.isExecutable()))
        return CalendarAccess::Denied;
    return CalendarAccess::FullAccess;
}

void LinuxPermissionBackend::requestCalendarAccess(bool events, std::function<void(bool)> done)
{
    const bool granted = calendarAccess(events) == CalendarAccess::FullAccess;
    // Deferred to the next event-loop turn, so done runs only after this call has returned.
    QTimer::singleShot(0, this, [done, granted] { done(granted); });
}

QGeoPositionInfoSource *LinuxPermissionBackend::positionSource()
{
    // The source is created only once. A failed creation is remembered, and later calls return
    // null without trying again.
    if (!m_positionTried) {
        m_positionTried = true;
        m_position = QGeoPositionInfoSource::createDefaultSource(this);
        if (m_position) {
            // Only an access error is passed on, as Denied; other errors emit nothing.
            connect(m_position, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error e) {
                if (e == QGeoPositionInfoSource::AccessError)
                    emit locationAccessChanged(LocationAccess::Denied);
            });
        }
    }
    return m_position;
}

platform::IPermissionBackend::LocationAccess LinuxPermissionBackend::locationAccess()
{
    QGeoPositionInfoSource *source = positionSource();
    if (!source)
        return LocationAccess::NotDetermined;
    // No error at all, or any error other than an access error, counts as authorized.
    if (source->error() == QGeoPositionInfoSource::AccessError)
        return LocationAccess::Denied;
    return LocationAccess::AuthorizedWhenInUse;
}

void LinuxPermissionBackend::requestLocationWhenInUse()
{
    // There is no dialog to show: answer with what the source says.
    const LocationAccess access = locationAccess();
    QTimer::singleShot(0, this, [this, access] { emit locationAccessChanged(access); });
}

namespace {

IPermissionBackend::CaptureAccess fromCamera(ICamera::Access access)
{
    switch (access) {
    case ICamera::Access::Granted: return IPermissionBackend::CaptureAccess::Authorized;
    case ICamera::Access::Refused: return IPermissionBackend::CaptureAccess::Denied;
    // NoDevice breaks out of the switch and ends as NotDetermined.
    case ICamera::Access::NoDevice: break;
    }
    return IPermissionBackend::CaptureAccess::NotDetermined;
}

} // namespace

platform::IPermissionBackend::CaptureAccess LinuxPermissionBackend::cameraAccess()
{
    // Listing the cameras can wait on the media server, so this answers from
    // the last count and never counts itself.
    const std::optional<int> listed = m_camera ? m_camera->knownCameraCount() : std::nullopt;
    if (listed)
        return fromCamera(HelperCamera::accessFrom(*listed, HelperCamera::deviceNodes(m_devDir)));
    // Without a count: video* entries directly under devDir, with QDir::System so that device
    // nodes are listed. One readable node gives Authorized; nodes that exist but are all
    // unreadable give Denied.
    const QFileInfoList devices = QDir(m_devDir).entryInfoList({QStringLiteral("video*")}, QDir::System | QDir::Files);
    if (devices.isEmpty())
        return CaptureAccess::NotDetermined;
    for (const QFileInfo &device : devices) {
        if (device.isReadable())
            return CaptureAccess::Authorized;
    }
    return CaptureAccess::Denied;
}

void LinuxPermissionBackend::requestCameraAccess(std::function<void(bool)> done)
{
    if (m_camera) {
        const QString devDir = m_devDir;
        // Each answer replaces m_cameraProblem: a failed listing, no camera, or an empty text when
        // a camera was found.
        m_camera->countCameras(this, [this, done, devDir](std::optional<int> listed) {
            const ICamera::Access access =
                listed ? HelperCamera::accessFrom(*listed, HelperCamera::deviceNodes(devDir)) : ICamera::Access::NoDevice;
            m_cameraProblem.clear();
            if (!listed)
                m_cameraProblem = QStringLiteral("Couldn't list the cameras");
            else if (access == ICamera::Access::NoDevice)
                m_cameraProblem = QStringLiteral("No camera found");
            // Only Granted is true; Refused and NoDevice both answer false.
            done(access == ICamera::Access::Granted);
        });
        return;
    }
    const bool granted = cameraAccess() == CaptureAccess::Authorized;
    QTimer::singleShot(0, this, [done, granted] { done(granted); });
}

QString LinuxPermissionBackend::cameraProblem() const
{
    // The camera's last count, made since or by the request, says it.
    const std::optional<int> listed = m_camera ? m_camera->knownCameraCount() : std::nullopt;
    // No count yet, or no camera set: the text left by the last request, which is empty if none
    // has run.
    if (!listed)
        return m_cameraProblem;
    return HelperCamera::accessFrom(*listed, HelperCamera::deviceNodes(m_devDir)) == ICamera::Access::NoDevice
        ? QStringLiteral("No camera found")
        : QString();
}

platform::IPermissionBackend::AutomationAnswer LinuxPermissionBackend::automationAnswer(const QString &, bool)
{
    return AutomationAnswer::Allowed;
}

bool LinuxPermissionBackend::openSettingsUrl(const QUrl &url)
{
    if (url.scheme() != QLatin1String("x-apple.systempreferences"))
        return QDesktopServices::openUrl(url);
    // The privacy panes have no Linux address; open the desktop's settings.
    static const char *const apps[] = {"gnome-control-center", "systemsettings", "xfce4-settings-manager",
                                       "cinnamon-settings", "mate-control-center", "lxqt-config"};
    // Programs are tried in list order. The first one found on PATH is started detached with no
    // arguments and its start result returned; false when none is installed.
    for (const char *app : apps) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(app));
        if (!path.isEmpty())
            return QProcess::startDetached(path, {});
    }
    return false;
}

} // namespace platform
