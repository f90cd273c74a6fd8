// Times the choice of the record to present among eight players, the parse
// of one player's metadata, and the listing of a folder of 500 memos whose
// durations come from their MP4 headers.
#include "benchmain.h"
#include "core/clock.h"
#include "core/scheduler.h"
#include "media/artworkloader.h"
#include "media/mprisbridge.h"
#include "media/nowplayingservice.h"
#include "media/voicememoengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

// Registers the two statically linked QML plugins with the program, as a static Qt build needs for
// every QML module it uses.
Q_IMPORT_QML_PLUGIN(PavletPlugin)
Q_IMPORT_QML_PLUGIN(Pavlet_StylePlugin)

namespace {

// Stands in for the system's player list: players() returns exactly what add() appended. Commands
// are accepted and ignored.
class Players final : public platform::IMediaPlayers {
public:
    QList<platform::MediaPlayerState> list;
    void start() override {}
    void stop() override {}
    QList<platform::MediaPlayerState> players() const override { return list; }
    void refreshPositions() override {}
    bool sendCommand(const QString &, platform::MediaCommand) override { return true; }
    // Emitting playerChanged with the new id is how a listening service learns of each player. The
    // benchmark calls service.start() before any add(), so every one of these changes reaches a
    // started service.
    void add(const platform::MediaPlayerState &s)
    {
        list.append(s);
        emit playerChanged(s.id);
    }
};

// Reports every media key as not sent.
class NoKeys final : public platform::IMediaKeySender {
public:
    bool sendMediaKey(int, bool) override { return false; }
};

// A recorder that never records: the permission callback runs at once with false, and start()
// fails.
class NoRecorder final : public platform::IMicRecorder {
public:
    void requestPermission(std::function<void(bool)> done) override { done(false); }
    bool start(const QString &) override { return false; }
    void stop() override {}
    double averagePowerDb() override { return -160; }
    double currentTime() const override { return 0; }
};

class NoPlayer final : public platform::IAudioPlayer {
public:
    bool play(const QString &) override { return false; }
    void pause() override {}
    void resume() override {}
    void stop() override {}
    State state() const override { return State::Stopped; }
};

class NoTools final : public platform::IToolLocator, public platform::IProcessRunner, public platform::IFileRevealer {
public:
    QString find(const QString &) override { return {}; }
    using platform::IProcessRunner::run;
    // Both overloads call done synchronously with the same fixed result. start() returns no
    // running process.
    void run(const QString &, const QStringList &, int, std::function<void(const platform::ProcessResult &)> done) override
    {
        done({1, {}});
    }
    std::unique_ptr<platform::IProcessRun> start(const QString &, const QStringList &, const QString &,
                                                 std::function<void(const platform::ProcessResult &)> done) override
    {
        done({1, {}});
        return nullptr;
    }
    void reveal(const QString &) override {}
};

// Builds an MPRIS-style map in which only the title depends on i, e.g. i = 3 gives "Song 3".
// mpris:length is in microseconds, as MPRIS defines it, so 215'000'000 is 3 min 35 s.
QVariantMap metadata(int i)
{
    return {{"xesam:title", QStringLiteral("Song %1").arg(i)},
            {"xesam:artist", QStringList{"Band", "Guest"}},
            {"xesam:album", "Album"},
            {"xesam:url", "https://example.org/track"},
            {"mpris:length", qlonglong(215'000'000)},
            {"mpris:trackid", "/org/example/track/1"},
            {"mpris:artUrl", "https://example.org/cover.jpg"}};
}

} // namespace

static void BM_PresentedInfoOverEightPlayers(benchmark::State &state)
{
    // Eight player names. Index 6 ("firefox") is the one marked playing further down.
    const char *names[] = {"vlc", "mpv", "rhythmbox", "elisa", "spotify", "chromium", "firefox", "audacious"};
    SystemClock clock;
    QtScheduler scheduler;
    Players players;
    NoKeys keys;
    QNetworkAccessManager network;
    ArtworkLoader artwork(network, clock);
    NowPlayingService service(players, keys, artwork, clock, scheduler);
    service.start();
    // Each player gets the id org.mpris.MediaPlayer2.<name>; for example, i = 0 gives
    // org.mpris.MediaPlayer2.vlc.
    for (int i = 0; i < 8; ++i) {
        platform::MediaPlayerState s;
        s.id = QStringLiteral("org.mpris.MediaPlayer2.") + names[i];
        s.metadata = metadata(i);
        // Only i == 6 plays and the other seven are paused, so the choice has one playing
        // candidate among paused ones.
        s.playbackStatus = i == 6 ? QStringLiteral("Playing") : QStringLiteral("Paused");
        players.add(s);
    }
    // Everything above is setup. Only presentedInfo() is timed, and DoNotOptimize keeps its result
    // from being discarded.
    for (auto _ : state)
        benchmark::DoNotOptimize(service.presentedInfo());
}
BENCHMARK(BM_PresentedInfoOverEightPlayers)->Unit(benchmark::kMicrosecond);

static void BM_ParseMetadata(benchmark::State &state)
{
    // The map and the timestamp are made once, outside the loop, so only parseMpris itself is
    // timed.
    const QVariantMap m = metadata(1);
    const QDateTime at = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseMpris(m, QStringLiteral("Playing"), 12'000'000, QString(), "firefox", at));
}
BENCHMARK(BM_ParseMetadata)->Unit(benchmark::kMicrosecond);

static void BM_ListFiveHundredMemos(benchmark::State &state)
{
    // The temporary folder and the 500 copies in it are deleted when dir goes out of scope at the
    // end of the function.
    QTemporaryDir dir;
    // PAVLET_SOURCE_DIR is pasted onto the literal by string-literal concatenation, giving an
    // absolute path to the fixture.
    const QString fixture = QStringLiteral(PAVLET_SOURCE_DIR "/tests/data/media/memo.m4a");
    for (int i = 0; i < 500; ++i) {
        // Makes "Memo 0.m4a" through "Memo 499.m4a". A failed copy, such as a missing fixture,
        // ends the benchmark with an error instead of timing a partial folder.
        if (!QFile::copy(fixture, dir.filePath(QStringLiteral("Memo %1.m4a").arg(i)))) {
            state.SkipWithError("cannot copy the recording");
            return;
        }
    }
    SystemClock clock;
    QtScheduler scheduler;
    NoRecorder recorder;
    NoPlayer player;
    NoTools tools;
    // tools fills both the locator and the runner roles. The export folder is a Downloads folder
    // inside the temporary folder.
    Mp3Exporter exporter(tools, tools, dir.filePath("Downloads"));
    VoiceMemoEngine engine(recorder, player, exporter, tools, clock, scheduler, dir.path());
    // Each iteration reloads the whole folder, so one timing covers listing all 500 files and
    // reading their durations.
    for (auto _ : state) {
        engine.reload();
        benchmark::DoNotOptimize(engine.memos().size());
    }
}
BENCHMARK(BM_ListFiveHundredMemos)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv, false);
}
