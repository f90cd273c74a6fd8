/*
 * Turns the update service's status and any offered manifest into the panel's texts and flags.
 * UpdateViews::texts turns the manifest-and-flag pair that QML holds back into an optional, then
 * hands it to UpdatePanelTexts::make with the service's version and host. make picks the title,
 * subtitle and button text by status kind, then adds the detail line.
 */
#include "update/updateviews.h"

#include "update/updateservice.h"

#include <algorithm>
#include <cmath>

UpdatePanelTexts UpdatePanelTexts::make(const UpdateStatus &status, const std::optional<UpdateManifest> &latest,
                                        const QString &currentVersion, const QString &host)
{
    using Kind = UpdateStatus::Kind;
    UpdatePanelTexts t;
    // A newer build is named only once a manifest offered one.
    const QString running = QStringLiteral("You're on v") + currentVersion;
    switch (status.kind) {
    // The percentage is rounded down, so a fraction of 0.4567 shows as "45%" while the bar gets
    // the exact fraction.
    case Kind::downloading: {
        const double fraction = status.shownFraction();
        t.title = QStringLiteral("Downloading Pavlet");
        t.subtitle = QString::number(qint64(std::floor(fraction * 100))) + QStringLiteral("%");
        t.primaryTitle = QStringLiteral("Downloading…");
        t.showsProgress = true;
        t.progress = fraction;
        break;
    }
    case Kind::ready:
        t.title = QStringLiteral("Disk image is ready");
        t.subtitle = status.message.isEmpty() ? QStringLiteral("Drag it to Applications, then open Pavlet") : status.message;
        t.primaryTitle = QStringLiteral("Open disk image");
        break;
    case Kind::failed:
        t.title = status.message;
        // The failure message becomes the title. When a manifest is held, as after a failed
        // download, the subtitle points to the host instead of the running version.
        t.subtitle = latest ? QStringLiteral("A newer Pavlet is on ") + host : running;
        t.primaryTitle = QStringLiteral("Try again");
        break;
    case Kind::available:
        t.title = latest ? QStringLiteral("Pavlet ") + latest->version + QStringLiteral(" is ready")
                         : QStringLiteral("A newer Pavlet is ready");
        t.subtitle = running;
        t.primaryTitle = QStringLiteral("Download");
        break;
    case Kind::idle:
        t.title = QStringLiteral("Pavlet update");
        t.subtitle = running;
        t.primaryTitle = QStringLiteral("Check for Updates");
        break;
    case Kind::checking:
        t.title = QStringLiteral("Pavlet update");
        t.subtitle = QStringLiteral("Asking ") + host + QStringLiteral("…");
        t.primaryTitle = QStringLiteral("Checking…");
        // Only the checking state turns the button off here; every other case keeps the default.
        t.primaryEnabled = false;
        break;
    case Kind::upToDate:
        t.title = QStringLiteral("Pavlet update");
        t.subtitle = QStringLiteral("You're on the latest Pavlet.");
        t.primaryTitle = QStringLiteral("Check again");
        break;
    }
    // The ready state's fixed instructions take the place of the release notes, even when a
    // manifest is held.
    if (status.kind == Kind::ready)
        t.detail = QStringLiteral(
            "The disk image is in Downloads. Open it, drag Pavlet to Applications, then reopen from there.");
    else if (latest)
        t.detail = latest->notes;
    return t;
}

UpdatePanelTexts UpdateViews::texts(UpdateService *service, const UpdateStatus &status,
                                    const UpdateManifest &latest, bool hasLatest) const
{
    if (!service)
        return {};
    // hasLatest decides whether a manifest exists, since the property gives an empty manifest when
    // none is held.
    return UpdatePanelTexts::make(status, hasLatest ? std::optional<UpdateManifest>(latest) : std::nullopt,
                                  service->currentVersion(), service->host());
}
