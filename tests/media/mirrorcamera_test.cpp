/*
 * Tests how the mirror's camera wrapper starts, stops and reports its status over a fake camera, a
 * fake face detector and a fake clock and scheduler, and checks the face-size rule on its own. The
 * fixture builds the wrapper over shared fakes. Each test drives those fakes directly, by
 * answering a start, delivering frames or advancing time, and then reads the wrapper's state,
 * status text and signals. Because the clock and scheduler are fakes, every time limit is crossed
 * by advancing them rather than by waiting.
 */
#include "fakes/fakecamera.h"
#include "fakes/fakeclock.h"
#include "media/mirrorcamera.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using Access = platform::ICamera::Access;

namespace {

class MirrorCameraTest : public ::testing::Test {
protected:
    FakeClock clock;
    FakeScheduler scheduler{clock};
    FakeCamera camera;
    FakeFaceDetector detector;
    // Declared after its four fakes because members are built in declaration order and the wrapper
    // keeps references to them.
    MirrorCamera mirror{camera, detector, clock, scheduler};
};

} // namespace

TEST(FaceDistance, Thresholds)
{
    // Face sizes are fractions of the frame. The rows put the limit between 0.42 and 0.43 of the
    // width and between 0.55 and 0.56 of the height, and either one alone is enough.
    const QPair<QSizeF, bool> cases[] = {
        {{0.43, 0.30}, true}, {{0.40, 0.56}, true}, {{0.42, 0.55}, false}, {{0.10, 0.10}, false}};
    for (const auto &[size, close] : cases)
        EXPECT_EQ(isFaceTooClose({QRectF(QPointF(0.1, 0.1), size)}), close) << size.width() << "x" << size.height();
    EXPECT_FALSE(isFaceTooClose({}));
    // An empty face list is never too close, and one large face among several is enough.
    EXPECT_TRUE(isFaceTooClose({QRectF(0, 0, 0.1, 0.1), QRectF(0, 0, 0.5, 0.1)}));
}

TEST_F(MirrorCameraTest, StartOutcomes)
{
    struct Case {
        const char *what;
        Access access;
        bool startSucceeds;
        bool runs;
        bool denied;
        QString status;
    };
    const Case cases[] = {
        {"running", Access::Granted, true, true, false, MirrorCamera::StatusOn},
        {"refused", Access::Refused, true, false, true, MirrorCamera::StatusDenied},
        {"no device", Access::NoDevice, true, false, false, MirrorCamera::StatusNoCamera},
        {"camera will not start", Access::Granted, false, false, false, MirrorCamera::StatusFailed},
    };
    for (const Case &c : cases) {
        // Each row gets a fresh camera and wrapper so one outcome cannot carry into the next, and
        // exactly one of the two signals must fire.
        FakeCamera cam;
        cam.accessAnswer = c.access;
        cam.startSucceeds = c.startSucceeds;
        MirrorCamera m(cam, detector, clock, scheduler);
        QSignalSpy started(&m, &MirrorCamera::started), gaveUp(&m, &MirrorCamera::gaveUp);
        m.start();
        EXPECT_EQ(m.isRunning(), c.runs) << c.what;
        EXPECT_FALSE(m.isStarting()) << c.what;
        EXPECT_EQ(m.denied(), c.denied) << c.what;
        EXPECT_EQ(m.status(), c.status) << c.what;
        EXPECT_EQ(started.count(), c.runs ? 1 : 0) << c.what;
        EXPECT_EQ(gaveUp.count(), c.runs ? 0 : 1) << c.what;
    }
}

TEST_F(MirrorCameraTest, RunningFollowsTheCameraAndFailureIsReported)
{
    // With the camera not active at once, start leaves the wrapper starting until answer()
    // arrives.
    camera.activeAtOnce = false;
    mirror.start();
    EXPECT_FALSE(mirror.isRunning());
    EXPECT_TRUE(mirror.isStarting());
    mirror.start();
    EXPECT_EQ(camera.starts, 1) << "a start under way is not asked again";
    EXPECT_TRUE(mirror.isStarting());
    camera.answer();
    EXPECT_TRUE(mirror.isRunning());
    EXPECT_FALSE(mirror.isStarting());
    EXPECT_EQ(mirror.status(), MirrorCamera::StatusOn);
    camera.fail();
    EXPECT_FALSE(mirror.isRunning());
    EXPECT_EQ(mirror.status(), MirrorCamera::StatusFailed);

    // Stopped while starting: the late answer is not taken.
    mirror.start();
    mirror.stop();
    EXPECT_FALSE(mirror.isStarting());
    camera.answer();
    EXPECT_FALSE(mirror.isRunning());
    EXPECT_EQ(mirror.status(), MirrorCamera::StatusOff);

    // The camera goes away while shown.
    camera.activeAtOnce = true;
    mirror.start();
    ASSERT_TRUE(mirror.isRunning());
    camera.unplug();
    EXPECT_FALSE(mirror.isRunning());
    EXPECT_EQ(mirror.status(), MirrorCamera::StatusNoCamera);
}

TEST_F(MirrorCameraTest, StartTwiceAndStop)
{
    camera.accessAnswer = Access::Refused;
    mirror.start();
    EXPECT_TRUE(mirror.denied());
    camera.accessAnswer = Access::Granted;
    mirror.start();
    EXPECT_FALSE(mirror.denied()) << "each start asks again";
    mirror.start();
    EXPECT_EQ(camera.starts, 2) << "a running camera is not started again";
    EXPECT_EQ(mirror.status(), MirrorCamera::StatusOn);

    mirror.stop();
    EXPECT_FALSE(mirror.isRunning());
    EXPECT_EQ(mirror.status(), MirrorCamera::StatusOff);
    EXPECT_FALSE(camera.active);

    MirrorCamera neverStarted(camera, detector, clock, scheduler);
    neverStarted.stop();
    EXPECT_EQ(neverStarted.status(), MirrorCamera::StatusOff);
    EXPECT_FALSE(neverStarted.faceTooClose());
}

TEST_F(MirrorCameraTest, AtMostOneFrameIsAnalysedPerIntervalAndOnlyChangesArePublished)
{
    QSignalSpy spy(&mirror, &MirrorCamera::faceTooCloseChanged);
    mirror.start();
    detector.faces = {};
    camera.deliverFrame();
    EXPECT_EQ(detector.requests, 1);
    EXPECT_EQ(spy.count(), 0) << "no face while already false: nothing published";

    detector.faces = {QRectF(0.2, 0.2, 0.5, 0.6)};
    // The gap since the last search must exceed 800 ms: at exactly 800 no search is made, and 10
    // ms later one is.
    clock.advanceMs(800);
    camera.deliverFrame();
    EXPECT_EQ(detector.requests, 1) << "0.8 s is not more than 0.8 s";
    clock.advanceMs(10);
    camera.deliverFrame();
    EXPECT_EQ(detector.requests, 2);
    EXPECT_TRUE(mirror.faceTooClose());
    clock.advanceMs(810);
    camera.deliverFrame();
    EXPECT_EQ(spy.count(), 1) << "still too close: not published again";

    // With answers held back, the frame 810 ms later starts the fourth search. The next frame
    // finds that search still pending, so the count stays 4 until answer() clears the flag.
    detector.answerAtOnce = false;
    clock.advanceMs(810);
    camera.deliverFrame();
    clock.advanceMs(810);
    camera.deliverFrame();
    EXPECT_EQ(detector.requests, 4) << "no second search while one runs";
    detector.answer({});
    EXPECT_FALSE(mirror.faceTooClose());

    detector.answerAtOnce = true;
    detector.faces = {QRectF(0, 0, 0.9, 0.9)};
    clock.advanceMs(810);
    camera.deliverFrame();
    EXPECT_TRUE(mirror.faceTooClose());
    // Stopping clears the flag at once, and a frame arriving afterwards starts no search, leaving
    // the count at 5.
    mirror.stop();
    EXPECT_FALSE(mirror.faceTooClose());
    clock.advanceMs(810);
    camera.deliverFrame();
    EXPECT_EQ(detector.requests, 5) << "no search while stopped";
}

TEST_F(MirrorCameraTest, PicturesReachTheViewAndTheirAbsenceIsSaid)
{
    // The view's picture is attached before start. The scheduler then advances to 1 s under the
    // first-picture limit and later 1 s past the gap limit, so each check sits just on one side of
    // a limit.
    CameraPicture picture;
    mirror.setPicture(&picture);
    mirror.start();
    scheduler.advance(MirrorCamera::FirstPictureLimitMs - 1000); // a slow first picture is waited for
    EXPECT_TRUE(mirror.awaitsPicture());
    camera.deliverFrame();
    EXPECT_FALSE(mirror.awaitsPicture() || picture.frame().isNull());
    scheduler.advance(MirrorCamera::PictureGapLimitMs + 1000); // pictures that stop are said
    EXPECT_EQ(mirror.status(), MirrorCamera::StatusFailed);
    EXPECT_TRUE(picture.frame().isNull()) << "no black picture left under the mirror";
    mirror.start();
    scheduler.advance(MirrorCamera::FirstPictureLimitMs + 1000); // nor a first one that never comes
    EXPECT_FALSE(mirror.isRunning());
}
