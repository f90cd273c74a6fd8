/*
 * Turns the notch model's readings, the app settings and the permission state into the island's
 * finished look values: corner radius, insets, glow, drop hint, HUD, compact and hover layouts,
 * mirror label and artwork URL. Each value is held in a member and published with its own change
 * signal. The constructor wires every model, timer, camera, settings, notification and defaults
 * signal to the refresh methods that read it, then runs refresh once so every value starts filled.
 * Each refresh method recomputes one value with the layout helpers and hands it to assign with its
 * signal, while hoverInputs and compactInputs gather the raw readings for the two layouts.
 */
#include "island/islandlook.h"

#include "core/appnotifications.h"
#include "core/clock.h"
#include "core/userdefaults.h"
#include "island/notchviewmodel.h"
#include "media/artworkloader.h"
#include "media/mirrorcamera.h"
#include "services/timerstore.h"
#include "store/appsettings.h"
#include "store/permissioncenter.h"

#include <QLocale>

// The settings, permissions, defaults and clock pointers come from the environment and may be
// null, and the methods below test each before use; m_model is dereferenced without a check, so it
// must be set.
IslandLook::IslandLook(NotchViewModel *model, const IslandEnvironment &env, QObject *parent)
    : QObject(parent),
      m_model(model),
      m_settings(env.settings),
      m_permissions(env.permissions),
      m_defaults(env.defaults),
      m_clock(env.clock)
{
    // Wiring comes first and the full refresh second: the connections only react to later changes,
    // so refresh is what fills every value the first time.
    followInputs(env);
    refresh();
}

void IslandLook::followInputs(const IslandEnvironment &env)
{
    using Look = IslandLook;
    // Connects one sender's signal to each listed refresh slot, one connection per slot, so a
    // single signal can refresh several values; a null sender, such as a model without a timer or
    // camera, is skipped.
    auto follow = [this](auto *sender, auto signal, std::initializer_list<void (IslandLook::*)()> updates) {
        if (!sender)
            return;
        for (auto update : updates)
            connect(sender, signal, this, update);
    };
    using Model = NotchViewModel;
    // Each signal is paired with the refresh methods whose inputs it feeds. A new input read by a
    // refresh method needs its signal added here, or that value goes stale until some other signal
    // happens to refresh it.
    follow(m_model, &Model::stateChanged,
           {&Look::refreshCornerRadius, &Look::refreshDropHint, &Look::refreshHud, &Look::refreshHover});
    follow(m_model, &Model::usesFloatingIslandChanged,
           {&Look::refreshCornerRadius, &Look::refreshInsets, &Look::refreshHud, &Look::refreshCompact});
    follow(m_model, &Model::notchHeightChanged, {&Look::refreshInsets, &Look::refreshHud, &Look::refreshCompact});
    follow(m_model, &Model::fileDropTargetedChanged, {&Look::refreshDropHint});
    follow(m_model, &Model::hudChanged, {&Look::refreshHud});
    follow(m_model, &Model::ambientChanged, {&Look::refreshGlow, &Look::refreshHover});
    follow(m_model, &Model::showsAmbientOrCameraChanged, {&Look::refreshGlow});
    follow(m_model, &Model::previewChanged, {&Look::refreshGlow, &Look::refreshCompact});
    follow(m_model, &Model::nowPlayingChanged, {&Look::refreshCompact, &Look::refreshHover, &Look::refreshArtwork});
    follow(m_model, &Model::liveActivityChanged, {&Look::refreshHover});
    follow(m_model, &Model::upcomingEventsChanged, {&Look::refreshHover});
    follow(m_model, &Model::weatherChanged, {&Look::refreshHover});
    // The three game-mode signals all feed compactInputs, so one loop connects each of them to the
    // compact refresh.
    for (auto game : {&Model::gameModeOnChanged, &Model::gameModeHoverChanged, &Model::gameModeToastChanged})
        follow(m_model, game, {&Look::refreshCompact});
    // When the model has no timer or camera, follow skips them, and compactInputs, refreshGlow and
    // refreshMirror read them as not running, not too close, not denied and not awaiting a
    // picture.
    follow(m_model->timer(), &TimerStore::isRunningChanged, {&Look::refreshGlow, &Look::refreshCompact});
    follow(m_model->camera(), &MirrorCamera::faceTooCloseChanged, {&Look::refreshMirror});
    follow(m_model->camera(), &MirrorCamera::deniedChanged, {&Look::refreshMirror});
    follow(m_model->camera(), &MirrorCamera::awaitsPictureChanged, {&Look::refreshMirror});

    follow(m_settings, &AppSettings::lipCornerRadiusChanged, {&Look::refreshCornerRadius});
    follow(m_settings, &AppSettings::disabledModulesChanged,
           {&Look::refreshDropHint, &Look::refreshCompact, &Look::refreshHover});
    follow(m_settings, &AppSettings::playerShowVisualizerChanged, {&Look::refreshCompact, &Look::refreshHover});
    follow(m_settings, &AppSettings::showAmbientSmileChanged, {&Look::refreshCompact});
    // The idle clock's visibility, its time zone and its 24-hour form all shape the hover clock
    // text, so each of them refreshes the hover value.
    for (auto clock : {&AppSettings::showClockWhenIdleChanged, &AppSettings::notchTimeZoneChanged,
                       &AppSettings::notchUse24HourChanged})
        follow(m_settings, clock, {&Look::refreshHover});
    follow(m_settings, &AppSettings::eyeStrainGuardChanged, {&Look::refreshMirror});

    // The weather's place in the hover island follows the location grant and
    // the wish for it.
    follow(env.notifications, &AppNotifications::permissionsChanged, {&Look::refreshHover});
    // Defaults announce every changed key; only the location wish key feeds hoverInputs'
    // wantLocation, so every other key is ignored.
    if (m_defaults)
        connect(m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
            if (key == PermissionCenter::wantKeyName(AppPermission::location))
                refreshHover();
        });
}

IslandLook::~IslandLook() = default;

// The hover clock and upcoming events depend on the current time, which no connected signal
// announces, so the hover value is recomputed only while the model is in the hover state.
void IslandLook::timePassed()
{
    if (m_model->state() == NotchState::hover)
        refreshHover();
}

// Gathers every reading the hover layout needs into one plain struct for HoverContent::look. A
// null m_settings hides no module and shows neither the clock nor the visualizer; a null
// m_permissions counts the location wish as on.
HoverContent::Inputs IslandLook::hoverInputs() const
{
    HoverContent::Inputs in;
    in.ambient = m_model->ambient();
    const LiveActivity activity = m_model->liveActivity();
    // The activity kind crosses by its integer value, so LiveActivity's kind and
    // HoverContent::Activity must number their cases alike.
    in.activity = HoverContent::Activity(int(activity.kind));
    const NowPlayingInfo &playing = m_model->nowPlaying();
    in.trackTitle = activity.track.title;
    in.trackArtist = activity.track.artist;
    in.trackSource = int(activity.track.source);
    in.timerText = activity.timerText;
    in.event = activity.event;
    in.assignmentCourse = activity.assignment.course;
    in.assignmentTitle = activity.assignment.title;
    // One time reading feeds both the clock text and nowMs, so they cannot disagree; without an
    // injected clock the system's current time is used.
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    in.showClock = m_settings && m_settings->showClockWhenIdle();
    in.clockText = m_settings ? m_settings->formatTime(now, false) : QString();
    in.upcomingEvents = m_model->upcomingEvents();
    in.nowMs = now.toMSecsSinceEpoch();
    in.isPlaying = playing.isPlaying;
    in.playingSource = int(playing.source);
    in.playerHidden = m_settings && !m_settings->isModuleEnabled(HomeModule::player);
    in.showVisualizer = m_settings && m_settings->playerShowVisualizer();
    in.weatherHidden = m_settings && !m_settings->isModuleEnabled(HomeModule::weather);
    in.wantLocation = !m_permissions || m_permissions->wantKey(AppPermission::location);
    // Reading the grant may record it: only when there is weather to show.
    if (const auto &weather = m_model->weather()) {
        // With no weather, temperature and locationGranted keep the struct's defaults, and the
        // location grant is not read at all.
        in.temperature = weather->temperature;
        in.locationGranted = m_permissions
            && m_permissions->isGranted(AppPermission::location) == PermissionStatus::granted;
    }
    return in;
}

// Collects the compact island's readings. A null settings object leaves every module shown and the
// visualizer and smile off, and a null timer reads as not running.
CompactIsland::Inputs IslandLook::compactInputs() const
{
    CompactIsland::Inputs in;
    const NowPlayingInfo &playing = m_model->nowPlaying();
    in.isPlaying = playing.isPlaying;
    in.hasArtwork = playing.hasArtwork();
    in.source = int(playing.source);
    in.playerHidden = m_settings && !m_settings->isModuleEnabled(HomeModule::player);
    in.showVisualizer = m_settings && m_settings->playerShowVisualizer();
    in.timerRunning = m_model->timer() && m_model->timer()->isRunning();
    in.previewingPlayer = m_model->isPreviewingPlayer();
    in.previewingTimer = m_model->isPreviewingTimer();
    in.previewingAmbient = m_model->isPreviewingAmbient();
    in.showAmbientSmile = m_settings && m_settings->showAmbientSmile();
    in.gameModeHidden = m_settings && !m_settings->isModuleEnabled(HomeModule::gameMode);
    in.gameModeOn = m_model->gameModeOn();
    in.gameModeHover = m_model->gameModeHover();
    in.gameModeToast = m_model->gameModeToast();
    in.floating = m_model->usesFloatingIsland();
    in.notchHeight = m_model->notchHeight();
    return in;
}

// Recomputes every published value. The order carries no dependency, since each refresh reads only
// the model, the settings and the permissions, never another published value.
void IslandLook::refresh()
{
    refreshCornerRadius();
    refreshInsets();
    refreshGlow();
    refreshDropHint();
    refreshHud();
    refreshCompact();
    refreshHover();
    refreshMirror();
    refreshArtwork();
}

void IslandLook::refreshCornerRadius()
{
    // Without settings the lip radius falls back to 10 before IslandMetrics adjusts it for the
    // state and the floating mode.
    assign(m_cornerRadius,
           IslandMetrics::cornerRadius(m_model->state(), m_model->usesFloatingIsland(),
                                       m_settings ? m_settings->lipCornerRadius() : 10),
           &IslandLook::cornerRadiusChanged);
}

void IslandLook::refreshInsets()
{
    QList<IslandInsets> insets;
    // One entry for each state value from 0 through NotchState::update, so index i holds the
    // insets of state i and the view can look up any state without a call.
    for (int s = 0; s <= int(NotchState::update); ++s)
        insets.append(IslandMetrics::insets(NotchState(s), m_model->usesFloatingIsland(), m_model->notchHeight()));
    assign(m_insets, insets, &IslandLook::insetsChanged);
}

void IslandLook::refreshGlow()
{
    // The glow comes from five flags: a running or previewed timer, an ambient reading that is
    // present or previewed, and whether the ambient or the camera is shown.
    assign(m_glow,
           IslandMetrics::islandGlow(m_model->timer() && m_model->timer()->isRunning(),
                                     m_model->isPreviewingTimer(), m_model->ambient().has_value(),
                                     m_model->isPreviewingAmbient(), m_model->showsAmbientOrCamera()),
           &IslandLook::glowChanged);
}

void IslandLook::refreshDropHint()
{
    const bool pocketHidden = m_settings && !m_settings->isModuleEnabled(HomeModule::pocket);
    assign(m_showsDropHint, IslandMetrics::showsDropHint(m_model->fileDropTargeted(), pocketHidden, m_model->state()),
           &IslandLook::showsDropHintChanged);
}

void IslandLook::refreshHud()
{
    // The four HUD values are compared and stored by hand under the single hudChanged signal, so a
    // view that reads several of them sees one consistent update rather than four.
    const auto &pulse = m_model->hud();
    // With no pulse, a neutral volume look at level 0, unmuted, is kept so the view still holds
    // valid values while hudPresent is false.
    const HudLook hud = pulse ? HoverContent::hudLook(pulse->kind, pulse->value, pulse->muted)
                              : HoverContent::hudLook(SystemHUDKind::volume, 0, false);
    const bool present = pulse.has_value();
    const bool overlay = IslandMetrics::showsHudOverlay(m_model->state(), present);
    const double top = IslandMetrics::hudOverlayTop(m_model->usesFloatingIsland(), m_model->notchHeight());
    // If any of the four differs, all four are replaced and one signal is emitted; equal readings
    // emit nothing.
    if (!(hud == m_hud) || present != m_hudPresent || overlay != m_showsHudOverlay || top != m_hudOverlayTop) {
        m_hud = hud;
        m_hudPresent = present;
        m_showsHudOverlay = overlay;
        m_hudOverlayTop = top;
        emit hudChanged();
    }
}

void IslandLook::refreshCompact()
{
    assign(m_compact, CompactIsland::layout(compactInputs()), &IslandLook::compactChanged);
}

void IslandLook::refreshHover()
{
    // The text is formatted with the system locale each time, so a locale change appears at the
    // next hover refresh.
    assign(m_hover, HoverContent::look(hoverInputs(), QLocale::system()), &IslandLook::hoverChanged);
}

void IslandLook::refreshMirror()
{
    const MirrorCamera *camera = m_model->camera();
    // A null camera reads as not too close, not denied and not awaiting a picture, while the
    // eye-strain flag still comes from the settings.
    assign(m_mirror,
           HoverContent::mirrorLabel(camera && camera->faceTooClose(), m_settings && m_settings->eyeStrainGuard(),
                                     camera && camera->denied(), camera && camera->awaitsPicture()),
           &IslandLook::mirrorChanged);
}

void IslandLook::refreshArtwork()
{
    const NowPlayingInfo &playing = m_model->nowPlaying();
    // With no artwork the value is an empty QUrl; otherwise ArtworkLoader builds the image URL
    // from the artwork key.
    assign(m_artwork,
           playing.hasArtwork() ? ArtworkLoader::imageUrl(playing.artworkKey()) : QUrl(),
           &IslandLook::artworkChanged);
}
