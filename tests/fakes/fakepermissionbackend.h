/*
 * Fakes the system's permission answers and the login item: fields set by the test decide each
 * answer, counters record how often each query or request came, and a few methods emit the change
 * signals the system would send.
 */
#pragma once

#include "platform/loginitem.h"
#include "platform/permissionbackend.h"

#include <QHash>
#include <QList>
#include <QTimer>
#include <QUrl>

// Answers set by the test; requests are answered on the next turn of the
// event loop, or held until the test releases them.
class FakePermissionBackend final : public platform::IPermissionBackend {
    Q_OBJECT
public:
    bool accessibilityTrusted(bool prompt) override
    {
        if (prompt)
            ++accessibilityPrompts;
        ++accessibilityTests;
        // Trust turns on from the trustAfterTests-th call and then stays on; with 3, calls one and
        // two answer false and the third true.
        if (trustAfterTests > 0 && accessibilityTests >= trustAfterTests)
            trusted = true;
        return trusted;
    }
    CalendarAccess calendarAccess(bool events) override { return events ? calendar : reminders; }
    void requestCalendarAccess(bool events, std::function<void(bool)> done) override
    {
        // Only an events request moves calendar to FullAccess; reminders is never changed here.
        if (events && calendarRequestGrants)
            calendar = CalendarAccess::FullAccess;
        // The answer is taken now, so changing calendarRequestGrants before the event loop turns
        // does not change it.
        const bool granted = calendarRequestGrants;
        QTimer::singleShot(0, this, [done, granted] { done(granted); });
    }
    LocationAccess locationAccess() override
    {
        ++locationQueries;
        return location;
    }
    // Only counted; the test sends the answer with answerLocation.
    void requestLocationWhenInUse() override { ++locationRequests; }
    CaptureAccess cameraAccess() override { return camera; }
    void requestCameraAccess(std::function<void(bool)> done) override
    {
        // Reads camera without changing it, so cameraAccess stays as the test left it.
        const bool granted = camera == CaptureAccess::Authorized;
        QTimer::singleShot(0, this, [done, granted] { done(granted); });
    }
    QString cameraProblem() const override { return cameraWhy; }
    AutomationAnswer automationAnswer(const QString &bundleId, bool) override
    {
        // Any bundle the test left out answers TargetNotRunning.
        return automation.value(bundleId, AutomationAnswer::TargetNotRunning);
    }
    bool openSettingsUrl(const QUrl &url) override
    {
        // Recorded even when openSucceeds is false.
        openedUrls << url;
        return openSucceeds;
    }

    void answerLocation(LocationAccess access)
    {
        location = access;
        emit locationAccessChanged(access);
    }
    void announceCalendarChange() { emit calendarStoreChanged(); }

    bool trusted = false;
    int trustAfterTests = 0;
    int accessibilityTests = 0;
    int accessibilityPrompts = 0;
    CalendarAccess calendar = CalendarAccess::NotDetermined;
    CalendarAccess reminders = CalendarAccess::NotDetermined;
    bool calendarRequestGrants = false;
    LocationAccess location = LocationAccess::NotDetermined;
    int locationQueries = 0;
    int locationRequests = 0;
    CaptureAccess camera = CaptureAccess::NotDetermined;
    QString cameraWhy;
    QHash<QString, AutomationAnswer> automation;
    QList<QUrl> openedUrls;
    bool openSucceeds = true;
};

class FakeLoginItem final : public platform::ILoginItem {
public:
    Status status() const override { return current; }
    bool registerItem(QString *error) override
    {
        ++registers;
        // A set failWith makes the call fail, writes it to error and leaves the status as it was.
        if (!failWith.isEmpty()) {
            *error = failWith;
            return false;
        }
        current = Status::Enabled;
        return true;
    }
    bool unregisterItem(QString *error) override
    {
        ++unregisters;
        if (!failWith.isEmpty()) {
            *error = failWith;
            return false;
        }
        current = Status::NotRegistered;
        return true;
    }

    Status current = Status::NotRegistered;
    QString failWith;
    int registers = 0;
    int unregisters = 0;
};
