/*
 * Tracks whether the app holds each system permission by combining the platform backend's live
 * answers with a comma-separated record of past grants, kept in the user defaults under
 * GrantedKey. A static table gives each permission its raw name, want key, want default and
 * settings pane. isGranted reads the system status and records any grant through markGranted,
 * which writes the sorted record and posts PermissionsChanged. request sends each permission down
 * its own path: an immediate answer, a backend callback, timed polling, a worker thread or a
 * queued location waiter. These paths end in a finish step that posts the change notice and calls
 * the caller's callback, and that step does nothing once the center is gone.
 */
#include "store/permissioncenter.h"

#include "core/appnotifications.h"
#include "core/executor.h"
#include "core/userdefaults.h"

#include <QPointer>
#include <algorithm>

namespace {

// One table row. wantKey names the defaults key for whether the user wants the permission, and
// wantDefault is what that key reads as while it is unset.
struct PermissionInfo {
    AppPermission permission;
    const char *raw;
    const char *wantKey;
    bool wantDefault;
    const char *pane;
};

// Rows are looked up by int(permission), so their order must match AppPermission's values. all()
// also lists the permissions in this order.
const PermissionInfo kPermissions[] = {
    {AppPermission::accessibility, "accessibility", "wantAccessibility", false, "Privacy_Accessibility"},
    {AppPermission::calendar, "calendar", "wantCalendar", true, "Privacy_Calendars"},
    {AppPermission::location, "location", "wantLocation", true, "Privacy_LocationServices"},
    {AppPermission::camera, "camera", "wantCamera", true, "Privacy_Camera"},
    {AppPermission::reminders, "reminders", "wantReminders", true, "Privacy_Reminders"},
    {AppPermission::automation, "automation", "wantAutomation", true, "Privacy_Automation"},
    {AppPermission::bluetooth, "bluetooth", "wantBluetooth", true, "Privacy_Bluetooth"},
};

using Backend = platform::IPermissionBackend;

// Only full access counts as granted. Write-only access is treated like a denial.
PermissionStatus fromCalendar(Backend::CalendarAccess a)
{
    switch (a) {
    case Backend::CalendarAccess::NotDetermined: return PermissionStatus::notDetermined;
    case Backend::CalendarAccess::Restricted:
    case Backend::CalendarAccess::Denied:
    case Backend::CalendarAccess::WriteOnly: return PermissionStatus::denied;
    case Backend::CalendarAccess::FullAccess: return PermissionStatus::granted;
    }
    return PermissionStatus::granted;
}

// Either authorized kind counts as granted. Any state not listed, NotDetermined included, reads as
// notDetermined.
PermissionStatus fromLocation(Backend::LocationAccess a)
{
    switch (a) {
    case Backend::LocationAccess::AuthorizedAlways:
    case Backend::LocationAccess::AuthorizedWhenInUse: return PermissionStatus::granted;
    case Backend::LocationAccess::Restricted:
    case Backend::LocationAccess::Denied: return PermissionStatus::denied;
    default: return PermissionStatus::notDetermined;
    }
}

} // namespace

PermissionCenter::PermissionCenter(platform::IPermissionBackend *backend, UserDefaults *defaults, Scheduler *scheduler,
                                   AppNotifications *notifications, Executor *executor, QObject *parent)
    : QObject(parent), m_backend(backend), m_defaults(defaults), m_scheduler(scheduler),
      m_executor(executor ? executor : &ThreadPoolExecutor::shared()), m_notifications(notifications)
{
    // Answers every queued location request once the user has decided. A NotDetermined notice is
    // ignored, so the waiters stay queued. The list is swapped out before the calls, so a waiter
    // that queues a new request lands in a fresh list rather than the one being walked.
    connect(m_backend, &platform::IPermissionBackend::locationAccessChanged, this, [this](Backend::LocationAccess access) {
        if (access == Backend::LocationAccess::NotDetermined)
            return;
        const auto waiters = std::exchange(m_locationWaiters, {});
        for (const auto &waiter : waiters)
            waiter(access);
    });
}

// Built once from the table, on the first call.
const QList<AppPermission> &PermissionCenter::all()
{
    static const QList<AppPermission> list = [] {
        QList<AppPermission> l;
        for (const auto &p : kPermissions)
            l << p.permission;
        return l;
    }();
    return list;
}

// These index the table by the permission's value, so p must be one of its rows.
QString PermissionCenter::rawValue(AppPermission p) { return QString::fromLatin1(kPermissions[int(p)].raw); }
QString PermissionCenter::wantKeyName(AppPermission p) { return QString::fromLatin1(kPermissions[int(p)].wantKey); }
bool PermissionCenter::wantKeyDefault(AppPermission p) { return kPermissions[int(p)].wantDefault; }
QString PermissionCenter::settingsPane(AppPermission p) { return QString::fromLatin1(kPermissions[int(p)].pane); }

// Matches the raw name row by row. An unknown or empty string gives nullopt, which the string
// overloads below read as not determined, not wanted or no request.
std::optional<AppPermission> PermissionCenter::fromRawValue(const QString &raw)
{
    for (const auto &p : kPermissions) {
        if (raw == QLatin1String(p.raw))
            return p.permission;
    }
    return std::nullopt;
}

const QStringList &PermissionCenter::automationTargets()
{
    static const QStringList targets{QStringLiteral("com.spotify.client"), QStringLiteral("com.apple.Music")};
    return targets;
}

// Granted as soon as any target answers Allowed, queried with false here, unlike the asking call
// in requestAutomation. Denied only when every target answered NotPermitted. For example, one
// NotPermitted and one other answer gives notDetermined.
PermissionStatus PermissionCenter::automationStatus()
{
    bool allNotPermitted = true;
    for (const QString &target : automationTargets()) {
        const Backend::AutomationAnswer answer = m_backend->automationAnswer(target, false);
        if (answer == Backend::AutomationAnswer::Allowed)
            return PermissionStatus::granted;
        if (answer != Backend::AutomationAnswer::NotPermitted)
            allNotPermitted = false;
    }
    return allNotPermitted ? PermissionStatus::denied : PermissionStatus::notDetermined;
}

// Bluetooth always reads as granted. Accessibility never reads as denied: untrusted reads as
// notDetermined. Calendar and reminders share one query, and its flag picks events (true) or
// reminders (false).
PermissionStatus PermissionCenter::systemStatus(AppPermission p)
{
    switch (p) {
    case AppPermission::accessibility:
        return (m_backend->accessibilityTrusted(false) || m_backend->accessibilityTrusted(false))
                   ? PermissionStatus::granted
                   : PermissionStatus::notDetermined;
    case AppPermission::calendar: return fromCalendar(m_backend->calendarAccess(true));
    case AppPermission::reminders: return fromCalendar(m_backend->calendarAccess(false));
    case AppPermission::location: return fromLocation(m_backend->locationAccess());
    case AppPermission::camera:
        switch (m_backend->cameraAccess()) {
        case Backend::CaptureAccess::Authorized: return PermissionStatus::granted;
        case Backend::CaptureAccess::Restricted:
        case Backend::CaptureAccess::Denied: return PermissionStatus::denied;
        default: return PermissionStatus::notDetermined;
        }
    case AppPermission::automation: return automationStatus();
    case AppPermission::bluetooth: return PermissionStatus::granted;
    }
    return PermissionStatus::notDetermined;
}

// Empty pieces are dropped, so an unset or empty value gives an empty set. Names are not checked
// against the table.
QSet<QString> PermissionCenter::storedGrantedSet() const
{
    QSet<QString> set;
    const QStringList pieces = m_defaults->stringValue(GrantedKey).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &piece : pieces)
        set.insert(piece);
    return set;
}

// Traced cases: system granted records the grant and returns granted. Recorded before and system
// denied returns denied. Recorded and system notDetermined returns granted. Not recorded returns
// the system status as it is. Reading a status can therefore write the defaults and post a notice.
PermissionStatus PermissionCenter::isGranted(AppPermission p)
{
    const bool recorded = m_grantedSinceLaunch.contains(p) || storedGrantedSet().contains(rawValue(p));
    const PermissionStatus system = systemStatus(p);
    if (system == PermissionStatus::granted) {
        markGranted(p);
        return PermissionStatus::granted;
    }
    if (recorded)
        return system == PermissionStatus::denied ? PermissionStatus::denied : PermissionStatus::granted;
    return system;
}

// The in-memory set grows on every call. The defaults are written and the notice posted only when
// the raw name is new, so a repeated grant sends no notice. Sorting keeps the stored text the same
// for a given set whatever the hash order, e.g. "calendar,camera".
void PermissionCenter::markGranted(AppPermission p)
{
    m_grantedSinceLaunch.insert(p);
    QSet<QString> set = storedGrantedSet();
    if (set.contains(rawValue(p)))
        return;
    set.insert(rawValue(p));
    QStringList sorted(set.begin(), set.end());
    std::sort(sorted.begin(), sorted.end());
    m_defaults->setString(GrantedKey, sorted.join(QLatin1Char(',')));
    postChanged();
}

void PermissionCenter::postChanged()
{
    m_notifications->post(AppNotifications::PermissionsChanged);
}

// Unlike markGranted, this posts the notice even when nothing new was recorded.
void PermissionCenter::refreshFromSystem()
{
    for (AppPermission p : all()) {
        if (systemStatus(p) == PermissionStatus::granted)
            markGranted(p);
    }
    postChanged();
}

// The m_monitoring flag makes this run once, so the calendar-store connection is never made twice,
// which would refresh twice per change.
void PermissionCenter::startMonitoring()
{
    if (m_monitoring)
        return;
    m_monitoring = true;
    connect(m_backend, &platform::IPermissionBackend::calendarStoreChanged, this, &PermissionCenter::refreshFromSystem,
            Qt::QueuedConnection);
    for (AppPermission p : all()) {
        if (systemStatus(p) == PermissionStatus::granted)
            markGranted(p);
    }
}

// Monitoring starts on the first request, so calendar-store changes are followed from then on.
void PermissionCenter::request(AppPermission p, std::function<void()> done)
{
    startMonitoring();
    // Callbacks that arrive after the center is deleted see a null self and do nothing.
    QPointer<PermissionCenter> self(this);
    auto finish = [self, done]() {
        if (!self)
            return;
        self->postChanged();
        if (done)
            done();
    };
    switch (p) {
    case AppPermission::accessibility:
        requestAccessibility(finish);
        return;
    case AppPermission::calendar:
    case AppPermission::reminders: {
        const bool events = p == AppPermission::calendar;
        // Already granted: no system prompt, recorded and finished at once.
        if (fromCalendar(m_backend->calendarAccess(events)) == PermissionStatus::granted) {
            markGranted(p);
            finish();
            return;
        }
        m_backend->requestCalendarAccess(events, [self, p, events, finish](bool granted) {
            if (!self)
                return;
            // A false answer is checked again against the current access before being taken as no
            // grant.
            if (granted || fromCalendar(self->m_backend->calendarAccess(events)) == PermissionStatus::granted)
                self->markGranted(p);
            finish();
        });
        return;
    }
    case AppPermission::location:
        requestWhenInUse([self, finish](Backend::LocationAccess access) {
            if (self && fromLocation(access) == PermissionStatus::granted)
                self->markGranted(AppPermission::location);
            finish();
        });
        return;
    case AppPermission::camera:
        m_backend->requestCameraAccess([self, finish](bool granted) {
            if (self && granted)
                self->markGranted(AppPermission::camera);
            finish();
        });
        return;
    case AppPermission::automation:
        requestAutomation(finish);
        return;
    // Bluetooth has no prompt and is recorded as granted straight away.
    case AppPermission::bluetooth:
        markGranted(p);
        finish();
        return;
    }
}

QString PermissionCenter::problem(AppPermission p) const
{
    return p == AppPermission::camera ? m_backend->cameraProblem() : QString();
}

void PermissionCenter::requestAccessibility(std::function<void()> finish)
{
    if (m_backend->accessibilityTrusted(false)) {
        markGranted(AppPermission::accessibility);
        finish();
        return;
    }
    m_backend->accessibilityTrusted(true); // lets the system show its dialog
    openSystemSettings(AppPermission::accessibility);
    // Eight checks 350 ms apart: the finish step runs about 2.8 s after this call if trust never
    // arrives.
    pollAccessibility(8, std::move(finish));
}

void PermissionCenter::pollAccessibility(int testsLeft, std::function<void()> finish)
{
    if (m_backend->accessibilityTrusted(false)) {
        markGranted(AppPermission::accessibility);
        finish();
        return;
    }
    // Each round replaces the stored handle with the new pending check.
    m_accessibilityPoll = m_scheduler->after(350, [this, testsLeft, finish]() {
        if (testsLeft <= 1)
            finish(); // gave up; the next status read will record a late grant
        else
            pollAccessibility(testsLeft - 1, finish);
    });
}

void PermissionCenter::requestAutomation(std::function<void()> finish)
{
    // Asking may block while the system shows its dialog: do it off the main thread.
    QPointer<PermissionCenter> self(this);
    // The backend is copied into the task so the worker thread never reads this object. The result
    // is handled back on the backend object's thread, where self is checked.
    platform::IPermissionBackend *backend = m_backend;
    m_executor->run([self, backend, finish]() {
        // Passing true asks each target in turn.
        for (const QString &target : automationTargets())
            backend->automationAnswer(target, true);
        QMetaObject::invokeMethod(
            backend,
            [self, finish]() {
                if (!self)
                    return;
                if (self->automationStatus() == PermissionStatus::granted)
                    self->markGranted(AppPermission::automation);
                finish();
            },
            Qt::QueuedConnection);
    });
}

// An already decided state answers synchronously. Otherwise the waiter is queued until the
// constructor's handler sees a decision. Each pending call asks the backend again, and all waiters
// share one answer.
void PermissionCenter::requestWhenInUse(std::function<void(platform::IPermissionBackend::LocationAccess)> done)
{
    const Backend::LocationAccess current = m_backend->locationAccess();
    if (current != Backend::LocationAccess::NotDetermined) {
        done(current);
        return;
    }
    m_locationWaiters << std::move(done);
    m_backend->requestLocationWhenInUse();
}

void PermissionCenter::openSystemSettings(AppPermission p)
{
    const QString pane = settingsPane(p);
    // The first settings address is tried, and the second form is used when it is invalid or the
    // backend could not open it.
    const QUrl primary(QStringLiteral("x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?") + pane);
    if (primary.isValid() && m_backend->openSettingsUrl(primary))
        return;
    m_backend->openSettingsUrl(QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?") + pane));
}

bool PermissionCenter::wantKey(AppPermission p) const
{
    // An unset key reads as the table's default: false for accessibility, true for the rest.
    return m_defaults->boolValue(wantKeyName(p), wantKeyDefault(p));
}

int PermissionCenter::status(const QString &raw)
{
    const auto p = fromRawValue(raw);
    // Returns the status as an int. An unknown name gives notDetermined. A known one goes through
    // isGranted and so may record a grant.
    return p ? int(isGranted(*p)) : int(PermissionStatus::notDetermined);
}

bool PermissionCenter::wants(const QString &raw) const
{
    const auto p = fromRawValue(raw);
    return p ? wantKey(*p) : false;
}

void PermissionCenter::request(const QString &raw)
{
    // An unknown name is ignored, and no callback is passed.
    if (const auto p = fromRawValue(raw))
        request(*p);
}
