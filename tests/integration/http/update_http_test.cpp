/*
 * Integration tests that drive UpdateService against a local HTTPS server. Manifest replies decide
 * the status, and downloads are checked against their SHA-256, saved in the downloads folder and
 * opened through a fake launcher. The fixture builds the settings, permission and credential
 * stores that the service's skipped version is bound to, and records every statusChanged in
 * statuses. Helpers serve manifests and images, run one check or press until its status settles,
 * and list the parts left behind. Large images are computed from their offset, so 64 MiB and 2 GiB
 * downloads can be served and hashed without a buffer of that size, and a KillRun role runs one
 * download in a child process that the last test kills.
 */
#include "canvas/canvascredentials.h"
#include "core/partfile.h"
#include "core/appnotifications.h"
#include "fakes/fakeapplauncher.h"
#include "fakes/fakepermissionbackend.h"
#include "fakes/fakesecretstore.h"
#include "fakes/qtwebfetcher.h"
#include "store/appsettings.h"
#include "store/permissioncenter.h"
#include "support/killrun.h"
#include "support/localhttpserver.h"
#include "support/patience.h"
#include "support/pavlettest.h"
#include "support/qmleval.h"
#include "support/smallfilesystem.h"
#include "update/updateservice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

namespace {

using Kind = UpdateStatus::Kind;

// A made-up image of any size, never held whole: its bytes at an offset.
QByteArray imageBytes(qint64 offset, qint64 length)
{
    // Built once: 1 MiB of pseudo-random bytes from a fixed seed, so every call, and every run of
    // the program, sees the same image for the same offset.
    static const QByteArray pattern = [] {
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        // fillRange writes 32-bit words, hence a count of size / 4; 1 << 20 is a multiple of 4, so
        // every byte is filled.
        QRandomGenerator(11).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        return bytes;
    }();
    QByteArray out(length, Qt::Uninitialized);
    // The mask wraps the index modulo 1 MiB only because the pattern's size is a power of two; the
    // added block number (offset >> 20) makes each MiB differ from the last. For example, offset
    // 1048577 reads pattern[1] plus 1, with char arithmetic wrapping.
    for (qint64 i = 0; i < length; ++i)
        out[i] = char(pattern[(offset + i) & (pattern.size() - 1)] + char((offset + i) >> 20));
    return out;
}
// Hex SHA-256 of the first size bytes, fed in 1 MiB chunks with the last one shortened by qMin.
// For size 1.5 MiB that is one full chunk, then one of 0.5 MiB. The result is lowercase hex.
QByteArray imageDigest(qint64 size)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qint64 at = 0; at < size; at += 1 << 20)
        hash.addData(imageBytes(at, qMin<qint64>(1 << 20, size - at)));
    return hash.result().toHex();
}
// A reply whose body comes from imageBytes at the requested offsets, up to streamedSize, rather
// than from a stored array.
LocalHttpServer::Reply streamedImage(qint64 size)
{
    LocalHttpServer::Reply reply;
    reply.contentType = "application/octet-stream";
    reply.streamedSize = size;
    reply.streamed = imageBytes;
    return reply;
}

// Resident memory from the VmRSS line, which is given in kB. For "VmRSS:\t 123456 kB", mid(6) and
// trimmed leave "123456 kB", and the first word gives 123456 * 1024 bytes. The result is -1 when
// the file can't be opened or has no such line.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Downloads to the folder named second what the update host at the address
// named first offers, as the island's button does; 0 once it is ready.
const KillRun::Role updateRole("update", [](const QStringList &arguments) {
    // The child is a separate run, so it must trust the test certificate itself.
    LocalHttpServer::trustTestCertificate();
    QNetworkAccessManager network;
    QtWebFetcher fetcher{&network};
    // Nothing here advances this clock, so only the network ends the waits below.
    FakeClock clock;
    FakeScheduler scheduler{clock};
    FakeAppLauncher desktop;
    UpdateService::Options options;
    options.updateBase = QUrl(arguments.value(0));
    options.currentVersion = "1.4.0";
    options.downloadsFolder = arguments.value(1);
    UpdateService service(&fetcher, &network, &scheduler, &desktop, options);
    // Exit code 2 means the offer never showed, which keeps it apart from 1, a download that ended
    // in anything but ready.
    service.check(false);
    if (!waitUntil([&] { return service.status().is(Kind::available); }))
        return 2;
    // Called only after the check succeeded, just before the download starts.
    KillRun::started();
    service.downloadOrOpen();
    // The wait's own result is ignored: the status read afterwards decides between 0 and 1.
    waitUntil([&] { return !service.status().is(Kind::downloading); });
    return service.status().is(Kind::ready) ? 0 : 1;
});

// A server on a thread of its own, so that the test's main thread runs
// only the downloading side.
class ServerThread {
public:
    // The server is created on the main thread, then moved to its own thread and set up there.
    // BlockingQueuedConnection makes the constructor return only after listening and url are set.
    // It works because the calling thread differs from the server's thread.
    explicit ServerThread(const LocalHttpServer::Reply &image)
    {
        m_server->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_server,
            [this, image] {
                listening = m_server->listenTls();
                m_server->setReply("/Pavlet.dmg", image);
                url = m_server->url("/Pavlet.dmg");
            },
            Qt::BlockingQueuedConnection);
    }
    // deleteLater is posted before quit, so the server is deleted on its own thread as that thread
    // finishes. wait keeps m_thread alive until then.
    ~ServerThread()
    {
        m_server->deleteLater();
        m_thread.quit();
        m_thread.wait();
    }
    // Written on the server's thread and read on the main thread only after the blocking call
    // above.
    bool listening = false;
    QUrl url;

private:
    QThread m_thread;
    LocalHttpServer *m_server = new LocalHttpServer;
};

// An update host on 127.0.0.1 over TLS, with a service that runs version
// 1.4.0, build 20.
class UpdateServiceTest : public PavletTest {
protected:
    // The order matters: settings takes permissions and credentials, and makeService binds the new
    // service to settings, so it comes last. defaults and scheduler come from the base fixture.
    void SetUp() override
    {
        PavletTest::SetUp();
        LocalHttpServer::trustTestCertificate();
        ASSERT_TRUE(server.listenTls());
        permissions = std::make_unique<PermissionCenter>(&backend, defaults.get(), scheduler.get(), &notifications);
        credentials = std::make_unique<CanvasCredentialStore>(&secrets, defaults.get(), tempPath("legacy-token"));
        settings = std::make_unique<AppSettings>(defaults.get(), &loginItem, permissions.get(), credentials.get(),
                                                 &notifications);
        makeService();
    }
    // A fresh service, as at a new start of the program.
    void makeService(int stallMs = UpdateService::DownloadStallTimeoutMs)
    {
        UpdateService::Options options;
        options.stallTimeoutMs = stallMs;
        options.updateBase = server.baseUrl();
        options.currentVersion = "1.4.0";
        options.currentBuild = "20";
        options.downloadsFolder = tempPath("Downloads");
        options.temporaryFolder = tempPath("tmp");
        service = std::make_unique<UpdateService>(&fetcher, &network, scheduler.get(), &desktop, options);
        bindSkippedUpdateVersion(settings.get(), service.get());
        QObject::connect(service.get(), &UpdateService::statusChanged,
                         [this] { statuses.append(service->status()); });
    }

    // Builds the JSON by hand, so version and url must hold no quotes. manifest("1.4", 21) yields
    // {"version":"1.4","build":21,"url":"<server>/Pavlet.dmg","sha256":"aaa…","notes":"Notes"}.
    // The default digest is 64 characters of 'a', the right length for checks that never download.
    QByteArray manifest(const QByteArray &version, qint64 build = 0, const QByteArray &digest = {},
                        const QString &url = {})
    {
        const QString image = url.isEmpty() ? server.url("/Pavlet.dmg").toString() : url;
        return R"({"version":")" + version + R"(","build":)" + QByteArray::number(build) + R"(,"url":")"
               + image.toUtf8() + R"(","sha256":")" + (digest.isEmpty() ? QByteArray(64, 'a') : digest)
               + R"(","notes":"Notes"})";
    }
    // Status and content type are set apart, so a JSON body can come with an error status, and an
    // HTML page with a success status.
    void serveManifest(const QByteArray &body, int status = 200, const QByteArray &type = "application/json")
    {
        LocalHttpServer::Reply reply = LocalHttpServer::json(body, status);
        reply.contentType = type;
        server.setReply("/update.json", reply);
    }
    // omitLength sends no Content-Length, and cutAfter breaks the body off after that many bytes;
    // -1 sends it whole.
    void serveImage(const QByteArray &image, bool omitLength = false, qsizetype cutAfter = -1)
    {
        LocalHttpServer::Reply reply = LocalHttpServer::json(image);
        reply.contentType = "application/octet-stream";
        reply.omitLength = omitLength;
        reply.cutAfter = cutAfter;
        server.setReply("/Pavlet.dmg", reply);
    }
    // Lowercase hex; callers pass toUpper() to show that the service compares digests regardless
    // of case.
    static QByteArray digestOf(const QByteArray &data)
    {
        return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
    }
    // Runs one check to its end.
    void check(bool prompt = true)
    {
        service->check(prompt);
        ASSERT_TRUE(waitUntil([&] { return !service->status().is(Kind::checking); }));
    }
    // A press may first run a check and then download, so the wait lasts until neither is under
    // way.
    void press()
    {
        service->downloadOrOpen();
        ASSERT_TRUE(waitUntil([&] {
            return !service->status().is(Kind::checking) && !service->status().is(Kind::downloading);
        }));
    }
    // An available image to download, already checked.
    QByteArray offerImage(qsizetype size = 300000)
    {
        // Deterministic bytes, so the digest is known in advance. For example, i = 2 gives 262 %
        // 251 = 11.
        QByteArray image(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            image[i] = char(i * 131 % 251);
        serveManifest(manifest("1.5.0", 1, digestOf(image).toUpper()));
        serveImage(image);
        check(false);
        // EXPECT rather than ASSERT, so the helper still returns the image.
        EXPECT_TRUE(service->status().is(Kind::available));
        return image;
    }
    // Parts left in the download's folders.
    QStringList temporaryFiles() const
    {
        // Every file in tmp and every hidden dot file in Downloads, which is where parts appear.
        // The saved Pavlet.dmg has no leading dot, so it is never counted.
        return QDir(tempPath("tmp")).entryList(QDir::Files | QDir::Hidden)
               + QDir(tempPath("Downloads")).entryList({".*"}, QDir::Files | QDir::Hidden);
    }
    void keepOlderImage()
    {
        QFile old(savedImage());
        ASSERT_TRUE(QDir().mkpath(tempPath("Downloads")) && old.open(QIODevice::WriteOnly) && old.write("older"));
    }
    // An empty array when no image is saved.
    QByteArray savedBytes() const
    {
        QFile saved(savedImage());
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    }
    QString savedImage() const { return tempPath("Downloads/Pavlet.dmg"); }

    // Members are destroyed in reverse order, so the service goes before settings, permissions and
    // credentials, and all of them before network and server. fetcher needs network declared above
    // it.
    LocalHttpServer server;
    QNetworkAccessManager network;
    QtWebFetcher fetcher{&network};
    FakePermissionBackend backend;
    FakeLoginItem loginItem;
    FakeAppLauncher desktop;
    AppNotifications notifications;
    FakeSecretStore secrets;
    std::unique_ptr<CanvasCredentialStore> credentials;
    std::unique_ptr<PermissionCenter> permissions;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<UpdateService> service;
    QList<UpdateStatus> statuses;
};

} // namespace

// Each case gets a fresh service, so no offer carries over. check() prompts, so wantsPrompt must
// follow hasLatest in every case.
TEST_F(UpdateServiceTest, ManifestRepliesDecideTheStatus)
{
    // An image URL on a host other than the update host.
    const QString foreign = QStringLiteral("https://evil.example/Pavlet.dmg");
    // The update host's own image URL, but over plain http.
    const QString plain = server.url("/Pavlet.dmg").toString().replace("https:", "http:");
    const struct {
        const char *name;
        QByteArray body;
        int status;
        QByteArray type;
        UpdateStatus expected;
        bool hasLatest;
    } cases[] = {
        {"newer", manifest("1.5.0"), 200, "application/json", UpdateStatus::available(), true},
        {"same version, newer build", manifest("1.4", 21), 200, "application/json", UpdateStatus::available(), true},
        {"same version and build", manifest("1.4.0", 20), 200, "application/json", UpdateStatus::upToDate(), false},
        {"older", manifest("1.3.9", 99), 200, "application/json", UpdateStatus::upToDate(), false},
        {"no manifest", "missing", 404, "text/plain", UpdateStatus::upToDate(), false},
        {"broken host's page", "  \n<!DOCTYPE HTML><html>busy</html>", 503, "text/html", UpdateStatus::upToDate(),
         false},
        {"error with json", manifest("1.5.0"), 503, "application/json",
         UpdateStatus::failed("Couldn't check for updates."), false},
        {"malformed", "{\"version\":", 200, "application/json", UpdateStatus::failed("Couldn't check for updates."),
         false},
        {"plain http image", manifest("1.5.0", 0, {}, plain), 200, "application/json",
         UpdateStatus::failed("Couldn't check for updates."), false},
        {"foreign image host", manifest("1.5.0", 0, {}, foreign), 200, "application/json",
         UpdateStatus::failed("Couldn't check for updates."), false},
    };
    for (const auto &c : cases) {
        makeService();
        serveManifest(c.body, c.status, c.type);
        check();
        EXPECT_EQ(service->status(), c.expected) << c.name;
        EXPECT_EQ(service->hasLatest(), c.hasLatest) << c.name;
        EXPECT_EQ(service->wantsPrompt(), c.hasLatest) << c.name;
    }
    // This is the request of the last case.
    const auto request = server.lastRequest();
    EXPECT_EQ(request.target, "/update.json");
    EXPECT_EQ(request.header("Accept"), "application/json");
}

TEST_F(UpdateServiceTest, FailuresKeepTheLastManifestAndNameTheNetwork)
{
    serveManifest(manifest("1.5.0", 3));
    check();
    // Copied, so later checks can be compared with the earlier offer.
    const UpdateManifest offered = *service->latest();

    // A failed check keeps the earlier offer but does not prompt for it.
    serveManifest("{}");
    check();
    EXPECT_EQ(service->status(), UpdateStatus::failed("Couldn't check for updates."));
    EXPECT_EQ(service->latest(), offered);
    EXPECT_FALSE(service->wantsPrompt());

    // A host that never answers runs into the 12 s limit.
    LocalHttpServer::Reply silent = LocalHttpServer::json("{}");
    // A delay of -1 means the server never answers.
    silent.delayMs = -1;
    server.setReply("/update.json", silent);
    service->check(true);
    // Two earlier checks plus this one make three, so the request is in flight before fake time
    // moves.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 3; }));
    // One millisecond short of the limit it is still checking; the last millisecond ends the
    // check.
    scheduler->advance(UpdateService::CheckTimeoutMs - 1);
    EXPECT_TRUE(service->status().is(Kind::checking));
    scheduler->advance(1);
    ASSERT_TRUE(waitUntil([&] { return !service->status().is(Kind::checking); }));
    EXPECT_EQ(service->status(), UpdateStatus::failed(UpdateService::NetworkMessage));
    EXPECT_EQ(service->latest(), offered);

    // A reply that breaks off is a lost connection.
    LocalHttpServer::Reply cut = LocalHttpServer::json(manifest("1.6.0"));
    // The body breaks off after 10 bytes.
    cut.cutAfter = 10;
    server.setReply("/update.json", cut);
    check();
    EXPECT_EQ(service->status(), UpdateStatus::failed(UpdateService::NetworkMessage));
}

TEST_F(UpdateServiceTest, TryAgainAfterATimeOutOpensANewConnection)
{
    // A proxy that takes the connection and never answers it.
    LocalHttpServer proxy;
    // A plain listener: an HTTPS request through an HTTP proxy opens with CONNECT, which this
    // proxy holds unanswered.
    ASSERT_TRUE(proxy.listen());
    LocalHttpServer::Reply held;
    held.delayMs = -1;
    proxy.setDefaultReply(held);
    network.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));

    // The count must reach the attempt number each time, so every retry sends its own CONNECT
    // rather than waiting on the held one.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // The first check, then "Try again" on the failure it left.
        if (attempt == 1)
            service->check(true);
        else
            service->downloadOrOpen();
        ASSERT_TRUE(waitUntil([&] { return proxy.requestCount() == attempt; })) << "attempt " << attempt;
        // Only the scheduler's time ends each attempt, one millisecond short and then exactly at
        // CheckTimeoutMs.
        scheduler->advance(UpdateService::CheckTimeoutMs - 1);
        EXPECT_TRUE(service->status().is(Kind::checking));
        scheduler->advance(1);
        ASSERT_TRUE(waitUntil([&] { return !service->status().is(Kind::checking); }));
        EXPECT_EQ(service->status(), UpdateStatus::failed(UpdateService::NetworkMessage));
    }
    EXPECT_EQ(proxy.requests().value(0).method, "CONNECT");
}

// The 100 ms delay keeps the first check running while the second check and the press arrive. Both
// must be ignored: one request, and exactly checking then available.
TEST_F(UpdateServiceTest, ChecksDoNotOverlap)
{
    LocalHttpServer::Reply slow = LocalHttpServer::json(manifest("1.5.0"));
    slow.delayMs = 100;
    server.setReply("/update.json", slow);
    service->check(true);
    service->check(true);
    service->downloadOrOpen();
    ASSERT_TRUE(waitUntil([&] { return service->status().is(Kind::available); }));
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(statuses, QList<UpdateStatus>({UpdateStatus::checking(), UpdateStatus::available()}));
}

// dismiss() with no offer must not write the setting; a fresh service follows so the dismissal
// can't affect the steps below.
TEST_F(UpdateServiceTest, PromptRules)
{
    // Dismissing with nothing offered stores nothing.
    service->dismiss();
    EXPECT_FALSE(defaults->contains("skippedUpdateVersion"));
    makeService();

    serveManifest(manifest("1.5.0"));
    check(false);
    EXPECT_TRUE(service->status().is(Kind::available));
    EXPECT_FALSE(service->wantsPrompt()) << "a check without prompting";

    // The skipped version reaches the service through bindSkippedUpdateVersion.
    settings->setSkippedUpdateVersion("1.5.0");
    check(true);
    EXPECT_TRUE(service->status().is(Kind::available));
    EXPECT_FALSE(service->wantsPrompt()) << "the skipped version";

    serveManifest(manifest("1.6.0"));
    check(true);
    EXPECT_TRUE(service->wantsPrompt());

    service->dismiss();
    EXPECT_FALSE(service->wantsPrompt());
    // Dismissing stores the offered version as skipped.
    EXPECT_EQ(settings->skippedUpdateVersion(), "1.6.0");
    EXPECT_TRUE(service->status().is(Kind::available)) << "the settings card still offers it";

    serveManifest(manifest("1.7.0"));
    check(true);
    // 1.7.0 is not skipped, yet the earlier dismissal holds for the life of this service.
    EXPECT_FALSE(service->wantsPrompt()) << "dismissed for the rest of the run";
}

TEST_F(UpdateServiceTest, DownloadVerifiesSavesAndOpens)
{
    // The first press only checks.
    const QByteArray image = [&] {
        // 300000 bytes of 'p', so the digest of this exact body is known.
        QByteArray data(300000, 'p');
        serveManifest(manifest("1.5.0", 1, digestOf(data).toUpper()));
        serveImage(data);
        return data;
    }();
    // With no manifest read yet, the first press only checks, hence the single request.
    press();
    EXPECT_TRUE(service->status().is(Kind::available));
    EXPECT_EQ(server.requestCount(), 1);

    // The new image must replace this older file in place.
    keepOlderImage();
    statuses.clear();
    press();
    EXPECT_EQ(service->status(), UpdateStatus::ready(QUrl::fromLocalFile(savedImage())));
    QFile saved(savedImage());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), image);
    EXPECT_TRUE(temporaryFiles().isEmpty());
    EXPECT_EQ(desktop.urls, QList<QUrl>({QUrl::fromLocalFile(savedImage())}));
    ASSERT_GE(statuses.size(), 2);
    // Progress starts at 0 and reaches 1.0 just before the final ready status.
    EXPECT_EQ(statuses.first(), UpdateStatus::downloading(0));
    EXPECT_EQ(statuses[statuses.size() - 2], UpdateStatus::downloading(1.0));

    // Pressing again opens the same image and downloads nothing.
    const int requests = server.requestCount();
    service->downloadOrOpen();
    EXPECT_EQ(desktop.urls.size(), 2);
    EXPECT_EQ(server.requestCount(), requests);
    // Nothing here opens it: the card says so, and the image stays ready.
    desktop.urlsOpen = false;
    service->downloadOrOpen();
    EXPECT_EQ(service->status().message, UpdateService::NothingOpensMessage);
}

TEST_F(UpdateServiceTest, AWrongImageIsThrownAwayAndCanBeRetried)
{
    offerImage();
    // An error page is not taken for the image, nor a wrong image for a
    // missing one.
    server.setReply("/Pavlet.dmg", LocalHttpServer::json("<html>Not Found</html>", 404));
    press();
    EXPECT_EQ(service->status(), UpdateStatus::failed("Download failed: the server answered 404"));
    // A 200 with the wrong bytes fails the checksum, and neither part nor image remains.
    serveImage("<html>Not the image</html>");
    press();
    EXPECT_EQ(service->status(), UpdateStatus::failed("Update file didn't match the checksum"));
    EXPECT_TRUE(temporaryFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(savedImage()));
    EXPECT_TRUE(service->hasLatest());
    EXPECT_TRUE(desktop.urls.isEmpty());

    // Meanwhile the host has put the image somewhere else, with its own
    // checksum: "Try again" reads the manifest again and downloads that one.
    QByteArray fixed(200000, 'p');
    LocalHttpServer::Reply image = LocalHttpServer::json(fixed);
    image.contentType = "application/octet-stream";
    server.setReply("/fixed/Pavlet.dmg", image);
    serveManifest(manifest("1.5.0", 2, digestOf(fixed), server.url("/fixed/Pavlet.dmg").toString()));
    // Cleared so that only the retry's two requests are counted: the manifest first, then the new
    // URL.
    server.clearRequests();
    press();
    ASSERT_TRUE(service->status().is(Kind::ready)) << service->status().message.toStdString();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].path, "/update.json");
    EXPECT_EQ(requests[1].path, "/fixed/Pavlet.dmg");
    QFile saved(savedImage());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), fixed);
    EXPECT_EQ(service->latest()->build, 2);
}

// Whatever ends a download early, the older image keeps its name and bytes
// and no part is left.
TEST_F(UpdateServiceTest, ABrokenOffDownloadKeepsTheOlderImage)
{
    const QByteArray image = offerImage();
    keepOlderImage();
    // Cut at half: 150000 of 300000 bytes.
    serveImage(image, false, image.size() / 2);
    press();
    EXPECT_EQ(service->status(), UpdateStatus::failed("Download didn't finish"));

    // A server that stops sending but holds the connection.
    makeService(300);
    check(false);
    LocalHttpServer::Reply stalled = LocalHttpServer::json(image);
    stalled.cutAfter = image.size() / 2;
    stalled.holdOpen = true;
    server.setReply("/Pavlet.dmg", stalled);
    press();
    EXPECT_EQ(service->status(), UpdateStatus::failed("Download stalled: the server stopped sending"));
    EXPECT_EQ(savedBytes(), "older");

    // A full disk.
    serveImage(image);
    // An empty why means the small file system was set up.
    SmallFileSystem disk(tempPath("Downloads"));
    ASSERT_TRUE(disk.why.isEmpty()) << disk.why.toStdString();
    // The older image is written again, now inside the small file system.
    keepOlderImage();
    press();
    EXPECT_EQ(service->status(), UpdateStatus::failed("Couldn't save the disk image"));
    EXPECT_EQ(savedBytes(), "older");
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(", ").toStdString();
}

// Redirects stay on the update host's names; one elsewhere is not followed.
TEST_F(UpdateServiceTest, RedirectsToAnotherHostAreRefused)
{
    const QByteArray image = offerImage();
    QUrl elsewhere = server.url("/Pavlet.dmg");
    elsewhere.setHost("localhost");
    LocalHttpServer::Reply moved = LocalHttpServer::json({}, 302);
    moved.headers = {{"Location", elsewhere.toEncoded()}};
    server.setReply("/Pavlet.dmg", moved);
    server.clearRequests();
    press();
    EXPECT_EQ(service->status(), UpdateStatus::failed("Update file is on another host"));
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(temporaryFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(savedImage()));
}

// Ending the service in the middle of a download lets go of the partial
// image: the file is removed and its file object destroyed.
TEST_F(UpdateServiceTest, EndingTheServiceMidDownloadFreesThePartialImage)
{
    const QByteArray image = offerImage();
    LocalHttpServer::Reply reply = LocalHttpServer::json(image);
    reply.contentType = "application/octet-stream";
    reply.cutAfter = image.size() / 2;
    reply.holdOpen = true;
    // The 50 ms delay and the held connection keep the download running while the test looks at
    // it.
    reply.delayMs = 50;
    server.setReply("/Pavlet.dmg", reply);
    service->downloadOrOpen();
    // Waits until one part with some bytes exists in Downloads, so the service holds an open,
    // written file.
    ASSERT_TRUE(waitUntil([&] {
        const QStringList files = temporaryFiles();
        return files.size() == 1 && QFileInfo(tempPath("Downloads/" + files.first())).size() > 0;
    }));
    // The part's QFile is a child of the service, so destroying the service destroys it.
    const QList<QFile *> files = service->findChildren<QFile *>();
    ASSERT_EQ(files.size(), 1) << "the service holds the image it writes";
    bool destroyed = false;
    QObject::connect(files.first(), &QObject::destroyed, [&] { destroyed = true; });
    // Destroying the service mid-download must remove the part as well.
    service.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(UpdateServiceTest, WithoutALengthProgressStaysAtZero)
{
    const QByteArray image = offerImage();
    // No Content-Length: every downloading status must keep a fraction of 0.
    serveImage(image, true);
    statuses.clear();
    press();
    EXPECT_TRUE(service->status().is(Kind::ready));
    for (const UpdateStatus &s : statuses) {
        if (s.is(Kind::downloading)) {
            EXPECT_EQ(s.fraction, 0.0);
        }
    }
}

TEST_F(UpdateServiceTest, ProgressAfterTheFinishIsIgnoredAndHashingWaits)
{
    // 2 << 20 is 2 MiB, so the download reply is still unfinished right after the press.
    offerImage(2 << 20);
    statuses.clear();
    service->downloadOrOpen();
    QNetworkReply *download = nullptr;
    // Finished replies are skipped, leaving only the running download.
    for (QNetworkReply *reply : service->findChildren<QNetworkReply *>()) {
        if (!reply->isFinished())
            download = reply;
    }
    ASSERT_TRUE(download);
    // Once the service has handled the end of the transfer, report progress
    // from it the way a late report would arrive, before the hashing is done.
    bool stillDownloading = false;
    // Connected after the service's own handler, so it runs after it: the status is still
    // downloading, and the late 1/4 progress must not move the fraction back.
    QObject::connect(download, &QNetworkReply::finished, [&] {
        stillDownloading = service->status().is(Kind::downloading);
        emit download->downloadProgress(1, 4);
    });
    ASSERT_TRUE(waitUntil([&] { return !service->status().is(Kind::downloading); }));
    EXPECT_TRUE(stillDownloading) << "the image is checked after the reply has been handed back";
    EXPECT_TRUE(service->status().is(Kind::ready));
    double last = -1;
    for (const UpdateStatus &s : statuses) {
        if (!s.is(Kind::downloading))
            continue;
        EXPECT_GE(s.fraction, last) << "progress went back";
        last = s.fraction;
    }
    // Pressing once more opens, it does not hang in "downloading".
    service->downloadOrOpen();
    EXPECT_EQ(desktop.urls.size(), 2);
}

TEST_F(UpdateServiceTest, StateReadsFromQml)
{
    QQmlEngine qml;
    // QML reads the service's properties and calls its methods by name.
    qml.rootContext()->setContextProperty("updater", service.get());
    const auto eval = [&](const QString &expression) { return evalQml(qml, expression); };
    // host comes from updateBase, here the server on 127.0.0.1.
    EXPECT_EQ(eval("updater.hasLatest + '|' + updater.currentVersion + '|' + updater.currentBuild + '|' + updater.host")
                  .toString(),
              "false|1.4.0|20|127.0.0.1");
    serveManifest(manifest("1.5.0", 7));
    eval("updater.check(true)");
    ASSERT_TRUE(waitUntil([&] { return service->status().is(Kind::available); }));
    EXPECT_EQ(eval("updater.status.kind").toInt(), int(Kind::available));
    EXPECT_EQ(eval("updater.latest.version + '|' + updater.latest.build + '|' + updater.wantsPrompt").toString(),
              "1.5.0|7|true");
    eval("updater.dismiss()");
    EXPECT_FALSE(service->wantsPrompt());
}

// Only a stall ends a download: one that trickles in for many times the
// stall limit finishes.
TEST_F(UpdateServiceTest, ASlowDownloadFinishes)
{
    // A stall limit of 1000 ms. 120000 bytes in 1200-byte pieces every 40 ms is 100 pieces, about
    // 4 s, several times the limit, while each piece comes well within it.
    makeService(1000);
    const QByteArray image = offerImage(120000);
    LocalHttpServer::Reply slow = LocalHttpServer::json(image);
    slow.contentType = "application/octet-stream";
    slow.trickleMs = 40;
    slow.tricklePiece = 1200;
    server.setReply("/Pavlet.dmg", slow);
    QElapsedTimer took;
    took.start();
    press();
    EXPECT_TRUE(service->status().is(Kind::ready)) << service->status().message.toStdString();
    EXPECT_GT(took.elapsed(), 3000);
    EXPECT_EQ(savedBytes(), image);
}

// A 2 GiB image from a fast server: the main thread never waits long and
// memory stays where it was, during the download and after.
TEST_F(UpdateServiceTest, ALargeFastDownloadKeepsTheMainThreadFreeAndMemoryFlat)
{
    // 2 GiB, served from its own thread, so gaps on this thread measure only the downloading side.
    constexpr qint64 size = qint64(2) << 30;
    ServerThread fast(streamedImage(size));
    ASSERT_TRUE(fast.listening);
    // The digest is computed before any measuring starts.
    serveManifest(manifest("1.5.0", 1, imageDigest(size), fast.url.toString()));
    check(false);
    ASSERT_TRUE(service->status().is(Kind::available));

    // Every 5 ms the probe records the longest gap between its turns and the highest resident
    // memory.
    const qint64 before = residentBytes();
    qint64 most = before;
    qint64 longestGap = 0;
    QElapsedTimer sinceTurn;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, sinceTurn.restart());
        most = qMax(most, residentBytes());
    });
    Patience::IdleWatch idle;
    sinceTurn.start();
    probe.start(5);
    service->downloadOrOpen();
    // Up to ten minutes for the whole download.
    ASSERT_TRUE(waitUntil([&] { return !service->status().is(Kind::downloading); }, 600000));
    probe.stop();
    EXPECT_TRUE(service->status().is(Kind::ready)) << service->status().message.toStdString();
    EXPECT_EQ(QFileInfo(savedImage()).size(), size);
    // The bound comes from IdleWatch, starting from 250 ms.
    EXPECT_LT(longestGap, idle.bound(250));
    // 50 << 20 is 50 MiB, allowed both at the peak and after the end.
    EXPECT_LT(most - before, 50 << 20);
    EXPECT_LT(residentBytes() - before, 50 << 20);
}

// Killed at any moment of a download, the older image keeps its name until
// a whole new one takes it, and the restart clears the parts.
TEST_F(UpdateServiceTest, AKilledDownloadLeavesTheOlderImageOrTheWholeNewOne)
{
    // 64 MiB served by streamedImage, with the digest computed once here.
    constexpr qint64 size = 64 << 20;
    const QByteArray digest = imageDigest(size);
    serveManifest(manifest("1.5.0", 1, digest));
    server.setReply("/Pavlet.dmg", streamedImage(size));
    const QString folder = tempPath("killed");
    const QString image = QDir(folder).filePath("Pavlet.dmg");
    // Writes the 5-byte older image, and is true only if all 5 bytes were written.
    const auto older = [&] {
        QFile file(image);
        return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write("older") == 5;
    };
    ASSERT_TRUE(older());
    QString why;
    // Runs the update role 20 times against this server and folder, killing it at varied moments.
    // The callback checks each run and restores the older image for the next one.
    ASSERT_TRUE(KillRun::killRepeatedly("update", {server.baseUrl().toString(), folder}, 20, [&](const KillRun::Kill &kill) {
        SCOPED_TRACE(kill.describe().toStdString());
        // A run that ended on its own must have exited 0.
        EXPECT_EQ(kill.finishedWith.value_or(0), 0);
        QFile saved(image);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // 5 bytes means the older image; anything else must be the whole 64 MiB with the served
        // digest.
        if (saved.size() != 5) {
            EXPECT_EQ(saved.size(), size);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(&saved);
            EXPECT_EQ(hash.result().toHex(), digest);
        } else {
            EXPECT_EQ(saved.readAll(), "older");
        }
        saved.close();
        // Clears the parts a killed run left, after which only the image may remain.
        PartFile::clearLeftovers({folder});
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Pavlet.dmg"});
        ASSERT_TRUE(older());
    }, &why)) << why.toStdString();
}
