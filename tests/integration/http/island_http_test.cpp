/*
 * Drives the island's view model through a LocalHttpServer on 127.0.0.1. CanvasUpdateTest serves
 * Canvas API paths and an update manifest over TLS. Its tests check the Canvas status texts, that
 * a failed refresh keeps the last board, and that changing school clears it. They also check day
 * and time-zone changes, which links may open, when the update check runs, and how the update
 * prompt moves between panels. ArtworkTest serves cover images with set delays to check how often
 * a missing cover is retried and that a late cover for an old track is dropped. Tests install
 * replies per path with serve or setReply, then call refresh(), which blocks until the model's
 * refresh callback runs. Time moves only through the fixture's clock and advance.
 */
#include "support/islandtest.h"
#include "support/localhttpserver.h"

#include "canvas/canvasservice.h"
#include "core/localeformats.h"
#include "core/userdefaults.h"
#include "store/appsettings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QImage>

#include <cstdio>

// A Canvas server and an update host on 127.0.0.1 over TLS.
class CanvasUpdateTest : public IslandTest {
protected:
    void SetUp() override
    {
        // The test certificate must be trusted before TLS requests reach the server, so this comes
        // before listenTls.
        LocalHttpServer::trustTestCertificate();
        ASSERT_TRUE(server.listenTls());
        // updateBase is set before the base SetUp and make() run, so the model they build sees
        // this server's address.
        updateBase = server.baseUrl();
        IslandTest::SetUp();
        make();
    }
    // The credential is saved under the server's base URL string, which ties the token to this
    // school.
    void connectAccount() { fakes->credentials.save(server.baseUrl().toString(), QStringLiteral("token")); }
    void serve(const QString &path, const QByteArray &body, int status = 200)
    {
        server.setReply(path, LocalHttpServer::json(body, status));
    }
    // Refreshes Canvas and waits for the answer.
    void refresh()
    {
        bool done = false;
        model->refreshCanvas([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
    void offerUpdate()
    {
        // The manifest's download URL points back at this server, and its sha256 is 64 'a'
        // characters. Its version "9.0.0" is the one later recorded as skipped.
        serve(QStringLiteral("/update.json"),
              R"({"version":"9.0.0","build":1,"url":")" + server.url("/Pavlet.dmg").toString().toUtf8()
                  + R"(","sha256":")" + QByteArray(64, 'a') + R"(","notes":""})");
        fakes->updater.check(true);
        // Blocks until the updater has parsed the manifest and wants to show its prompt.
        ASSERT_TRUE(waitUntil([&] { return fakes->updater.wantsPrompt(); }));
    }
    QString status() const { return fakes->settings.canvasStatus(); }
    // Signed in as Ada with one overdue essay on the board.
    void boardWithOneEssay()
    {
        connectAccount();
        // An empty planner leaves only the missing submission, which lands in overdue.
        serve(UserPath, R"({"name":"Ada"})");
        serve(MissingPath, R"([{"id":1,"name":"Essay"}])");
        serve(PlannerPath, "[]");
        refresh();
    }

    const QString UserPath = QStringLiteral("/api/v1/users/self");
    const QString MissingPath = QStringLiteral("/api/v1/users/self/missing_submissions");
    const QString PlannerPath = QStringLiteral("/api/v1/planner/items");
    LocalHttpServer server;
};

TEST_F(CanvasUpdateTest, CanvasStatusTexts)
{
    refresh();
    // With no credentials saved, a refresh reports "Not connected" and sets no user name.
    EXPECT_EQ(status(), QStringLiteral("Not connected"));
    EXPECT_FALSE(model->canvasUserName());

    connectAccount();
    // A failing user lookup with empty lists still counts as a successful load, giving "Token
    // loaded · no open work".
    serve(UserPath, "{}", 500);
    serve(MissingPath, "[]");
    serve(PlannerPath, "[]");
    refresh();
    EXPECT_EQ(status(), QStringLiteral("Token loaded · no open work"));

    serve(UserPath, R"({"name":"  Ada   Lovelace"})");
    refresh();
    // The status keeps the name exactly as sent, spaces included, while canvasFirstName() trims it
    // to "Ada". At 17:00 that first name goes into "Good evening".
    EXPECT_EQ(status(), QStringLiteral("Connected as   Ada   Lovelace"));
    EXPECT_EQ(model->canvasFirstName(), QStringLiteral("Ada"));
    clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(17, 0)));
    EXPECT_EQ(model->greeting(), QStringLiteral("Good evening, Ada"));

    // No name this time but open work: the text and name stay.
    serve(UserPath, "{}", 500);
    serve(MissingPath, R"([{"id":1,"name":"Essay","html_url":"https://school.example/a/1"}])");
    refresh();
    EXPECT_EQ(status(), QStringLiteral("Connected as   Ada   Lovelace"));
    EXPECT_TRUE(model->canvasUserName());
}

TEST_F(CanvasUpdateTest, ARejectedTokenSaysSoAndKeepsTheBoard)
{
    boardWithOneEssay();
    ASSERT_EQ(model->canvasBoard().overdue.size(), 1);

    // Canvas answers a bad token with either of two bodies.
    for (const QByteArray &body : {QByteArray(R"({"errors":[{"message":"Invalid access token."}]})"),
                                  QByteArray(R"({"status":"unauthenticated","errors":[{"message":"user authorization required"}]})")}) {
        LocalHttpServer::Reply refused = LocalHttpServer::json(body, 401);
        // The WWW-Authenticate header accompanies the 401, and each of the two bodies must be read
        // as a rejected token.
        refused.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray(R"(Bearer realm="canvas-lms")")));
        for (const QString &path : {UserPath, MissingPath, PlannerPath})
            server.setReply(path, refused);
        refresh();
        // The rejection is a failure that keeps the last board and its next assignment, so the
        // status mentions when that board was loaded.
        EXPECT_TRUE(status().startsWith(QStringLiteral("Token rejected · last loaded "))) << body.constData();
        EXPECT_TRUE(fakes->settings.canvasStatusFailed());
        EXPECT_EQ(model->canvasBoard().overdue.size(), 1) << body.constData();
        ASSERT_TRUE(model->nextAssignment());
    }
}

TEST_F(CanvasUpdateTest, AFailedRefreshKeepsTheBoardAndSaysCanvasCouldNotBeLoaded)
{
    // Started while the server answers 500: no "all caught up", no "no open work".
    connectAccount();
    for (const QString &path : {UserPath, MissingPath, PlannerPath})
        serve(path, R"({"errors":[{"message":"An error occurred."}]})", 500);
    refresh();
    EXPECT_EQ(status(), QStringLiteral("Couldn't load Canvas"));
    EXPECT_EQ(model->canvasProblem(), status());

    // Ada with one overdue essay and a reading due today, loaded at 14:05.
    clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(14, 5)));
    // 20:00 local time is sent in UTC ISO form. The board must convert it back to the local day,
    // so the reading is due today.
    const QByteArray tonight = QDateTime(QDate(2026, 3, 2), QTime(20, 0)).toUTC().toString(Qt::ISODate).toUtf8();
    serve(UserPath, R"({"name":"Ada Lovelace"})");
    serve(MissingPath, R"([{"id":1,"name":"Essay"}])");
    serve(PlannerPath, R"([{"plannable_id":2,"plannable_type":"assignment",
                           "plannable":{"title":"Reading","due_at":")" + tonight + R"("}}])");
    refresh();
    ASSERT_EQ(status(), QStringLiteral("Connected as Ada Lovelace"));
    EXPECT_FALSE(fakes->settings.canvasStatusFailed());
    EXPECT_TRUE(model->canvasProblem().isEmpty());
    ASSERT_EQ(model->canvasBoard().dueToday.size(), 1);
    const CanvasBoard loaded = model->canvasBoard();
    // loadedAt is formatted the same way the status formats the time, from 14:05 while the clock
    // stands there. Each failure below happens at 15:30 but must still name 14:05.
    const QString loadedAt = QLocale().toString(QTime(14, 5), LocaleFormats::hourMinute(QLocale()));
    clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(15, 30)));

    const QByteArray loginPage = "<!DOCTYPE html><html><head><title>Log In to Canvas</title></head>"
                                 "<body><form action=\"/login/canvas\"></form></body></html>";
    struct Case {
        const char *what;
        std::function<void()> breakIt;
    };
    // Each case breaks the server differently, and each must keep the 14:05 board, status text and
    // first name. A failing planner alone is enough to fail the whole refresh, and so are a
    // non-JSON body and an HTML log-in page.
    const Case cases[] = {
        {"500 everywhere", [&] {
             for (const QString &path : {UserPath, MissingPath, PlannerPath})
                 serve(path, "{}", 500);
         }},
        {"500 on the planner alone", [&] {
             serve(UserPath, R"({"name":"Ada Lovelace"})");
             serve(MissingPath, R"([{"id":1,"name":"Essay"}])");
             serve(PlannerPath, "{}", 500);
         }},
        {"not JSON", [&] {
             for (const QString &path : {UserPath, MissingPath, PlannerPath})
                 serve(path, "[{\"id\":1,");
         }},
        {"a log-in page", [&] {
             LocalHttpServer::Reply page = LocalHttpServer::json(loginPage);
             page.contentType = "text/html";
             for (const QString &path : {UserPath, MissingPath, PlannerPath})
                 server.setReply(path, page);
         }},
    };
    for (const Case &c : cases) {
        c.breakIt();
        refresh();
        EXPECT_EQ(status(), QStringLiteral("Couldn't load Canvas · last loaded ") + loadedAt) << c.what;
        EXPECT_TRUE(fakes->settings.canvasStatusFailed()) << c.what;
        EXPECT_EQ(model->canvasProblem(), status()) << c.what;
        EXPECT_EQ(model->canvasBoard(), loaded) << c.what;
        EXPECT_EQ(model->canvasFirstName(), QStringLiteral("Ada")) << c.what;
    }

    // The next refresh that gets through gives back the usual texts.
    serve(UserPath, "{}", 500);
    serve(MissingPath, R"([{"id":1,"name":"Essay"}])");
    serve(PlannerPath, "[]");
    refresh();
    EXPECT_EQ(status(), QStringLiteral("Connected as Ada Lovelace"));
    EXPECT_FALSE(fakes->settings.canvasStatusFailed());
    EXPECT_TRUE(model->canvasProblem().isEmpty());
    EXPECT_TRUE(model->canvasBoard().dueToday.isEmpty());
}

TEST_F(CanvasUpdateTest, AServerOutOfReachKeepsTheBoardAndSaysSo)
{
    boardWithOneEssay();
    ASSERT_EQ(model->canvasBoard().overdue.size(), 1);
    ASSERT_EQ(status(), QStringLiteral("Connected as Ada"));

    // Nothing answers on that port; then a server that hangs up mid-reply.
    struct Case {
        const char *what;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"no server", [&] { fakes->credentials.save(QStringLiteral("https://127.0.0.1:9"), QStringLiteral("token")); }},
        {"cut replies",
         [&] {
             connectAccount();
             LocalHttpServer::Reply cut = LocalHttpServer::json(R"([{"id":1,"name":"Essay"}])");
             // The reply is cut off partway through its body.
             cut.cutAfter = 3;
             for (const QString &path : {UserPath, MissingPath, PlannerPath})
                 server.setReply(path, cut);
         }},
    };
    for (const Case &c : cases) {
        c.breakIt();
        refresh();
        EXPECT_TRUE(status().startsWith(QStringLiteral("Couldn't load Canvas · last loaded "))) << c.what;
        EXPECT_EQ(model->canvasBoard().overdue.size(), 1) << c.what;
        EXPECT_TRUE(model->nextAssignment()) << c.what;
    }

    // The next refresh that gets through says what the server says.
    connectAccount();
    serve(UserPath, "{}", 500);
    serve(MissingPath, "[]");
    serve(PlannerPath, "[]");
    refresh();
    // A successful load with no name and empty lists drops the kept board.
    EXPECT_EQ(status(), QStringLiteral("Token loaded · no open work"));
    EXPECT_TRUE(model->canvasBoard().overdue.isEmpty());
}

TEST_F(CanvasUpdateTest, AnotherSchoolClearsTheBoardAndGreetingAtOnce)
{
    boardWithOneEssay();
    ASSERT_EQ(model->canvasFirstName(), QStringLiteral("Ada"));

    // The same school saved again keeps what it showed.
    fakes->settings.setCanvasBaseURL(server.baseUrl().toString());
    fakes->settings.saveCanvasCredentials();
    ASSERT_TRUE(waitUntil([&] { return fakes->settings.canvasSaveState() == AppSettings::CanvasSave::Idle; }));
    model->canvasCredentialsDidChange();
    EXPECT_EQ(model->canvasBoard().overdue.size(), 1);

    // Another school, saved without its token.
    fakes->settings.setCanvasBaseURL(QStringLiteral("https://127.0.0.1:9"));
    fakes->settings.saveCanvasCredentials();
    ASSERT_TRUE(waitUntil([&] { return fakes->settings.canvasSaveState() == AppSettings::CanvasSave::Idle; }));
    bool done = false;
    model->canvasCredentialsDidChange();
    // A different school clears the board, next assignment, user name and greeting straight away,
    // before any refresh.
    EXPECT_TRUE(model->canvasBoard().isEmpty());
    EXPECT_FALSE(model->nextAssignment());
    EXPECT_FALSE(model->canvasUserName());
    EXPECT_FALSE(model->greeting().contains(QStringLiteral("Ada")));
    model->refreshCanvas([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // The request for a token names the school by host and port, taken from its URL.
    EXPECT_EQ(status(), QStringLiteral("Paste the token for 127.0.0.1:9")) << "the first school's token is not its";
    EXPECT_TRUE(fakes->settings.canvasStatusFailed()) << "a request for the token is a failure";
}

// Loaded at 23:58:30 with work due tonight and tomorrow: at midnight the
// greeting, labels and sections move on to the new day by themselves.
TEST_F(CanvasUpdateTest, LabelsAndGreetingFollowTheLocalDayAcrossMidnight)
{
    // Before any refresh the model reports itself as loading.
    EXPECT_TRUE(model->canvasLoading());
    clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(23, 58, 30)));
    // Each planner item is due at minute 59 of the given local hour, sent as UTC. item(3, 2, 23)
    // is due 23:59 on 2 March and item(4, 3, 9) at 09:59 on 3 March.
    const auto item = [](int id, int day, int hour) {
        return R"({"plannable_type":"assignment","plannable":{"title":"T","due_at":")"
               + QDateTime(QDate(2026, 3, day), QTime(hour, 59)).toUTC().toString(Qt::ISODate).toUtf8()
               + R"("},"plannable_id":)" + QByteArray::number(id) + "}";
    };
    boardWithOneEssay();
    // boardWithOneEssay already refreshed with an empty planner, so this second refresh brings in
    // the two planner items.
    serve(PlannerPath, "[" + item(3, 2, 23) + "," + item(4, 3, 9) + "]");
    refresh();
    EXPECT_FALSE(model->canvasLoading());
    CanvasService *service = model->canvasService();
    ASSERT_EQ(model->canvasBoard().upcoming.size(), 1);
    // At 23:58:30 the 09:59 item is tomorrow's, so it sits in upcoming with a "Tomorrow" label.
    EXPECT_TRUE(service->dueLabel(model->canvasBoard().upcoming[0], service->day()).startsWith("Tomorrow"));
    int greetings = 0;
    QObject::connect(model.get(), &NotchViewModel::greetingChanged, [&] { ++greetings; });
    // 120000 ms takes the clock to 00:00:30 on 3 March, and the next tick notices the new day
    // without a refresh. The greeting changes once to morning, the 09:59 item moves to dueToday,
    // and the 23:59 item joins the essay in overdue.
    clock.advanceMs(120000);
    model->tick();
    EXPECT_EQ(greetings, 1);
    EXPECT_EQ(model->greeting(), QStringLiteral("Good morning, Ada"));
    const CanvasBoard board = model->canvasBoard();
    ASSERT_EQ(board.dueToday.size(), 1);
    EXPECT_TRUE(service->dueLabel(board.dueToday[0], service->day()).startsWith("Today"));
    EXPECT_EQ(board.overdue.size(), 2) << "the essay, and tonight's work";
}

// Points /etc/localtime at a zone, replacing the link whole, as the
// desktop's zone setting does; only where /etc is this test's own.
static bool setMachineZone(const QString &zone)
{
    // The regex's fifth mountinfo field must be /etc and its filesystem type after " - " must be
    // overlay; only then does /etc belong to this test's own mount namespace.
    QFile mounts("/proc/self/mountinfo");
    if (!mounts.open(QIODevice::ReadOnly)
        || !QString::fromUtf8(mounts.readAll()).contains(QRegularExpression("^(\\S+ ){4}/etc .* - overlay ",
                                                                        QRegularExpression::MultilineOption)))
        return false;
    // A leftover link from an earlier run would make QFile::link fail, so it is removed first.
    QFile::remove("/etc/localtime.new");
    // rename replaces /etc/localtime in one step, so a reader never finds it missing.
    return QFile::link("/usr/share/zoneinfo/" + zone, "/etc/localtime.new")
           && std::rename("/etc/localtime.new", "/etc/localtime") == 0;
}

// The machine's zone changes from UTC to Tokyo under the running program,
// which reads it from /etc/localtime, with no TZ set: work due at 20:00 UTC
// is then due tomorrow at 05:00, on the next tick and after a fresh refresh
// alike. The test runs itself again in a mount namespace of its own whose
// /etc is an overlay of the machine's, so that nothing else sees the change.
TEST_F(CanvasUpdateTest, ThePlannerFollowsAZoneChangedWhileItRuns)
{
    // First run: it starts this same binary again, filtered to this test, inside a private mount
    // namespace. There /etc is an overlay whose upper and work directories sit on a tmpfs under
    // tmp.path(). TZ is removed so the program has to read its zone from /etc/localtime.
    if (!qEnvironmentVariableIsSet("PAVLET_OWN_ETC")) {
        QProcess own;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("TZ");
        env.insert("PAVLET_OWN_ETC", "1");
        own.setProcessEnvironment(env);
        own.setProcessChannelMode(QProcess::MergedChannels);
        // In the sh script, "sh" becomes $0 and tmp.path() becomes $1. The shift drops $1, so exec
        // "$@" runs the binary with its gtest filter.
        own.start("unshare", {"--mount", "--propagation", "private", "sh", "-ec",
                              "mount -t tmpfs tmpfs \"$1\"; mkdir \"$1/u\" \"$1/w\"; "
                              "mount -t overlay overlay -o \"lowerdir=/etc,upperdir=$1/u,workdir=$1/w\" /etc; "
                              "shift; exec \"$@\"",
                              "sh", tmp.path(), QCoreApplication::applicationFilePath(),
                              "--gtest_filter=CanvasUpdateTest.ThePlannerFollowsAZoneChangedWhileItRuns"});
        ASSERT_TRUE(own.waitForFinished(240000));
        // On failure, the last 4000 bytes of the child's merged output are printed.
        EXPECT_EQ(own.exitCode(), 0) << own.readAll().right(4000).toStdString();
        return;
    }
    ASSERT_TRUE(setMachineZone("Etc/UTC")) << "/etc is not this test's own";
    // At 10:00 UTC, work due at 20:00Z is due today.
    clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc()));
    connectAccount();
    serve(MissingPath, "[]");
    serve(PlannerPath, R"([{"plannable_type":"assignment","plannable":{"title":"T","due_at":"2026-03-02T20:00:00Z"},"plannable_id":3}])");
    refresh();
    CanvasService *service = model->canvasService();
    ASSERT_EQ(model->canvasBoard().dueToday.size(), 1);
    EXPECT_TRUE(service->dueLabel(model->canvasBoard().dueToday[0], service->day()).startsWith("Today"));

    QSignalSpy days(service, &CanvasService::dayChanged);
    // Tokyo is nine hours ahead of UTC, so it becomes 19:00 on 2 March while the work falls due at
    // 05:00 on 3 March, which is tomorrow.
    ASSERT_TRUE(setMachineZone("Asia/Tokyo"));
    // The first pass only ticks; the comma step refreshes before the second pass. dayChanged must
    // have fired exactly once after both the tick and the fresh refresh.
    for (int pass = 0; pass < 2; ++pass, refresh()) {
        model->tick();
        EXPECT_EQ(days.count(), 1) << "the labels are asked again";
        ASSERT_EQ(model->canvasBoard().upcoming.size(), 1);
        EXPECT_EQ(service->dueLabel(model->canvasBoard().upcoming[0], service->day()), "Tomorrow \u00B7 05:00");
    }
}

TEST_F(CanvasUpdateTest, NextAssignmentIsTheFirstOpenWorkAndOpensOnlyWebPages)
{
    connectAccount();
    serve(MissingPath, R"([{"id":1,"name":"Essay","html_url":"https://school.example/a/1"},
                           {"id":2,"name":"Sneaky","html_url":"file:///etc/passwd"}])");
    serve(PlannerPath, "[]");
    refresh();
    ASSERT_TRUE(model->nextAssignment());
    EXPECT_EQ(model->nextAssignment()->title, QStringLiteral("Essay"));
    // The first missing submission is overdue, so the live activity shows an assignment.
    EXPECT_EQ(model->liveActivity().kind, LiveActivity::Kind::assignment); // overdue

    model->openAssignment();
    // Only the https link opens.
    EXPECT_EQ(fakes->launcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://school.example/a/1"))});
    CanvasAssignment sneaky = model->canvasBoard().overdue.value(1);
    sneaky.url = QUrl(QStringLiteral("file:///etc/passwd"));
    // A file: URL and an empty assignment open nothing, so one launch stays recorded.
    model->openAssignment(sneaky);
    CanvasAssignment none;
    model->openAssignment(none);
    EXPECT_EQ(fakes->launcher.urls.size(), 1);

    serve(MissingPath, "[]");
    refresh();
    EXPECT_FALSE(model->nextAssignment());
    // With no open work, openAssignment() launches nothing.
    model->openAssignment();
    EXPECT_EQ(fakes->launcher.urls.size(), 1);
}

TEST_F(CanvasUpdateTest, UpdateCheckComesSevenSecondsAfterStartOnceSetUp)
{
    // The update check only runs once setup is marked complete.
    fakes->defaults->setBool(NotchViewModel::SetupCompletedKey, true);
    model->start();
    advance(6999);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(), 0);
    // Stopping at 6999 ms cancels the pending check, so no request is made even 10 s later.
    model->stop();
    advance(10000);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(), 0);

    // A fresh model makes exactly one request at 7000 ms.
    make();
    model->start();
    advance(7000);
    EXPECT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
}

TEST_F(CanvasUpdateTest, ThePromptOpensTheUpdatePanelAndClosingItSkipsTheVersion)
{
    fakes->settings.setExpandOnHover(true);
    model->openHome();
    offerUpdate();
    EXPECT_EQ(model->state(), NotchState::update);

    model->collapse();
    // Collapsing the update panel records the offered version as skipped and drops the prompt.
    // Hovering afterwards opens home again.
    EXPECT_EQ(fakes->settings.skippedUpdateVersion(), QStringLiteral("9.0.0"));
    EXPECT_FALSE(fakes->updater.wantsPrompt());
    model->pointerEntered();
    advance(30);
    EXPECT_EQ(model->state(), NotchState::home);
}

TEST_F(CanvasUpdateTest, APendingPromptTakesOverHomeAndComesBackOnCollapse)
{
    model->openCalculator();
    offerUpdate();
    // A pending prompt does not replace an open tool panel; it is shown on collapse instead.
    EXPECT_EQ(model->state(), NotchState::calculator); // a tool panel stays

    model->collapse();
    EXPECT_EQ(model->state(), NotchState::update);

    model->setEditingIsland(true);
    model->setState(NotchState::collapsed);
    model->openHome();
    // While the island is being edited, opening home shows home rather than the pending update.
    EXPECT_EQ(model->state(), NotchState::home); // not while the island is edited
}

// Players whose covers lie on a local web server.
class ArtworkTest : public IslandTest {
protected:
    void SetUp() override
    {
        IslandTest::SetUp();
        ASSERT_TRUE(server.listen());
        make();
    }
    // A playing track; art is the path of its cover on the local server.
    void play(const QString &title, const QString &artist, const QString &art)
    {
        // The cover's address is carried in the player's mpris:artUrl metadata.
        auto player = FakeMediaPlayers::player(QStringLiteral("vlc"), title, QStringLiteral("Playing"), artist);
        player.metadata.insert(QStringLiteral("mpris:artUrl"), server.url(art).toString());
        fakes->players.set(player);
    }
    // A cover answered after delayMs (negative: never).
    static LocalHttpServer::Reply cover(int delayMs = 0)
    {
        // The json helper is reused for the PNG bytes, with the content type set to image/png.
        LocalHttpServer::Reply reply = LocalHttpServer::json(png());
        reply.contentType = "image/png";
        reply.delayMs = delayMs;
        return reply;
    }
    static QByteArray png()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    int requestsFor(const QString &path) const
    {
        int n = 0;
        // Counts every request logged for path, successes and failures alike.
        for (const auto &r : server.requests())
            n += r.path == path;
        return n;
    }
    LocalHttpServer server;
};

TEST_F(ArtworkTest, AMissingCoverIsAskedAFewTimesThenLeftAlone)
{
    server.setReply(QStringLiteral("/a.png"), LocalHttpServer::json("", 404));
    model->start();
    play(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("/a.png"));
    // Each answer arrives before time moves on, so every pause after a
    // failure is a whole one.
    for (int i = 0; i < 40; ++i) {
        advance(5000);
        ASSERT_TRUE(waitUntil([&] { return model->artworkRequestsHeld() == 0; }));
    }
    ASSERT_EQ(model->nowPlaying().title, QStringLiteral("Song"));
    // The cover is asked exactly ArtworkTries times, then no more for this track.
    EXPECT_EQ(requestsFor(QStringLiteral("/a.png")), NotchViewModel::ArtworkTries);

    play(QStringLiteral("Other"), QStringLiteral("Band"), QStringLiteral("/a.png"));
    advance(1000);
    // A new track with the same cover URL starts counting again and asks once more.
    EXPECT_TRUE(waitUntil([&] { return requestsFor(QStringLiteral("/a.png")) == NotchViewModel::ArtworkTries + 1; }));
}

TEST_F(ArtworkTest, ArtworkArrivingAfterTheTrackChangedIsDropped)
{
    // The first cover arrives after 300 ms and the second never does.
    server.setReply(QStringLiteral("/first.png"), cover(300));
    server.setReply(QStringLiteral("/second.png"), cover(-1));

    play(QStringLiteral("Intro"), QStringLiteral("First band"), QStringLiteral("/first.png"));
    model->tick();
    ASSERT_TRUE(waitUntil([&] { return requestsFor(QStringLiteral("/first.png")) == 1; }));
    // Another track of the same name starts before its cover arrives.
    play(QStringLiteral("Intro"), QStringLiteral("Second band"), QStringLiteral("/second.png"));
    model->tick();
    ASSERT_EQ(model->nowPlaying().artist, QStringLiteral("Second band"));
    // A plain 700 ms wait, long enough for the first cover to arrive. It must be dropped because
    // the track now shown has the same title but another artist.
    waitUntil([] { return false; }, 700);
    EXPECT_FALSE(model->nowPlaying().hasArtwork());

    // The cover of the track still shown is taken.
    server.setReply(QStringLiteral("/third.png"), cover());
    play(QStringLiteral("Outro"), QStringLiteral("Second band"), QStringLiteral("/third.png"));
    model->tick();
    EXPECT_TRUE(waitUntil([&] { return model->nowPlaying().hasArtwork(); }));
}
