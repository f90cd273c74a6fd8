/*
 * Builds and owns every service the island uses, each from the platform capabilities, folders, web
 * addresses and shared defaults, clock, scheduler and executor carried by the environment. A
 * service that takes another is made after it: the voice engine after the MP3 exporter,
 * now-playing after the artwork loader, the canvas refresh after the canvas service. Given
 * settings, damaged memo and pocket indexes are reported through them. parts() then hands out
 * plain pointers that stay owned here.
 */
#include "app/islandservices.h"

#include "canvas/canvasrefresh.h"
#include "games/arcadeengine.h"
#include "games/gameregistry.h"
#include "canvas/canvasservice.h"
#include "media/artworkloader.h"
#include "media/mirrorcamera.h"
#include "media/mp3exporter.h"
#include "media/nowplayingservice.h"
#include "media/voicememoengine.h"
#include "services/eyestrainguard.h"
#include "services/keepawake.h"
#include "services/powermodemonitor.h"
#include "services/systemhudmonitor.h"
#include "services/timerstore.h"
#include "store/appsettings.h"
#include "tools/calculatorengine.h"
#include "tools/mediadownloadengine.h"
#include "tools/pocketstore.h"

#include <QDir>
#include <QJSEngine>

IslandServices::IslandServices(const IslandEnvironment &env)
{
    const Platform &p = env.platform;
    UserDefaults *d = env.defaults;
    Clock *c = env.clock;
    Scheduler *s = env.scheduler;
    m_keepAwake = std::make_unique<KeepAwake>(p.displaySleep);
    m_camera = std::make_unique<MirrorCamera>(*p.camera, *p.faceDetector, *c, *s);
    m_eyeStrain = std::make_unique<EyeStrainGuard>(p.idleTime, c);
    m_calculator = std::make_unique<CalculatorEngine>();
    m_speedTest = std::make_unique<SpeedTestEngine>(c, s, env.speedTest);
    m_pocket = std::make_unique<PocketStore>(d, c, p.clipboard, env.pocketFolder, env.executor);
    m_mp3Exporter = std::make_unique<Mp3Exporter>(*p.tools, *p.processes, env.exportFolder);
    // The exporter is passed by reference, so it has to be made before this line.
    m_voice = std::make_unique<VoiceMemoEngine>(*p.memoRecorder, *p.memoPlayer, *m_mp3Exporter, *p.fileRevealer, *c,
                                                *s, env.memosFolder);
    // Without settings nothing is told, and the damaged-index signals stay unconnected.
    if (AppSettings *settings = env.settings) {
        // A damaged memo or pocket index kept aside is told with the
        // settings' own notice. The memo index is read as its engine is
        // made; the pocket's away from the main thread, or at once.
        settings->tellKeptDamaged(AppSettings::KeptFile::MemoIndex, m_voice->keptDamagedIndex());
        // Told at once and also connected below, so an index that was kept before the connection
        // exists is reported as well as one kept later.
        settings->tellKeptDamaged(AppSettings::KeptFile::PocketIndex, m_pocket->keptDamagedIndex());
        // With settings as the context object, Qt drops this connection if settings is destroyed
        // first.
        QObject::connect(m_voice.get(), &VoiceMemoEngine::damagedIndexKept, settings, [settings](const QString &at) {
            settings->tellKeptDamaged(AppSettings::KeptFile::MemoIndex, at);
        });
        QObject::connect(m_pocket.get(), &PocketStore::damagedIndexKept, settings, [settings](const QString &at) {
            settings->tellKeptDamaged(AppSettings::KeptFile::PocketIndex, at);
        });
    }
    m_translator = std::make_unique<TranslatorEngine>(p.clipboard, env.translatorBase);
    // Two engines of one class, differing only in media kind, share the tools, processes,
    // downloads folder and executor.
    m_youtubeDown = std::make_unique<MediaDownloadEngine>(Tools::MediaKind::youtube, p.tools, p.processes,
                                                          env.downloadsFolder, env.executor);
    m_spotifyDown = std::make_unique<MediaDownloadEngine>(Tools::MediaKind::spotify, p.tools, p.processes,
                                                          env.downloadsFolder, env.executor);
    m_artworkLoader = std::make_unique<ArtworkLoader>(*env.network, *c);
    m_nowPlayingService = std::make_unique<NowPlayingService>(*p.mediaPlayers, *p.mediaKeySender, *m_artworkLoader,
                                                              *c, *s);
    m_calendarStore = std::make_unique<CalendarStore>(p.calendar, c);
    m_batteryMonitor = std::make_unique<BatteryMonitor>(p.powerSupply);
    m_canvasService = std::make_unique<CanvasService>(env.credentials, env.network, c, s, env.timeZone);
    m_canvasRefresh = std::make_unique<CanvasRefresh>(m_canvasService.get(), env.credentials, c);
    m_weatherService = std::make_unique<WeatherService>(env.weatherBase, p.location, p.geocoder, env.network, s);
    m_systemMonitor = std::make_unique<SystemMonitor>(p.systemLoad);
    m_networkStatus = std::make_unique<NetworkStatus>(p.networkInterfaces, p.wifi, p.reachability);
    m_clipboardStore = std::make_unique<ClipboardStore>(p.clipboard);
    m_bluetoothMonitor = std::make_unique<BluetoothMonitor>(p.bluetooth);
    m_powerMonitor = std::make_unique<PowerModeMonitor>(p.lowPowerMode);
    m_hudMonitor = std::make_unique<SystemHUDMonitor>(p.mediaKeys, p.audio, p.backlight, c, s);
    m_timer = std::make_unique<TimerStore>(std::nullopt, d, c, s);

    // One set of parts is shared by every game engine.
    const GameEngineParts games{d, c, s, env.random};
    // One engine per registry entry, in the registry's order, which parts() keeps for the games
    // list.
    for (const GameEntry &game : GameRegistry::games()) {
        m_games.push_back(game.makeEngine(games));
        // The views reach the engines through a list; they stay ours.
        QJSEngine::setObjectOwnership(m_games.back().get(), QJSEngine::CppOwnership);
    }
}

IslandServices::~IslandServices() = default;

IslandParts IslandServices::parts() const
{
    IslandParts parts;
// For each entry the list macro names, copies the pointer held by the member m_<name> into the
// field of that name; ownership stays with this object.
#define PAVLET_ISLAND_PART_HANDED(Type, name) parts.name = m_##name.get();
    PAVLET_ISLAND_PARTS(PAVLET_ISLAND_PART_HANDED)
#undef PAVLET_ISLAND_PART_HANDED
    for (const auto &engine : m_games)
        parts.games.append(engine.get());
    return parts;
}
