// The island's state machine: hover, clicks, the panels and game mode.
#include "island/notchviewmodel.h"

#include "canvas/canvascredentials.h"
#include "core/appnotifications.h"
#include "core/clock.h"
#include "core/userdefaults.h"
#include "media/mirrorcamera.h"
#include "media/voicememoengine.h"
#include "services/systemactions.h"
#include "store/appsettings.h"
#include "tools/pocketstore.h"
#include "update/updateservice.h"

#include <QPointer>

// Going from collapsed to any other state reads the load and network at once, because tick skips
// them while collapsed. Before the first tick, or while the tick task is not active, they wait for
// the loop.
void NotchViewModel::setState(NotchState state)
{
    const bool opening = m_state == NotchState::collapsed && state != NotchState::collapsed;
    assign(m_state, state, &NotchViewModel::stateChanged);
    // What the collapsed island does not read is read as it opens, once
    // the loop has made its first pass.
    if (opening && m_ticked && m_tickTask.isActive())
        readSystemAndNetwork();
}

// Every entry first cancels a pending hover task, including a pending close. Entry acts only from
// collapsed or hud and never while the island is being edited. After HoverOpenDelayMs, if the
// island is still closed, it opens Home or only hover, as expandOnHover says.
void NotchViewModel::pointerEntered()
{
    m_hoverTask.cancel();
    if (m_isEditingIsland || !(m_state == NotchState::collapsed || m_state == NotchState::hud))
        return;
    // With game mode on, entering only sets the hover flag, which widens the side content.
    if (moduleShown(HomeModule::gameMode) && m_gameModeOn) {
        // Locked: the island only widens.
        setGameModeHover(true);
        return;
    }
    m_hoverKind = PendingHover::entry;
    m_hoverTask = m_scheduler->after(HoverOpenDelayMs, [this] {
        if (m_state != NotchState::collapsed && m_state != NotchState::hud)
            return;
        if (m_settings->expandOnHover())
            openHome();
        else
            setState(NotchState::hover);
    });
}

// Exit is ignored while the island is being edited or held open. Only hover, home and mirror
// close, and not while modules are being edited. Hover waits HoverCloseDelayMs and panels wait
// PanelCloseDelayMs; the task checks the pointer again before it collapses.
void NotchViewModel::pointerExited()
{
    m_hoverTask.cancel();
    if (m_isEditingIsland || isHeldOpen())
        return;
    setGameModeHover(false);
    const bool closes = m_state == NotchState::hover || m_state == NotchState::home || m_state == NotchState::mirror;
    if (!closes || m_isEditingModules)
        return;
    const int delay = m_state == NotchState::hover ? HoverCloseDelayMs : PanelCloseDelayMs;
    m_hoverKind = PendingHover::exit;
    m_hoverTask = m_scheduler->after(delay, [this] {
        if (m_state != NotchState::collapsed && !isPointerInside())
            collapse();
    });
}

// Returns a token with no object whose deleter does the work. Each call adds one hold. When the
// last token is released with the island open and the pointer outside, the exit that was ignored
// meanwhile runs now. A token released after the model is gone does nothing.
std::shared_ptr<void> NotchViewModel::holdOpen()
{
    ++m_holds;
    QPointer<NotchViewModel> self(this);
    return std::shared_ptr<void>(nullptr, [self](void *) {
        if (!self || --self->m_holds > 0)
            return;
        if (self->m_state != NotchState::collapsed && !self->isPointerInside())
            self->pointerExited();
    });
}

// Only a pending close is cancelled; a pending open keeps running.
void NotchViewModel::cancelPendingExit()
{
    if (pendingHover() == PendingHover::exit)
        m_hoverTask.cancel();
}

// With game mode on, a click on a collapsed or hovered island only shows the toast. A click on the
// HUD clears it. Clicks are counted until the window task runs: a count of two or more opens
// Canvas if its module is shown, and anything else opens Home. The count then resets to zero.
void NotchViewModel::islandClicked()
{
    if (m_isEditingIsland)
        return;
    m_hoverTask.cancel();
    if (moduleShown(HomeModule::gameMode) && m_gameModeOn
        && (m_state == NotchState::collapsed || m_state == NotchState::hover)) {
        showGameModeToast();
        return;
    }
    if (m_state == NotchState::hud) {
        setHud(std::nullopt);
        m_hudTask.cancel();
    }
    ++m_pendingClicks;
    m_clickTask = m_scheduler->after(ClickWindowMs, [this] {
        if (m_pendingClicks >= 2 && moduleShown(HomeModule::canvas))
            openCanvas();
        else
            openHome();
        m_pendingClicks = 0;
    });
}

// Outside island editing, a waiting update prompt is shown in place of Home.
void NotchViewModel::openHome()
{
    m_hoverTask.cancel();
    if (!m_isEditingIsland && updateWantsPrompt())
        showUpdate();
    else
        setState(NotchState::home);
}

// Cancels every pending hover, click, pulse and HUD task before the state changes, so none of them
// acts on the closed island. Closing from the update prompt dismisses the prompt. Closing from
// anywhere else checks it again through updatePromptChanged.
void NotchViewModel::collapse()
{
    const NotchState was = m_state;
    m_hoverTask.cancel();
    m_clickTask.cancel();
    m_ambientTask.cancel();
    m_hudTask.cancel();
    m_pendingClicks = 0;
    if (was == NotchState::update)
        m_updater->dismiss();
    setState(NotchState::collapsed);
    // Camera, voice and games are stopped after the state is set, and the pulses are cleared last.
    setEditingModules(false);
    m_camera->stop();
    // Nothing records or plays on behind a closed island.
    m_voice->endTakeAndPlayback();
    stopAllGames();
    setActiveGame(PavletGame::hub);
    setHud(std::nullopt);
    setAmbient(std::nullopt);
    if (was != NotchState::update)
        updatePromptChanged();
}

void NotchViewModel::showUpdate()
{
    beginPanelSwitch();
    stopAllGames();
    setActiveGame(PavletGame::hub);
    setState(NotchState::update);
}

void NotchViewModel::dismissUpdate()
{
    m_updater->dismiss();
    setState(NotchState::collapsed);
}

void NotchViewModel::updatePromptChanged()
{
    // The prompt shows only when Island::atMostHome holds for the current state.
    if (updateWantsPrompt() && Island::atMostHome(m_state))
        showUpdate();
}

// The first step of every panel change: a pending hover task ends, the camera stops and module
// editing ends.
void NotchViewModel::beginPanelSwitch()
{
    m_hoverTask.cancel();
    m_camera->stop();
    setEditingModules(false);
}

// Returns true only when the panel was newly entered, so callers run their one-time work once.
// Choosing the panel that is already open goes back to Home and returns false, as does a hidden
// module.
bool NotchViewModel::enterPanel(NotchState state, HomeModule module)
{
    if (!moduleShown(module))
        return false;
    beginPanelSwitch();
    if (m_state == state) {
        openHome();
        return false;
    }
    setState(state);
    return true;
}

void NotchViewModel::openCanvas()
{
    if (enterPanel(NotchState::canvas, HomeModule::canvas)) {
        // A keyring that gave no token before is asked again.
        if (m_env.credentials)
            m_env.credentials->askAgain();
        refreshCanvas();
    }
}

void NotchViewModel::openGames()
{
    if (!moduleShown(HomeModule::games))
        return;
    beginPanelSwitch();
    if (m_state == NotchState::games) {
        // From a game page back to the hub; the game keeps its state.
        if (m_activeGame == PavletGame::hub)
            openHome();
        else
            setActiveGame(PavletGame::hub);
        return;
    }
    // Coming from another state always starts at the hub.
    setActiveGame(PavletGame::hub);
    setState(NotchState::games);
}

void NotchViewModel::openCalculator()
{
    enterPanel(NotchState::calculator, HomeModule::calculator);
}

// The chrome icon toggles with Home; drops and clipboard holds go through openPocket, which never
// toggles.
void NotchViewModel::openPocketPanel()
{
    if (!moduleShown(HomeModule::pocket))
        return;
    if (m_state == NotchState::pocket)
        openHome();
    else
        openPocket();
}

void NotchViewModel::openPocket()
{
    if (!moduleShown(HomeModule::pocket))
        return;
    beginPanelSwitch();
    setState(NotchState::pocket);
}

void NotchViewModel::openVoice()
{
    if (enterPanel(NotchState::voice, HomeModule::voice))
        m_voice->reload();
}

void NotchViewModel::openTranslator()
{
    enterPanel(NotchState::translator, HomeModule::translator);
}

// An empty or whitespace-only list is refused before the drop highlight changes. Otherwise the
// pocket opens whether or not every item was held, and the result says whether all of them were.
bool NotchViewModel::addDroppedListToPocket(const QByteArray &list)
{
    if (!moduleShown(HomeModule::pocket) || list.trimmed().isEmpty())
        return false;
    setFileDropTargeted(false);
    const bool allHeld = m_pocket->ingestList(list);
    openPocket();
    return allHeld;
}

void NotchViewModel::refuseDroppedListInPocket()
{
    if (!moduleShown(HomeModule::pocket))
        return;
    setFileDropTargeted(false);
    m_pocket->refuseLongList();
    openPocket();
}

void NotchViewModel::holdClipboardInPocket()
{
    if (moduleShown(HomeModule::pocket) && m_pocket->holdClipboard())
        openPocket();
}

void NotchViewModel::pocketDragTargeted(bool entered)
{
    // Leaving clears the highlight even when the pocket is hidden; entering opens the pocket under
    // the drag.
    if (!entered) {
        setFileDropTargeted(false);
        return;
    }
    if (!moduleShown(HomeModule::pocket))
        return;
    setFileDropTargeted(true);
    openPocket();
}

// The checks run in order: a camera already starting or a pending request, a running camera
// (stopped as a toggle), the wantCamera preference, the permission, and only then a start.
void NotchViewModel::openMirror(bool asked)
{
    // Choosing Mirror again while the camera starts is the same wish, and
    // hears that it still starts.
    if (m_camera->isStarting() || m_mirrorAsking) {
        showAmbient(mirrorStartingPulse());
        return;
    }
    if (m_camera->isRunning()) {
        m_camera->stop();
        if (m_state == NotchState::mirror)
            openHome();
        return;
    }
    if (!want(QStringLiteral("wantCamera"), true)) {
        showAmbient({AmbientKind::mirror, QStringLiteral("Camera is off"),
                     QStringLiteral("Turn it on in Settings → Permissions")});
        return;
    }
    // Switched on but not granted: the page's card then offers Grant, or
    // Open System Settings once the system refused; with no camera at all,
    // neither helps, and the card's own words say so.
    if (const PermissionStatus status = m_permissions->isGranted(AppPermission::camera);
        status != PermissionStatus::granted) {
        // Not yet asked: asking is what the page's Grant does, and it
        // finds out whether there is a camera at all, so the words below
        // say what is true now, not what the last count found.
        if (status == PermissionStatus::notDetermined && !asked) {
            m_mirrorAsking = true;
            showAmbient(mirrorStartingPulse());
            QPointer<NotchViewModel> self(this);
            m_permissions->request(AppPermission::camera, [self] {
                if (!self)
                    return;
                self->m_mirrorAsking = false;
                // With asked set, a status that is still undetermined goes on to the messages
                // below instead of asking again in a loop.
                self->openMirror(true);
            });
            return;
        }
        if (const QString problem = m_permissions->problem(AppPermission::camera); !problem.isEmpty()) {
            showAmbient({AmbientKind::mirror, problem, QStringLiteral("Check that a camera is connected")});
            return;
        }
        showAmbient({AmbientKind::mirror, QStringLiteral("Camera is off"),
                     status == PermissionStatus::denied ? QStringLiteral("Allow it in Settings → Permissions")
                                                        : QStringLiteral("Grant it in Settings → Permissions")});
        return;
    }
    // The panel opens when the camera runs (mirrorStarted) or the reason
    // shows (mirrorGaveUp); the island goes on meanwhile, saying it starts.
    m_camera->start();
    // A camera that starts at once skips the pulse, since mirrorStarted or mirrorGaveUp then
    // handles it.
    if (m_camera->isStarting())
        showAmbient(mirrorStartingPulse());
}

AmbientPulse NotchViewModel::mirrorStartingPulse()
{
    return {AmbientKind::mirror, QStringLiteral("Mirror"), QStringLiteral("Starting camera…")};
}

void NotchViewModel::mirrorStarted()
{
    // The starting pulse is removed only if it is still showing, and its task is cancelled so that
    // it cannot show itself again.
    if (m_ambient == mirrorStartingPulse()) {
        m_ambientTask.cancel();
        setAmbient(std::nullopt);
    }
    setState(NotchState::mirror);
}

void NotchViewModel::mirrorGaveUp()
{
    // Leaving the mirror panel before the pulse means the pulse shows on Home rather than on the
    // panel.
    if (m_state == NotchState::mirror)
        openHome();
    if (m_camera->denied())
        showAmbient({AmbientKind::mirror, QStringLiteral("Camera needs permission"),
                     QStringLiteral("Settings → Privacy → Camera")});
    else
        showAmbient({AmbientKind::mirror, m_camera->status(), QStringLiteral("Check that a camera is connected")});
}

void NotchViewModel::openChromeIcon(ChromeIcon icon)
{
    switch (icon) {
    case ChromeIcon::canvas: openCanvas(); break;
    case ChromeIcon::mirror:
        m_hoverTask.cancel();
        openMirror();
        break;
    case ChromeIcon::findMy:
        m_hoverTask.cancel();
    {
        // The island collapses whether or not the launch worked. A failure then shows a rest
        // pulse, which raises the island to hover.
        const bool opened = openFindMy(m_env.platform.appLauncher);
        collapse();
        if (!opened)
            showAmbient({AmbientKind::rest, QStringLiteral("Find My"), QStringLiteral("Not on Linux")});
    }
        break;
    case ChromeIcon::games: openGames(); break;
    case ChromeIcon::calculator: openCalculator(); break;
    case ChromeIcon::pocket: openPocketPanel(); break;
    // These icons have no panel of their own here and open Home.
    case ChromeIcon::youtube:
    case ChromeIcon::spotify:
    case ChromeIcon::compress:
    case ChromeIcon::micCheck: openHome(); break;
    case ChromeIcon::voice: openVoice(); break;
    case ChromeIcon::translator: openTranslator(); break;
    case ChromeIcon::gameMode: toggleGameMode(); break;
    }
}

void NotchViewModel::openChromeIcon(const QString &id)
{
    // Ids that fromId does not know are ignored.
    if (const auto icon = ChromeIcons::fromId(id))
        openChromeIcon(*icon);
}

void NotchViewModel::openSettings(const QString &page)
{
    m_hoverTask.cancel();
    // Settings open before the island collapses.
    m_env.notifications->openSettings(page);
    collapse();
}

void NotchViewModel::leaveForHomeWhenHidden(NotchState state, HomeModule module)
{
    if (m_state == state && !moduleShown(module))
        openHome();
}

void NotchViewModel::leaveHiddenPanels()
{
    // Games are stopped and reset to the hub before Home, so none runs on behind a hidden module.
    // Every other panel whose module is hidden falls back to Home.
    if (m_state == NotchState::games && !moduleShown(HomeModule::games)) {
        stopAllGames();
        setActiveGame(PavletGame::hub);
        openHome();
    }
    leaveForHomeWhenHidden(NotchState::calculator, HomeModule::calculator);
    leaveForHomeWhenHidden(NotchState::pocket, HomeModule::pocket);
    leaveForHomeWhenHidden(NotchState::voice, HomeModule::voice);
    leaveForHomeWhenHidden(NotchState::translator, HomeModule::translator);
    leaveForHomeWhenHidden(NotchState::canvas, HomeModule::canvas);
}

bool NotchViewModel::gameModeHotkeyPressed()
{
    // Returns true whenever game mode owns the hotkey. A press less than HotkeyDebounceMs after
    // the last toggle is swallowed but still reported as handled; the time moves only on a real
    // toggle.
    if (!moduleShown(HomeModule::gameMode))
        return false;
    const qint64 now = m_clock->monotonicMs();
    if (now - m_lastGameModeHotkeyMs < HotkeyDebounceMs)
        return true;
    m_lastGameModeHotkeyMs = now;
    toggleGameMode();
    return true;
}

void NotchViewModel::toggleGameMode()
{
    if (!moduleShown(HomeModule::gameMode))
        return;
    // Any open state collapses, and the toast then confirms the new setting.
    setGameModeOn(!m_gameModeOn);
    setGameModeHover(false);
    if (m_state != NotchState::collapsed)
        collapse();
    showGameModeToast();
}

void NotchViewModel::setGameModeOn(bool on)
{
    assign(m_gameModeOn, on, &NotchViewModel::gameModeOnChanged);
    // The value is written to defaults on every call, even when it is unchanged.
    m_defaults->setBool(GameModeKey, on);
}

void NotchViewModel::showGameModeToast()
{
    setGameModeToast(true);
    // The toast hides itself ToastMs later.
    m_gameModeToastTask = m_scheduler->after(ToastMs, [this] { setGameModeToast(false); });
}

bool NotchViewModel::updateWantsPrompt() const
{
    return m_updater->wantsPrompt();
}
