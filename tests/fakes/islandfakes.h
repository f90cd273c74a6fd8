/*
 * Builds the fakes and real stores an island model needs and hands them out as a Platform of
 * pointers and an IslandEnvironment. The stores (permission centre, credentials, settings,
 * updater) are real objects wired to the fakes, and folders, a temporary directory, holds every
 * file path they are given. Both platform() and environment() return pointers into this struct, so
 * what they return is valid only as long as it lives.
 */
#pragma once

#include "fakes/fakeapplauncher.h"
#include "fakes/fakeaudiooutput.h"
#include "fakes/fakebacklight.h"
#include "fakes/fakebluetooth.h"
#include "fakes/fakecalendarsource.h"
#include "fakes/fakecamera.h"
#include "fakes/fakeclipboard.h"
#include "fakes/fakedisplaysleep.h"
#include "fakes/fakefilerevealer.h"
#include "fakes/fakeidletime.h"
#include "fakes/inlineexecutor.h"
#include "fakes/fakelocation.h"
#include "fakes/fakelowpowermode.h"
#include "fakes/fakemediakeys.h"
#include "fakes/fakemediaplayers.h"
#include "fakes/fakenetwork.h"
#include "fakes/qtwebfetcher.h"
#include "fakes/fakepermissionbackend.h"
#include "fakes/fakepowersupply.h"
#include "fakes/fakesecretstore.h"
#include "fakes/fakesystemload.h"
#include "fakes/faketools.h"

#include "canvas/canvascredentials.h"
#include "core/appnotifications.h"
#include "core/random.h"
#include "island/notchviewmodel.h"
#include "store/appsettings.h"
#include "store/permissioncenter.h"
#include "update/updateservice.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimeZone>
#include <optional>
#include <memory>

// Every platform part the island's model reads, faked, with the stores it is
// built from. Every module starts shown.
struct IslandFakes {
    // Nothing answers on the default update host.
    IslandFakes(UserDefaults *store, FakeClock &fakeClock, Scheduler *fakeScheduler,
                const QUrl &updateBase = QUrl(QStringLiteral("https://127.0.0.1:9")))
        : defaults(store)
        , clock(fakeClock)
        , scheduler(fakeScheduler)
        , permissions(&permissionBackend, store, fakeScheduler, &notifications)
        , credentials(&secrets, store, folders.filePath(QStringLiteral("canvas-token")))
        , settings(store, nullptr, &permissions, &credentials, &notifications)
        , updater(&fetcher, &network, fakeScheduler, &launcher, updateOptions(updateBase))
    {
        // Runs in the body, once settings and updater both exist.
        bindSkippedUpdateVersion(&settings, &updater);
        settings.setDisabledModules(QString());
    }

    UpdateService::Options updateOptions(const QUrl &base)
    {
        // Both folders point at the temporary directory, so anything the updater writes goes away
        // with it.
        UpdateService::Options options;
        options.updateBase = base;
        options.currentVersion = QStringLiteral("1.0.0");
        options.downloadsFolder = folders.path();
        options.temporaryFolder = folders.path();
        return options;
    }

    Platform platform()
    {
        // Every pointer is into this struct; the memo recorder and player are the recorder and
        // audioPlayer fakes while the mic-check card's are micRecorder and micPlayer, so a test
        // drives each card's parts apart.
        Platform p;
        p.secrets = &secrets;
        p.permissions = &permissionBackend;
        p.audio = &audio;
        p.backlight = &backlight;
        p.mediaKeys = &mediaKeys;
        p.idleTime = &idle;
        p.lowPowerMode = &lowPower;
        p.bluetooth = &bluetooth;
        p.powerSupply = &power;
        p.systemLoad = &load;
        p.networkInterfaces = &interfaces;
        p.wifi = &wifi;
        p.reachability = &reachability;
        p.clipboard = &clipboard;
        p.appLauncher = &launcher;
        p.displaySleep = &sleepInhibitor;
        p.location = &location;
        p.geocoder = &geocoder;
        p.calendar = &calendar;
        p.processes = &processes;
        p.tools = &tools;
        p.zipper = &zipper;
        p.filePicker = &filePicker;
        p.micRecorder = &micRecorder;
        p.audioPlayer = &micPlayer;
        p.sounds = &sounds;
        p.memoRecorder = &recorder;
        p.memoPlayer = &audioPlayer;
        p.mediaPlayers = &players;
        p.mediaKeySender = &keySender;
        p.camera = &camera;
        p.faceDetector = &faces;
        p.fileRevealer = &revealer;
        return p;
    }

    IslandEnvironment environment()
    {
        IslandEnvironment env;
        env.platform = platform();
        env.settings = &settings;
        env.updater = &updater;
        env.credentials = &credentials;
        env.permissions = &permissions;
        env.defaults = defaults;
        env.clock = &clock;
        env.scheduler = scheduler;
        env.random = &random;
        env.notifications = &notifications;
        env.network = &network;
        env.executor = &executor;
        // Nothing answers here.
        env.weatherBase = QUrl(QStringLiteral("http://127.0.0.1:9"));
        // An empty translatorBase falls back to the same host as the weather.
        env.translatorBase = translatorBase.isEmpty() ? env.weatherBase : translatorBase;
        env.speedTest.mainBase = env.weatherBase;
        env.speedTest.speedBase = env.weatherBase;
        // Only paths are built here; QTemporaryDir::filePath creates no folder.
        env.pocketFolder = folders.filePath(QStringLiteral("Pocket"));
        env.downloadsFolder = folders.filePath(QStringLiteral("Downloads"));
        env.exportFolder = env.downloadsFolder;
        env.memosFolder = folders.filePath(QStringLiteral("Memos"));
        // zone is read on each call, so a test may set it after environment() has been taken.
        env.timeZone = [this] { return zone ? *zone : QTimeZone::systemTimeZone(); };
        return env;
    }

    // The machine's zone as the planner reads it; none: the real one.
    std::optional<QTimeZone> zone;
    // Where the translator asks; empty: nowhere that answers.
    QUrl translatorBase;
    // Members are built in the order declared here, not the order of the initializer list, so each
    // one the constructor passes on (folders, network, notifications, the fakes, permissions,
    // credentials) must stay declared above its user.
    UserDefaults *defaults;
    // clock, scheduler and defaults belong to the test; the struct only refers to them and must
    // not outlive them.
    FakeClock &clock;
    Scheduler *scheduler;
    QTemporaryDir folders;
    QNetworkAccessManager network;
    // Declared after network, which it is built with.
    QtWebFetcher fetcher{&network};
    AppNotifications notifications;
    FakeAppLauncher launcher;
    FakeSecretStore secrets;
    FakePermissionBackend permissionBackend;
    PermissionCenter permissions;
    CanvasCredentialStore credentials;
    AppSettings settings;
    UpdateService updater;
    // A fixed seed makes every run draw the same numbers.
    Random random{7};
    FakeClipboard clipboard;
    InlineExecutor executor;
    FakeDisplaySleepInhibitor sleepInhibitor;
    FakeIdleTime idle;
    FakeCalendarSource calendar;
    FakePowerSupply power;
    FakeLocationProvider location;
    FakeReverseGeocoder geocoder;
    FakeSystemLoad load;
    FakeNetworkInterfaces interfaces;
    FakeWifiInfo wifi;
    FakeReachability reachability;
    FakeBluetooth bluetooth;
    FakeLowPowerMode lowPower;
    FakeMediaKeys mediaKeys;
    FakeAudioOutput audio;
    FakeBacklight backlight;
    FakeProcessRunner processes;
    FakeToolLocator tools;
    FakeMicRecorder recorder;
    FakeAudioPlayer audioPlayer;
    // The zip and mic-check cards' own parts.
    FakeZipper zipper;
    FakeFilePicker filePicker;
    FakeMicRecorder micRecorder;
    FakeAudioPlayer micPlayer;
    FakeSoundPlayer sounds;
    FakeMediaPlayers players;
    FakeMediaKeySender keySender;
    FakeCamera camera;
    FakeFaceDetector faces;
    FakeFileRevealer revealer;
};
