// The island's model: what it owns, its published values, start and stop.
#include "island/notchviewmodel.h"

#include "canvas/canvascredentials.h"
#include "canvas/canvasrefresh.h"
#include "canvas/canvasservice.h"
#include "core/appnotifications.h"
#include "core/clock.h"
#include "core/userdefaults.h"
#include "island/islandlook.h"
#include "media/artworkloader.h"
#include "media/mirrorcamera.h"
#include "media/nowplayingservice.h"
#include "media/voicememoengine.h"
#include "services/eyestrainguard.h"
#include "services/keepawake.h"
#include "services/powermodemonitor.h"
#include "services/systemhudmonitor.h"
#include "services/timerstore.h"
#include "store/appsettings.h"
#include "store/permissioncenter.h"
#include "tools/calculatorengine.h"
#include "tools/mediadownloadengine.h"
#include "tools/pocketstore.h"
#include "update/updateservice.h"

#include "platform/applauncher.h"
#include "platform/clipboard.h"

#include <algorithm>
#include <QRegularExpression>

// Copies the environment's services and each handed part into members. PAVLET_ISLAND_PARTS expands
// the local macro into one m_name(parts.name) initializer per listed part, so a part added to that
// list is initialised here without editing this code.
NotchViewModel::NotchViewModel(const IslandEnvironment &env, const IslandParts &parts, QObject *parent)
    : QObject(parent)
    , m_env(env)
    , m_settings(env.settings)
    , m_updater(env.updater)
    , m_permissions(env.permissions)
    , m_defaults(env.defaults)
    , m_clock(env.clock)
    , m_scheduler(env.scheduler)
#define PAVLET_ISLAND_PART_INIT(Type, name) , m_##name(parts.name)
    PAVLET_ISLAND_PARTS(PAVLET_ISLAND_PART_INIT)
#undef PAVLET_ISLAND_PART_INIT
    , m_games(parts.games)
{
    // m_clock and m_defaults are dereferenced without a check, so the environment must supply
    // both.
    m_nowPlaying = NowPlayingInfo::empty(m_clock->now());
    m_gameModeOn = m_defaults->boolValue(GameModeKey, false);

    // Without a credential store no Canvas credential signals are connected, and the credential
    // getters below report no credentials, no keyring wait and no problem.
    if (env.credentials) {
        // The store's signal is forwarded directly as the model's own signal, so QML sees the
        // credential change without an extra slot.
        connect(env.credentials, &CanvasCredentialStore::credentialsChanged, this,
                &NotchViewModel::canvasHasCredentialsChanged);
        // The keyring opened: Canvas loads without being asked.
        connect(env.credentials, &CanvasCredentialStore::keyringOpened, this,
                [this] { canvasCredentialsDidChange(); }, Qt::QueuedConnection);
    }
    connectCanvasRefresh();

    followComputedInputs();
    connect(m_camera, &MirrorCamera::started, this, &NotchViewModel::mirrorStarted);
    connect(m_camera, &MirrorCamera::gaveUp, this, &NotchViewModel::mirrorGaveUp);
    connect(m_settings, &AppSettings::disabledModulesChanged, this, &NotchViewModel::leaveHiddenPanels);
    // What the Bluetooth monitor, the player's automation and the camera are
    // allowed: the wishes, and (for Bluetooth) the finished permission setup.
    connect(m_settings, &AppSettings::permissionWishesChanged, this, &NotchViewModel::applyPermissionPreferences);
    // Defaults announce every changed key; only the setup-completed key matters here, because it
    // gates Bluetooth in applyPermissionPreferences.
    connect(m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == SetupCompletedKey)
            applyPermissionPreferences();
    });
    connect(m_settings, &AppSettings::showSystemHUDChanged, this, &NotchViewModel::applyHUDSetting);
    // Only a change that turns the prompt on is passed on as updatePromptChanged; a change that
    // turns it off emits nothing.
    connect(m_updater, &UpdateService::wantsPromptChanged, this, [this] {
        if (m_updater->wantsPrompt())
            updatePromptChanged();
    });
    connect(m_nowPlayingService, &NowPlayingService::artworkReady, this, &NotchViewModel::artworkArrived);
    connect(m_nowPlayingService, &NowPlayingService::artworkFailed, this, &NotchViewModel::artworkFailed);

    m_lastLiveActivity = liveActivity();
    m_lastSideContent = hasCollapsedSideContent();
    m_lastGlow = showsAmbientOrCamera();
    // The look is built last, after every member it reads is set, because its constructor runs a
    // full refresh against this model.
    m_look = std::make_unique<IslandLook>(this, env);
}

NotchViewModel::~NotchViewModel()
{
    // The look is released first, while the model is still whole, because it holds a pointer to
    // this model and connections to its signals.
    m_look.reset();
    // The handed objects, the games' engines among them, outlive the model,
    // and their connections to it end with it.
}

// --- Published values written from outside.

void NotchViewModel::setGeneratedPassword(const QString &value)
{
    // Each setter here hands the new value and its change signal to assign. IslandLook listens to
    // several of these signals, including notch height, floating island, file drop and the
    // game-mode hover and toast, and recomputes from them.
    assign(m_generatedPassword, value, &NotchViewModel::generatedPasswordChanged);
}

void NotchViewModel::setNotchHeight(double value)
{
    assign(m_notchHeight, value, &NotchViewModel::notchHeightChanged);
}

void NotchViewModel::setUsesFloatingIsland(bool value)
{
    assign(m_usesFloatingIsland, value, &NotchViewModel::usesFloatingIslandChanged);
}

void NotchViewModel::setHomeContentHeight(double value)
{
    assign(m_homeContentHeight, value, &NotchViewModel::homeContentHeightChanged);
}

void NotchViewModel::setEditingModules(bool value)
{
    assign(m_isEditingModules, value, &NotchViewModel::isEditingModulesChanged);
}

void NotchViewModel::setEditingIsland(bool value)
{
    assign(m_isEditingIsland, value, &NotchViewModel::isEditingIslandChanged);
}

void NotchViewModel::setIslandEditPhase(IslandEditPhase value)
{
    assign(m_islandEditPhase, value, &NotchViewModel::islandEditPhaseChanged);
}

void NotchViewModel::setIslandEditPreview(IslandEditPreview value)
{
    assign(m_islandEditPreview, value, &NotchViewModel::islandEditPreviewChanged);
}

void NotchViewModel::setFileDropTargeted(bool value)
{
    assign(m_fileDropTargeted, value, &NotchViewModel::fileDropTargetedChanged);
}

void NotchViewModel::setActiveGame(PavletGame game)
{
    assign(m_activeGame, game, &NotchViewModel::activeGameChanged);
}

void NotchViewModel::setGameModeHover(bool value)
{
    assign(m_gameModeHover, value, &NotchViewModel::gameModeHoverChanged);
}

void NotchViewModel::setGameModeToast(bool value)
{
    assign(m_gameModeToast, value, &NotchViewModel::gameModeToastChanged);
}

void NotchViewModel::setBluetoothDevices(const QList<BluetoothDeviceInfo> &devices)
{
    assign(m_bluetoothDevices, devices, &NotchViewModel::bluetoothDevicesChanged);
}

void NotchViewModel::setPointerInsideTest(std::function<bool()> test)
{
    // The test is moved in, so the caller's function object is not copied; it is only stored here,
    // not called.
    m_isPointerInside = std::move(test);
}

// --- Values for QML: an absent reading is null.

namespace {
template<typename T>
QVariant optionalValue(const std::optional<T> &value)
{
    // An empty optional becomes a default QVariant, the null the views see; a present value is
    // wrapped as its own type.
    return value ? QVariant::fromValue(*value) : QVariant();
}
} // namespace

QVariant NotchViewModel::nextEventValue() const { return optionalValue(m_nextEvent); }
QVariant NotchViewModel::nextAssignmentValue() const { return optionalValue(m_nextAssignment); }
QVariant NotchViewModel::batteryValue() const { return optionalValue(m_battery); }
QVariant NotchViewModel::weatherValue() const { return optionalValue(m_weather); }
QVariant NotchViewModel::canvasUserNameValue() const { return optionalValue(m_canvasUserName); }
QVariant NotchViewModel::systemValue() const { return optionalValue(m_system); }
QVariant NotchViewModel::networkValue() const { return optionalValue(m_network); }
QVariant NotchViewModel::nextReminderValue() const { return optionalValue(m_nextReminder); }
QVariant NotchViewModel::ambientValue() const { return optionalValue(m_ambient); }
QVariant NotchViewModel::hudValue() const { return optionalValue(m_hud); }

// --- Helpers.

bool NotchViewModel::moduleShown(HomeModule module) const
{
    // A module counts as shown unless its id is in the disabled list, so any module not listed is
    // shown.
    return !m_settings->disabledModuleIDs().contains(HomeModules::id(module));
}

bool NotchViewModel::granted(AppPermission permission) const
{
    // Only a status of granted counts; every other status reads as false.
    return m_permissions->isGranted(permission) == PermissionStatus::granted;
}

bool NotchViewModel::want(const QString &key, bool fallback) const
{
    // Reads a wish from the user defaults, with fallback as the default value.
    return m_defaults->boolValue(key, fallback);
}

// --- Start and stop.

void NotchViewModel::start()
{
    // A second start would double every registration and task.
    if (m_started)
        return;
    // The flag is set before any service starts, and stop does not clear it.
    m_started = true;

    m_nowPlayingService->start();
    m_powerMonitor->start();
    // Low power is read once right after the monitor starts, because the connection below only
    // reports later changes.
    assign(m_isLowPower, m_powerMonitor->isLowPowerModeEnabled(), &NotchViewModel::isLowPowerChanged);
    setBluetoothDevices(m_bluetoothMonitor->devices());
    // These connections are kept so that stop can disconnect exactly these and leave other
    // connections to the monitors alone.
    m_monitorConnections = {
        connect(m_bluetoothMonitor, &BluetoothMonitor::connected, this, &NotchViewModel::bluetoothConnected),
        connect(m_bluetoothMonitor, &BluetoothMonitor::disconnected, this,
                &NotchViewModel::bluetoothDisconnected),
        connect(m_powerMonitor, &PowerModeMonitor::lowPowerModeChanged, this, &NotchViewModel::powerModeChanged),
        connect(m_hudMonitor, &SystemHUDMonitor::pulsed, this, &NotchViewModel::handleHUD),
    };
    // The permission preferences decide whether automation, Bluetooth and the camera may run, so
    // they are applied after the monitors are started and connected.
    applyPermissionPreferences();
    // Any earlier tick task is cancelled before a new loop handle takes its place.
    m_tickTask.cancel();

    AppNotifications *notes = m_env.notifications;
    m_credentialsObserver = connect(notes, &AppNotifications::canvasCredentialsChanged, this,
                                    [this] { canvasCredentialsDidChange(); }, Qt::QueuedConnection);
    m_permissionsObserver = connect(notes, &AppNotifications::permissionsChanged, this,
                                    [this] { permissionsDidChange(); }, Qt::QueuedConnection);

    // The loop's shared state is held by m_tickTask, which is how stop cancels the running loop.
    auto loop = std::make_shared<TaskHandle::State>();
    m_tickTask = TaskHandle(loop);
    runRefreshLoop(loop);

    // The update check waits UpdateCheckDelayMs and then runs only if setup has finished by then;
    // the stored handle lets stop cancel it first.
    m_updateCheckTask = m_scheduler->after(UpdateCheckDelayMs, [this] {
        if (m_defaults->boolValue(SetupCompletedKey, false))
            m_updater->check(true);
    });
}

void NotchViewModel::stop()
{
    // Stops every service that start started, cancels each task, and disconnects the observers and
    // monitor connections that start made.
    m_nowPlayingService->stop();
    m_bluetoothMonitor->stop();
    m_bluetoothOn = false;
    m_powerMonitor->stop();
    m_camera->stop();
    stopAllGames();
    m_speedTest->cancel();
    m_hudMonitor->stop();
    m_tickTask.cancel();
    m_hoverTask.cancel();
    m_clickTask.cancel();
    m_ambientTask.cancel();
    m_hudTask.cancel();
    m_gameModeToastTask.cancel();
    m_updateCheckTask.cancel();
    disconnect(m_credentialsObserver);
    disconnect(m_permissionsObserver);
    for (const QMetaObject::Connection &connection : std::as_const(m_monitorConnections))
        disconnect(connection);
}

void NotchViewModel::applyPermissionPreferences()
{
    // Automation needs both the wish, which defaults to on, and the system grant.
    m_nowPlayingService->setAllowAutomation(want(QStringLiteral("wantAutomation"), true)
                                            && granted(AppPermission::automation));
    // Bluetooth also waits for finished setup, so it stays off during first-run setup even when it
    // is wished and granted.
    setBluetoothOn(m_defaults->boolValue(SetupCompletedKey, false)
                   && want(QStringLiteral("wantBluetooth"), true) && granted(AppPermission::bluetooth));
    const bool cameraAllowed = want(QStringLiteral("wantCamera"), true) && granted(AppPermission::camera);
    // A camera that is running or still starting is stopped when the wish or the grant goes away,
    // and a mirror panel falls back to home; a camera that is already off is left alone.
    if (!cameraAllowed && (m_camera->isRunning() || m_camera->isStarting())) {
        m_camera->stop();
        if (m_state == NotchState::mirror)
            openHome();
    }
    applyHUDSetting();
}

void NotchViewModel::setBluetoothOn(bool on)
{
    // Turning on registers for connect notices, refreshes and then starts the monitor; turning off
    // stops it and empties the published device list, so no old devices stay shown.
    m_bluetoothOn = on;
    if (on) {
        m_bluetoothMonitor->registerForConnectNotifications();
        m_bluetoothMonitor->refresh();
        m_bluetoothMonitor->start();
    } else {
        m_bluetoothMonitor->stop();
        setBluetoothDevices({});
    }
}

// --- Small operations of the panels.

QString NotchViewModel::greeting() const
{
    // Hours 0 to 11 give morning, 12 to 16 afternoon, and 17 on evening; at 16:59 the hour is 16,
    // so it is still afternoon.
    const int hour = m_clock->now().toLocalTime().time().hour();
    QString text = hour < 12 ? QStringLiteral("Good morning")
        : hour < 17          ? QStringLiteral("Good afternoon")
                             : QStringLiteral("Good evening");
    const QString first = canvasFirstName();
    if (!first.isEmpty())
        text += QStringLiteral(", ") + first;
    return text;
}

QString NotchViewModel::canvasFirstName() const
{
    if (!m_canvasUserName)
        return {};
    // Splits on any run of whitespace and drops the empty parts, so "  First Last" gives "First";
    // a blank name gives an empty string and greeting adds no name.
    const QStringList words = m_canvasUserName->split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

ClipboardHistory NotchViewModel::clipboardShown() const
{
    // Views get a copy with every item's text cleared, so the clipboard contents stay in the
    // model; copyToClipboard looks the text up again by id.
    ClipboardHistory shown = m_clipboard;
    for (ClipboardItem &item : shown.items)
        item.text.clear();
    return shown;
}

void NotchViewModel::copyToClipboard(const ClipboardItem &item)
{
    // The views' items carry no text: it is taken from the history by id.
    const auto &items = m_clipboard.items;
    const auto kept = std::find_if(items.cbegin(), items.cend(), [&](const ClipboardItem &i) { return i.id == item.id; });
    // If the id is no longer in the history, the item's own text is used; an item taken from
    // clipboardShown has none, so nothing is copied.
    const QString text = kept != items.cend() ? kept->text : item.text;
    if (text.isEmpty())
        return;
    // The store copies the text back and returns the updated history, which replaces the model's
    // copy and signals the views.
    assign(m_clipboard, m_clipboardStore->copyBack(text), &NotchViewModel::clipboardChanged);
}

bool NotchViewModel::canvasHasCredentials() const
{
    return m_env.credentials && m_env.credentials->hasCredentials();
}

bool NotchViewModel::canvasWaitingForKeyring() const
{
    return m_env.credentials && m_env.credentials->waitingForKeyring();
}

QString NotchViewModel::canvasKeyringProblem() const
{
    return m_env.credentials ? m_env.credentials->keyringProblem() : QString();
}


void NotchViewModel::setCanvasBoard(const CanvasBoard &board)
{
    assign(m_canvasBoard, board, &NotchViewModel::canvasBoardChanged);
}

void NotchViewModel::setCanvasUserName(const std::optional<QString> &name)
{
    assign(m_canvasUserName, name, &NotchViewModel::canvasUserNameChanged);
}

void NotchViewModel::cancelHoverTask()
{
    m_hoverTask.cancel();
}

bool NotchViewModel::openWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // Only valid http or https URLs with a host are opened, and the scheme is lowercased so case
    // does not matter; anything else returns false without calling the launcher.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    return m_env.platform.appLauncher->openUrl(url);
}

void NotchViewModel::joinEvent(const NextEvent &event)
{
    // An event without a join link does nothing.
    if (event.joinURL)
        openWebAddress(*event.joinURL);
}

void NotchViewModel::openAssignment(const std::optional<CanvasAssignment> &assignment)
{
    // A passed assignment wins; otherwise the next assignment is used, and nothing opens when
    // neither exists or the chosen one has no URL.
    const std::optional<CanvasAssignment> chosen = assignment ? assignment : m_nextAssignment;
    if (chosen && chosen->url)
        openWebAddress(*chosen->url);
}

void NotchViewModel::openAssignment(const QVariant &assignment)
{
    // A null value, or one that cannot convert to CanvasAssignment, becomes an empty optional and
    // so falls back to the next assignment.
    if (!assignment.isNull() && assignment.canConvert<CanvasAssignment>())
        openAssignment(std::optional<CanvasAssignment>(assignment.value<CanvasAssignment>()));
    else
        openAssignment(std::optional<CanvasAssignment>());
}
