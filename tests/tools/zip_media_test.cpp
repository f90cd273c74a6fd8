/*
 * Tests the zip tool and the media download tool against fakes. The fake zipper and file picker
 * record each request and let the test end it with a chosen result. The fake tool locator and
 * process runner stand in for external programs. Zip tests cover which inputs are kept, how
 * archive names are built and kept unique, the running flag across overlapping runs, and engine
 * lifetime around an open dialog. Media tests cover link normalization, condensing failure output,
 * the order of precondition checks, and each format's arguments.
 */
#include "core/partfile.h"
#include "fakes/faketools.h"
#include "fakes/inlineexecutor.h"
#include "support/pavlettest.h"
#include "support/qtprinters.h"
#include "tools/mediadownloadengine.h"
#include "tools/zipengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>

namespace {

class ZipEngineTest : public PavletTest {
protected:
    void SetUp() override
    {
        // The base setup runs first so the fixture's clock exists before it is pinned to a fixed
        // moment, which keeps archive names predictable.
        PavletTest::SetUp();
        // 15:07:45 local time.
        clock.setNow(QDateTime(QDate(2026, 1, 5), QTime(15, 7, 45)));
    }
    std::unique_ptr<ZipEngine> make()
    {
        // The fixture's temporary folder stands in for Downloads, and US English fixes how the
        // time in the archive name is written.
        return std::make_unique<ZipEngine>(&zipper, &picker, &clock, tmp.path(), QLocale(QLocale::English, QLocale::UnitedStates));
    }
    FakeZipper zipper;
    FakeFilePicker picker;
};

TEST_F(ZipEngineTest, ZipsOnlyFileAddressesAndReportsTheSavedName)
{
    auto engine = make();
    // Only file URLs become inputs: the https address is dropped, so two paths reach the zipper.
    engine->zip({QUrl("https://example.com/a"), QUrl::fromLocalFile("/data/one"), QUrl::fromLocalFile("/data/two.txt")});
    ASSERT_EQ(zipper.runs.size(), 1);
    EXPECT_EQ(zipper.runs[0].inputs, (QList<QByteArray>{"/data/one", "/data/two.txt"}));
    EXPECT_EQ(zipper.runs[0].archivePath,
              tmp.filePath(ZipEngine::archiveName(clock.now(), QLocale(QLocale::English, QLocale::UnitedStates))));
    EXPECT_TRUE(engine->running());
    EXPECT_EQ(engine->status(), "Compressing\u2026");
    // The fake's finish takes the run's index and its exit code; a zero code gives the Saved
    // status with the archive's file name.
    zipper.finish(0, 0);
    EXPECT_FALSE(engine->running());
    EXPECT_EQ(engine->status(), "Saved " + ZipEngine::archiveName(clock.now(), QLocale(QLocale::English, QLocale::UnitedStates)));

    engine->zip({QUrl::fromLocalFile("/data/one")});
    // A nonzero exit code on the second run turns the status into a plain failure message.
    zipper.finish(1, 3);
    EXPECT_EQ(engine->status(), "Couldn't compress");
}

TEST_F(ZipEngineTest, NamesTheArchiveAfterTheTimeOfDay)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Hour, minute, second and the AM/PM marker; no time zone.
    QString name = ZipEngine::archiveName(QDateTime(QDate(2026, 1, 5), QTime(15, 7, 45)), us);
    // Some locale data puts a narrow no-break space before the AM/PM marker, so it is turned into
    // a plain space before comparing.
    name.replace(u'\u202F', u' ');
    // For 15:07:45 in US English the time becomes 3.07.45 PM, with dots where the locale would put
    // colons.
    EXPECT_EQ(name, "Pavlet 3.07.45 PM.zip") << "no colon, which FAT, exFAT and SMB shares refuse";
    // timeText itself keeps the locale's colons, as the German 09:05:01 shows; only the archive
    // name swaps them out.
    EXPECT_EQ(ZipEngine::timeText(QDateTime(QDate(2026, 1, 5), QTime(9, 5, 1)), QLocale(QLocale::German)), "09:05:01");
}

TEST_F(ZipEngineTest, NothingToZipLeavesRunningAlone)
{
    auto engine = make();
    QSignalSpy running(engine.get(), &ZipEngine::runningChanged);
    // An empty list and a list with no local files both stop before any run, so runningChanged
    // never fires.
    engine->zip({});
    EXPECT_EQ(engine->status(), "Nothing to zip");
    engine->zip({QUrl("https://example.com/x")});
    EXPECT_EQ(engine->status(), "Nothing to zip");
    EXPECT_EQ(running.count(), 0);
    EXPECT_TRUE(zipper.runs.isEmpty());
}

TEST_F(ZipEngineTest, ArchivesOfTheSameSecondNeverShareAFile)
{
    auto engine = make();
    const QString name = ZipEngine::archiveName(clock.now(), QLocale(QLocale::English, QLocale::UnitedStates));
    QFile existing(tmp.filePath(name));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    engine->zip({QUrl::fromLocalFile("/a")});
    engine->zip({QUrl::fromLocalFile("/b")});
    ASSERT_EQ(zipper.runs.size(), 2);
    // chopped(4) strips the .zip suffix so the numbered names can be built from the bare stem.
    const QString base = tmp.filePath(name.chopped(4));
    // The existing file takes the plain name, so the first run gets the suffix 2.
    EXPECT_EQ(zipper.runs[0].archivePath, base + " 2.zip");
    // The second run gets 3 even though the fake zipper has written no file for 2, so the engine
    // must remember the names it has already handed out in the same second.
    EXPECT_EQ(zipper.runs[1].archivePath, base + " 3.zip");

    // Overlapping runs: busy until the last one ends.
    zipper.finish(0, 0);
    EXPECT_TRUE(engine->running());
    // After the first of two runs ends, the status already names its archive, but running stays
    // true while the second run is still going.
    EXPECT_EQ(engine->status(), "Saved " + name.chopped(4) + " 2.zip");
    zipper.finish(1, 0);
    EXPECT_FALSE(engine->running());
    EXPECT_EQ(engine->status(), "Saved " + name.chopped(4) + " 3.zip");
}

TEST_F(ZipEngineTest, PickZipsTheChoiceAndCancelChangesNothing)
{
    auto engine = make();
    engine->pick();
    EXPECT_EQ(picker.lastLabel, "Zip");
    // Closing with no value is a cancel: the status stays at its idle prompt and no run is
    // started.
    picker.close(std::nullopt);
    EXPECT_EQ(engine->status(), "Drop files to zip, or pick them");
    EXPECT_TRUE(zipper.runs.isEmpty());
    engine->pick();
    EXPECT_TRUE(zipper.runs.isEmpty()) << "nothing happens until the dialog closes";
    // The picked file URLs go to the zipper as local paths, in the order they were picked.
    picker.close(QList<QUrl>{QUrl::fromLocalFile("/x"), QUrl::fromLocalFile("/y")});
    ASSERT_EQ(zipper.runs.size(), 1);
    EXPECT_EQ(zipper.runs[0].inputs, (QList<QByteArray>{"/x", "/y"}));
}

// What becomes of a pick whose card goes while the dialog is up: the island
// is held open exactly as long as the dialog, and the answer reaches an
// engine only while it exists.
TEST_F(ZipEngineTest, ADialogOutlivingItsCardNeverCallsIntoAGoneEngine)
{
    enum class Gone { nothing, card, engine };
    // Each pass covers one case: both card and engine kept, the card destroyed while the dialog is
    // open, or the engine destroyed while the dialog is open.
    for (const Gone gone : {Gone::nothing, Gone::card, Gone::engine}) {
        SCOPED_TRACE(int(gone));
        zipper.runs.clear();
        std::weak_ptr<void> held;
        auto card = std::make_unique<QObject>();
        auto engine = make();
        QPointer<ZipEngine> watch(engine.get());
        engine->setOwner(card.get());
        // The hold-open callback hands back a shared token; held watches it through a weak
        // pointer, so it expires once every holder has let the token go.
        engine->setHoldOpen([&held] {
            auto token = std::make_shared<int>(0);
            held = token;
            return token;
        });
        engine->pick();
        EXPECT_FALSE(held.expired()) << "the island stays open while the dialog is up";
        if (gone == Gone::card) {
            card.reset();
            // The engine now belongs to nobody and lives on for its dialog.
            engine.release();
            // Flushing deferred deletions here would remove an engine queued with deleteLater;
            // watch staying set shows the open dialog keeps it alive.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(watch);
        } else if (gone == Gone::engine) {
            engine.reset();
        }
        picker.close(QList<QUrl>{QUrl::fromLocalFile("/picked")});
        EXPECT_TRUE(held.expired()) << "the hold ends with the dialog";
        // A destroyed engine never gets the answer, so no run starts; in the other two cases the
        // picked file is zipped.
        EXPECT_EQ(zipper.runs.size(), gone == Gone::engine ? 0 : 1);
        if (!zipper.runs.isEmpty()) {
            zipper.finish(0, 0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Only in the card case is the engine deleted once its last run ends; with a living
            // card it stays.
            EXPECT_EQ(bool(watch), gone == Gone::nothing) << "a card's last run takes its engine with it";
        }
    }
}

TEST_F(ZipEngineTest, WithoutADownloadsFolderTheStatusSaysWhy)
{
    // The save folder path does not exist, so the engine refuses before calling the zipper and
    // never reports running.
    auto engine = std::make_unique<ZipEngine>(&zipper, &picker, &clock, tempPath("no such folder"));
    QSignalSpy running(engine.get(), &ZipEngine::runningChanged);
    engine->zip({QUrl::fromLocalFile("/a")});
    EXPECT_EQ(engine->status(), "Couldn't compress: no Downloads folder");
    EXPECT_TRUE(zipper.runs.isEmpty());
    EXPECT_EQ(running.count(), 0);
}

TEST_F(ZipEngineTest, ARunOutlivingItsEngineReportsToNobody)
{
    auto engine = make();
    engine->zip({QUrl::fromLocalFile("/a")});
    engine.reset();
    // No expectations follow: finishing the run after its engine is destroyed must simply reach no
    // destroyed object.
    zipper.finish(0, 0);
}

// ---- Media download ----

using Kind = MediaDownloadEngine::Kind;
using Format = MediaDownloadEngine::Format;

struct LinkCase {
    Kind kind;
    const char *text;
    // Also the text the check prints when an expectation fails.
    const char *link; // nullptr: refused
};

class NormalizedLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(NormalizedLinkTest, AcceptsOnlyHttpsLinksOfTheKindsHosts)
{
    const LinkCase c = GetParam();
    const auto link = MediaDownloadEngine::normalizedLink(QString::fromUtf8(c.text), c.kind);
    if (c.link)
        EXPECT_EQ(link, QString::fromUtf8(c.link)) << c.text;
    else
        EXPECT_EQ(link, std::nullopt) << c.text;
}

// Each row is one input: surrounding whitespace is trimmed and the scheme lowercased, while plain
// http, unknown subdomains, lookalike hosts, other services, option-like text, spaces, line
// separators and empty text are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizedLinkTest,
    ::testing::Values(
        LinkCase{Kind::youtube, "  https://www.youtube.com/watch?v=abc123&t=5 \n",
                 "https://www.youtube.com/watch?v=abc123&t=5"},
        LinkCase{Kind::youtube, "https://youtu.be/abc", "https://youtu.be/abc"},
        LinkCase{Kind::youtube, "HTTPS://m.youtube.com/watch?v=1", "https://m.youtube.com/watch?v=1"},
        LinkCase{Kind::youtube, "http://www.youtube.com/watch?v=abc", nullptr},
        LinkCase{Kind::youtube, "https://evil.youtube.com/watch?v=abc", nullptr},
        LinkCase{Kind::youtube, "https://youtube.com.evil.com/x", nullptr},
        LinkCase{Kind::youtube, "https://open.spotify.com/track/1", nullptr},
        LinkCase{Kind::youtube, "-o /tmp/x https://youtu.be/a", nullptr},
        LinkCase{Kind::youtube, "https://youtu.be/a b", nullptr},
        LinkCase{Kind::youtube, "https://youtu.be/a\u2028b", nullptr},
        LinkCase{Kind::youtube, "spotify:track:abc", nullptr}, LinkCase{Kind::youtube, "", nullptr},
        LinkCase{Kind::spotify, "Spotify:TRACK:AbC123", "spotify:track:AbC123"},
        LinkCase{Kind::spotify, "spotify:show:5", "spotify:show:5"},
        LinkCase{Kind::spotify, "spotify:track:", nullptr}, LinkCase{Kind::spotify, "spotify:artist:abc", nullptr},
        LinkCase{Kind::spotify, "spotify:track:a:b", nullptr}, LinkCase{Kind::spotify, "spotify:track:ab-c", nullptr},
        LinkCase{Kind::spotify, "spotify:track", nullptr},
        LinkCase{Kind::spotify, "https://open.spotify.com/track/xyz?si=1", "https://open.spotify.com/track/xyz?si=1"},
        LinkCase{Kind::spotify, "https://www.youtube.com/watch?v=1", nullptr}));

TEST(MediaDownloadTest, FailureTextKeepsTheLastTwoLinesCutTo140Characters)
{
    // Blank lines are skipped and the last two nonblank lines are joined by a space, so two three
    // is kept and one is dropped.
    EXPECT_EQ(MediaDownloadEngine::failureText("one\n\ntwo\nthree\n\n"), "two three");
    EXPECT_EQ(MediaDownloadEngine::failureText("only"), "only");
    // Text with no nonblank line gives the fallback Download failed.
    EXPECT_EQ(MediaDownloadEngine::failureText("\n\n"), "Download failed");
    EXPECT_EQ(MediaDownloadEngine::failureText(QString(200, u'x')), QString(140, u'x'));
    // A character made of several code points is never split.
    QString flags;
    for (int i = 0; i < 150; ++i)
        flags += QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    // The cut keeps 140 whole copies of the repeated sequence, so no copy is split at the 140
    // limit.
    EXPECT_EQ(MediaDownloadEngine::failureText(flags).size(), 140 * 4);

    // yt-dlp's error line, never its progress; plain words where they help.
    const char *const failures[][2] = {
        {"[download]   1.0% of 9MiB\r[download]   2.0% of 9MiB\n\nERROR: unable to write data: [Errno 28] No space "
         "left on device\n",
         "No space left on the disk"},
        {"[download] Got error: <urlopen error [Errno 111] Connection refused>. Retrying (1/1)...\nERROR: \r[download] "
         "Got error: <urlopen error [Errno 111] Connection refused>. Giving up after 1 retries\n",
         "The server refused the connection"},
        {"ERROR: [generic] None: Unable to download webpage: HTTP Error 404: Not Found (caused by …)\n",
         "Nothing at that link (error 404)"},
        {"[youtube] 1: Downloading\nERROR: [youtube] 1: Video unavailable\n", "No such video at that link"},
        {"[info] x: Downloading 1 format(s): 18\n[download]   5.0% of 1MiB\rERROR: Postprocessing: Conversion "
         "failed!\n",
         "[info] x: Downloading 1 format(s): 18 ERROR: Postprocessing: Conversion failed!"},
        {"[download]   5.0% of 1MiB\r[download]   6.0% of 1MiB\r", "Download failed"},
        {"[VideoRemuxer] Remuxing video from mp4 to mov; Destination: /home/someone/Downloads/.media.1-1.pavlet-part/"
         "work/A rather long title of a video.mov\nERROR: Postprocessing: Conversion failed!\n",
         "ERROR: Postprocessing: Conversion failed!"},
    };
    for (const auto &[output, status] : failures)
        EXPECT_EQ(MediaDownloadEngine::failureText(QString::fromUtf8(output)), QString::fromUtf8(status)) << output;
}

class MediaDownloadEngineTest : public PavletTest {
protected:
    std::unique_ptr<MediaDownloadEngine> make(Kind kind)
    {
        // The inline executor runs queued work on the calling thread, and Downloads is a folder
        // inside the fixture's temporary directory.
        return std::make_unique<MediaDownloadEngine>(kind, &tools, &runner, tempPath("Downloads"), &executor);
    }
    // The part folder yt-dlp works in, hidden in Downloads.
    QString parts(const FakeProcessRunner::Run &run)
    {
        // The run's folder must have a part-file name and sit directly in Downloads.
        EXPECT_TRUE(PartFile::isPart(QFileInfo(run.folder).fileName())
                    && QFileInfo(run.folder).path() == tempPath("Downloads"));
        return run.folder;
    }
    FakeToolLocator tools;
    FakeProcessRunner runner;
    InlineExecutor executor;
};

TEST_F(MediaDownloadEngineTest, ChecksTheFieldTheLinkAndTheToolsInOrder)
{
    auto engine = make(Kind::youtube);
    // The idle status states the limits before any link is entered.
    EXPECT_EQ(engine->status(), "YouTube links only. You own the rights. Needs yt-dlp.");
    engine->start(Format::mp4);
    EXPECT_EQ(engine->status(), "Paste a link first");
    engine->setUrlText("ftp://youtu.be/a");
    engine->start(Format::mp4);
    EXPECT_EQ(engine->status(), "Paste an https YouTube link");
    engine->setUrlText("https://youtu.be/a");
    engine->start(Format::mp4);
    // The checks run in order: an empty field, then the link, then yt-dlp, and only then ffmpeg.
    EXPECT_EQ(engine->status(), "Install yt-dlp with apt, then try again");
    tools.tools["yt-dlp"] = "/usr/bin/yt-dlp";
    engine->start(Format::mp3);
    EXPECT_EQ(engine->status(), "Install ffmpeg too (apt install ffmpeg)");
    // statusRepeats counts how many times in a row the same status text was set: 0 on its first
    // showing, 1 when MOV repeats the ffmpeg message.
    EXPECT_EQ(engine->statusRepeats(), 0);
    engine->start(Format::mov);
    EXPECT_EQ(engine->status(), "Install ffmpeg too (apt install ffmpeg)");
    EXPECT_EQ(engine->statusRepeats(), 1) << "the same words again";
    EXPECT_TRUE(runner.runs.isEmpty());
    EXPECT_FALSE(engine->running());

    // MP4 needs no ffmpeg.
    engine->start(Format::mp4);
    ASSERT_EQ(runner.runs.size(), 1);
    EXPECT_EQ(runner.runs[0].program, "/usr/bin/yt-dlp");
    const QString folder = parts(runner.runs[0]);
    EXPECT_EQ(runner.runs[0].arguments,
              (QStringList{"-f", "bv*[ext=mp4]+ba[ext=m4a]/b[ext=mp4]/b", "--merge-output-format", "mp4", "--paths",
                           "home:" + folder, "--paths", "temp:" + folder + "/work", "-o", "%(title)s.%(ext)s",
                           "https://youtu.be/a"}));
    EXPECT_TRUE(engine->running());
    EXPECT_EQ(engine->status(), "Downloading MP4\u2026");
    // Saved once moved out beside the user's own file of that name.
    for (const QString &path : {tempPath("Downloads/a.mp4"), folder + "/a.mp4"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(path.toUtf8()) > 0);
    }
    runner.finish(0, 0, "lots of progress\n");
    // The process ending does not end the run; the move out of the part folder still has to
    // happen, and waitUntil waits for it.
    EXPECT_TRUE(engine->running());
    ASSERT_TRUE(waitUntil([&] { return !engine->running(); }));
    EXPECT_EQ(engine->status(), "Saved MP4 to Downloads");
    EXPECT_EQ(engine->urlText(), "https://youtu.be/a");
    // Only the two files remain: the user's a.mp4, the download saved as a 2.mp4, and no part
    // folder.
    EXPECT_EQ(QDir(tempPath("Downloads")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"a 2.mp4", "a.mp4"}));
}

TEST_F(MediaDownloadEngineTest, BuildsEachFormatsArgumentsAndReportsFailures)
{
    tools.tools = {{"yt-dlp", "/y"}, {"ffmpeg", "/f"}};
    auto engine = make(Kind::youtube);
    engine->setUrlText("https://www.youtube.com/watch?v=1");
    engine->start(Format::mov);
    const QString folder = parts(runner.runs[0]);
    EXPECT_EQ(runner.runs[0].arguments,
              (QStringList{"-f", "bv*[vcodec^=avc]+ba[acodec^=mp4a]/bv*[ext=mp4]+ba[ext=m4a]/bv*+ba/b",
                           "--merge-output-format", "mov", "--remux-video", "mov", "--paths", "home:" + folder,
                           "--paths", "temp:" + folder + "/work", "-o", "%(title)s.%(ext)s",
                           "https://www.youtube.com/watch?v=1"}));
    // Exit code 1 with two output lines gives those lines joined as the status, and the part
    // folder is removed.
    runner.finish(0, 1, "[youtube] 1: Downloading\nERROR: Sign in to confirm your age\n");
    ASSERT_TRUE(waitUntil([&] { return !engine->running(); }));
    EXPECT_EQ(engine->status(), "[youtube] 1: Downloading ERROR: Sign in to confirm your age");
    EXPECT_FALSE(QFileInfo::exists(folder));
    engine->start(Format::mp3);
    // MP3 extracts audio, so its arguments start with -x and the audio format.
    EXPECT_EQ(runner.runs[1].arguments.mid(0, 3), (QStringList{"-x", "--audio-format", "mp3"}));
    // A failure with empty output falls back to Download failed.
    runner.finish(1, 2, "");
    ASSERT_TRUE(waitUntil([&] { return !engine->running(); }));
    EXPECT_EQ(engine->status(), "Download failed");

    // The music kind offers MP3 only; MOV there changes nothing.
    auto spotify = make(Kind::spotify);
    spotify->setUrlText("spotify:track:abc");
    const QString before = spotify->status();
    // The music kind offers MP3 only, so MOV leaves the status unchanged and adds no run.
    spotify->start(Format::mov);
    EXPECT_EQ(spotify->status(), before);
    EXPECT_EQ(runner.runs.size(), 2);
    EXPECT_EQ(MediaDownloadEngine::formatFromRaw("mp3"), Format::mp3);
    // formatFromRaw matches case-sensitively, so upper-case MP3 gives no format.
    EXPECT_EQ(MediaDownloadEngine::formatFromRaw("MP3"), std::nullopt);
}

} // namespace
