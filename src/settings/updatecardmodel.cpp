/*
 * Turns the update service's status and newest manifest into what the update card shows: a status
 * line, a main-button title, whether that button works, whether "Later" shows and a progress
 * fraction. make() maps each status kind to such a state. The model calls it on construction and
 * again whenever the service reports a new status or manifest, and emits stateChanged() only when
 * the result differs. Button presses go back to the service. Without a service the card keeps the
 * idle state for the default host.
 */
#include "settings/updatecardmodel.h"

#include "update/updateservice.h"

#include <cmath>

// Each case sets only the fields it changes on a default-built state, so a field not named in a
// case keeps that default.
UpdateCardState UpdateCardState::make(const UpdateStatus &status, const std::optional<UpdateManifest> &latest,
                                      const QString &host)
{
    // With no manifest both are empty, so the available case reads "Pavlet  is ready to download."
    // and its button falls back to plain "Download".
    const QString version = latest ? latest->version : QString();
    const QString notes = latest ? latest->notes : QString();
    UpdateCardState s;
    switch (status.kind) {
    case UpdateStatus::Kind::idle:
        s.statusLine = QStringLiteral("Check ") + host
            + QStringLiteral(" for a newer Pavlet. If one is up, the notch will also offer it after launch.");
        s.primaryTitle = QStringLiteral("Check for Updates");
        break;
    case UpdateStatus::Kind::checking:
        s.statusLine = QStringLiteral("Asking ") + host + QStringLiteral("\u2026");
        s.primaryTitle = QStringLiteral("Checking\u2026");
        s.mainEnabled = false;
        break;
    case UpdateStatus::Kind::upToDate:
        s.statusLine = QStringLiteral("You're on the latest Pavlet.");
        s.primaryTitle = QStringLiteral("Check again");
        break;
    case UpdateStatus::Kind::available:
        s.statusLine = notes.isEmpty() ? QStringLiteral("Pavlet ") + version + QStringLiteral(" is ready to download.")
                                       : QStringLiteral("Pavlet ") + version + QStringLiteral(" is ready. ") + notes;
        s.primaryTitle = latest ? QStringLiteral("Download ") + version : QStringLiteral("Download");
        s.laterVisible = true;
        break;
    case UpdateStatus::Kind::downloading: {
        const double fraction = status.shownFraction();
        // The percentage is truncated, not rounded: a fraction of 0.999 gives 99.9, shown as 99%,
        // so 100% appears only once the fraction reaches 1.
        s.statusLine = QStringLiteral("Downloading\u2026 %1%").arg(int(std::trunc(fraction * 100)));
        s.primaryTitle = QStringLiteral("Downloading\u2026");
        s.laterVisible = true;
        s.mainEnabled = false;
        s.showsProgress = true;
        s.fraction = fraction;
        break;
    }
    case UpdateStatus::Kind::ready:
        // A message from the service takes the place of the fixed instructions; only an empty one
        // leaves them.
        s.statusLine = !status.message.isEmpty()
            ? status.message
            : QStringLiteral("The disk image is in Downloads. Open it, drag Pavlet to Applications, then "
                             "reopen from there.");
        s.primaryTitle = QStringLiteral("Open disk image");
        s.laterVisible = true;
        break;
    case UpdateStatus::Kind::failed:
        s.statusLine = status.message;
        s.primaryTitle = QStringLiteral("Try again");
        break;
    }
    return s;
}

UpdateCardModel::UpdateCardModel(UpdateService *updater, QObject *parent)
    : QObject(parent), m_updater(updater)
{
    if (m_updater) {
        connect(m_updater, &UpdateService::statusChanged, this, &UpdateCardModel::refresh);
        connect(m_updater, &UpdateService::latestChanged, this, &UpdateCardModel::refresh);
    }
    refresh();
}

QString UpdateCardModel::versionText() const
{
    return QStringLiteral("v") + (m_updater ? m_updater->currentVersion() : UpdateService::FallbackVersion);
}

void UpdateCardModel::refresh()
{
    // A missing service still yields a full state, the idle one naming the default host, so the
    // card never shows empty texts.
    const UpdateCardState next = m_updater
        ? UpdateCardState::make(m_updater->status(), m_updater->latest(), m_updater->host())
        : UpdateCardState::make(UpdateStatus::idle(), std::nullopt, UpdateService::UpdateHost);
    // Repeated service signals that produce the same state send no stateChanged(), so the card is
    // not redrawn for nothing.
    if (next == m_state)
        return;
    m_state = next;
    emit stateChanged();
}

void UpdateCardModel::runMain()
{
    // A press while checking or downloading does nothing, even if the view still delivers it.
    if (m_updater && m_state.mainEnabled)
        m_updater->downloadOrOpen();
}

void UpdateCardModel::later()
{
    if (m_updater)
        m_updater->dismiss();
}

QString UpdateCardModel::footerText(const QString &applicationVersion)
{
    // An empty application version reads as "Version 0.1".
    return QStringLiteral("Version ") + (applicationVersion.isEmpty() ? QStringLiteral("0.1") : applicationVersion);
}
