// What the closed island shows: the live activity, side content, the status
// pulses and the volume and brightness display, and what they follow.
#include "island/notchviewmodel.h"

#include "core/clock.h"
#include "media/mirrorcamera.h"
#include "services/systemhudmonitor.h"
#include "services/timerstore.h"
#include "store/appsettings.h"

namespace {
// An event this close to its start, or already begun, comes before the rest.
constexpr qint64 SoonMs = 1800 * 1000;
} // namespace

// Picks one activity by fixed priority: an ambient pulse, a running timer, playing music, an event
// under SoonMs (30 minutes) away or already begun, an overdue assignment, then paused track text,
// any event, any assignment, and else the clock. For example, with a paused track and an event two
// hours away the track shows; at 20 minutes away the event wins.
LiveActivity NotchViewModel::liveActivity() const
{
    if (m_ambient)
        return LiveActivity::time();
    if (m_timer->isRunning())
        return LiveActivity::timer(m_timer->display());
    if (m_nowPlaying.isPlaying)
        return LiveActivity::music(m_nowPlaying);
    if (m_nextEvent && m_nextEvent->start.toMSecsSinceEpoch() - m_clock->nowMs() < SoonMs)
        return LiveActivity::forEvent(*m_nextEvent);
    if (m_nextAssignment && m_nextAssignment->overdue)
        return LiveActivity::forAssignment(*m_nextAssignment);
    if (m_nowPlaying.hasText())
        return LiveActivity::music(m_nowPlaying);
    if (m_nextEvent)
        return LiveActivity::forEvent(*m_nextEvent);
    if (m_nextAssignment)
        return LiveActivity::forAssignment(*m_nextAssignment);
    return LiveActivity::time();
}

// While the island is being edited, only a non-idle edit preview or the smile setting counts.
// Otherwise any of these counts: the game mode toast, locked game mode under the pointer, a
// running timer, the smile, or music playing with the player module shown.
bool NotchViewModel::hasCollapsedSideContent() const
{
    if (m_isEditingIsland)
        return m_islandEditPreview != IslandEditPreview::idle || m_settings->showAmbientSmile();
    return m_gameModeToast || (moduleShown(HomeModule::gameMode) && m_gameModeOn && m_gameModeHover)
        || m_timer->isRunning() || m_settings->showAmbientSmile()
        || (m_nowPlaying.isPlaying && moduleShown(HomeModule::player));
}

bool NotchViewModel::isPreviewing(IslandEditPreview preview) const
{
    return m_isEditingIsland && m_islandEditPhase == IslandEditPhase::hang && m_islandEditPreview == preview;
}

AmbientKind NotchViewModel::showsAmbientOrCamera() const
{
    if (m_ambient)
        return m_ambient->kind;
    return m_camera->isRunning() ? AmbientKind::mirror : AmbientKind::rest;
}

// Wires each input to the cached recomputations that read it, so the derived properties change
// only through the update methods below. An input newly read by liveActivity,
// hasCollapsedSideContent, the previews or showsAmbientOrCamera needs a line here, or its property
// goes stale.
void NotchViewModel::followComputedInputs()
{
    auto follow = [this](auto *sender, auto signal, std::initializer_list<void (NotchViewModel::*)()> updates) {
        for (auto update : updates)
            connect(sender, signal, this, update);
    };
    const auto live = &NotchViewModel::updateLiveActivity;
    const auto side = &NotchViewModel::updateSideContent;
    const auto previews = &NotchViewModel::updatePreviews;
    const auto glow = &NotchViewModel::updateGlow;
    follow(this, &NotchViewModel::ambientChanged, {live, glow});
    follow(this, &NotchViewModel::nowPlayingChanged, {live, side});
    // How near the event is follows the clock too: the tick looks again.
    follow(this, &NotchViewModel::nextEventChanged, {live});
    follow(this, &NotchViewModel::nextAssignmentChanged, {live});
    // The timer's text changes every second, and the activity carries it.
    follow(m_timer, &TimerStore::remainingChanged, {live});
    follow(m_timer, &TimerStore::isRunningChanged, {live, side});
    follow(this, &NotchViewModel::isEditingIslandChanged, {side, previews});
    follow(this, &NotchViewModel::islandEditPreviewChanged, {side, previews});
    follow(this, &NotchViewModel::islandEditPhaseChanged, {previews});
    follow(this, &NotchViewModel::gameModeOnChanged, {side});
    follow(this, &NotchViewModel::gameModeHoverChanged, {side});
    follow(this, &NotchViewModel::gameModeToastChanged, {side});
    follow(m_settings, &AppSettings::showAmbientSmileChanged, {side});
    follow(m_settings, &AppSettings::disabledModulesChanged, {side});
    follow(m_camera, &MirrorCamera::isRunningChanged, {glow});
}

void NotchViewModel::updateLiveActivity()
{
    assign(m_lastLiveActivity, liveActivity(), &NotchViewModel::liveActivityChanged);
}

void NotchViewModel::updateSideContent()
{
    assign(m_lastSideContent, hasCollapsedSideContent(), &NotchViewModel::hasCollapsedSideContentChanged);
}

// The three preview flags share one signal, which is emitted only when at least one of them moved.
void NotchViewModel::updatePreviews()
{
    const bool player = isPreviewingPlayer(), timer = isPreviewingTimer(), ambient = isPreviewingAmbient();
    if (player == m_lastPreviewPlayer && timer == m_lastPreviewTimer && ambient == m_lastPreviewAmbient)
        return;
    m_lastPreviewPlayer = player;
    m_lastPreviewTimer = timer;
    m_lastPreviewAmbient = ambient;
    emit previewChanged();
}

void NotchViewModel::updateGlow()
{
    assign(m_lastGlow, showsAmbientOrCamera(), &NotchViewModel::showsAmbientOrCameraChanged);
}

void NotchViewModel::setAmbient(const std::optional<AmbientPulse> &pulse)
{
    assign(m_ambient, pulse, &NotchViewModel::ambientChanged);
}

void NotchViewModel::setHud(const std::optional<SystemHUDPulse> &pulse)
{
    assign(m_hud, pulse, &NotchViewModel::hudChanged);
}

// Each pulse replaces the one before it and restarts the dismissal task. A collapsed island is
// raised to hover, except for Bluetooth pulses, which also last BluetoothPulseMs instead of
// PulseMs. The task captures its own pulse so that, when it fires, it can tell whether that pulse
// is still the one showing.
void NotchViewModel::showAmbient(const AmbientPulse &pulse)
{
    setAmbient(pulse);
    m_ambientTask.cancel();
    const bool bluetooth = pulse.kind == AmbientKind::bluetooth;
    if (!bluetooth && m_state == NotchState::collapsed)
        setState(NotchState::hover);
    m_ambientTask = m_scheduler->after(bluetooth ? BluetoothPulseMs : PulseMs, [this, pulse] {
        // The camera's start is told for as long as it lasts.
        if (pulse == mirrorStartingPulse() && m_ambient == pulse && m_camera->isStarting()) {
            // Showing the pulse again restarts the full wait, so the starting message repeats for
            // as long as the camera is starting.
            showAmbient(pulse);
            return;
        }
        // Hover drops back to collapsed only when the pointer is outside; a pointer inside keeps
        // the island in hover.
        if (m_state == NotchState::hover && !isPointerInside())
            setState(NotchState::collapsed);
        // A newer pulse keeps its own time.
        if (m_ambient == pulse)
            setAmbient(std::nullopt);
    });
}

// The device list is read again before the pulse shows the device name.
void NotchViewModel::bluetoothConnected(const QString &name)
{
    setBluetoothDevices(m_bluetoothMonitor->devices());
    showAmbient({AmbientKind::bluetooth, name, QStringLiteral("Connected")});
}

void NotchViewModel::bluetoothDisconnected(const QString &name)
{
    setBluetoothDevices(m_bluetoothMonitor->devices());
    showAmbient({AmbientKind::bluetooth, name, QStringLiteral("Disconnected")});
}

// Equal readings return early, so each switch of the mode gives exactly one pulse.
void NotchViewModel::powerModeChanged(bool lowPower)
{
    if (lowPower == m_isLowPower)
        return;
    assign(m_isLowPower, lowPower, &NotchViewModel::isLowPowerChanged);
    if (lowPower)
        showAmbient({AmbientKind::lowPower, QStringLiteral("Low Power Mode on"),
                     QStringLiteral("Your computer is saving energy")});
    else
        showAmbient({AmbientKind::lowPower, QStringLiteral("Low Power Mode off"), QStringLiteral("Back to full power")});
}

// Ignored during the update prompt or with the HUD setting off. Each pulse cancels the last
// dismissal loop and sets a new deadline HudHoldMs ahead. Quick presses therefore keep the display
// up until HudHoldMs after the latest one.
void NotchViewModel::handleHUD(const SystemHUDPulse &pulse)
{
    if (m_state == NotchState::update || !m_settings->showSystemHUD())
        return;
    setHud(pulse);
    m_hudMonitor->killSystemOSD();
    if (Island::isClosed(m_state))
        setState(NotchState::hud);
    // The display stays up until a while after the latest pulse, keeping the
    // system's own display away meanwhile.
    const qint64 deadline = m_clock->monotonicMs() + HudHoldMs;
    m_hudTask.cancel();
    m_hudMonitor->killSystemOSD();
    // Runs every HudSuppressEveryMs. Each run before the deadline kills the system display again;
    // the first run after it ends the loop.
    m_hudTask = m_scheduler->every(HudSuppressEveryMs,
                                   [this, pulse, deadline] { hudDismissStep(pulse, deadline); });
}

// Clears the HUD only if it is still the pulse this loop was started for. The state falls back
// only from hud, so a panel opened in the meantime stays.
void NotchViewModel::hudDismissStep(const SystemHUDPulse &pulse, qint64 deadlineMs)
{
    if (m_clock->monotonicMs() < deadlineMs) {
        m_hudMonitor->killSystemOSD();
        return;
    }
    m_hudTask.cancel();
    if (m_hud == pulse)
        setHud(std::nullopt);
    if (m_state == NotchState::hud)
        setState(isPointerInside() ? NotchState::hover : NotchState::collapsed);
}

// Turning the setting off stops the monitor and also removes a display that is up at that moment.
void NotchViewModel::applyHUDSetting()
{
    if (m_settings->showSystemHUD()) {
        m_hudMonitor->start();
        return;
    }
    m_hudMonitor->stop();
    m_hudTask.cancel();
    setHud(std::nullopt);
    if (m_state == NotchState::hud)
        setState(NotchState::collapsed);
}
