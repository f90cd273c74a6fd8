/*
 * Checks the OpenCV face detector on drawn faces. The synchronous detectNow gets a large face, a
 * small face, a blank frame, a tiny picture and a null picture, and for each the test checks
 * whether a face is found and whether isFaceTooClose calls it too close. A second test checks that
 * detect answers through the detected signal, and that a detector given a missing cascade path
 * reports itself unloaded and finds nothing.
 */
#include "media/mirrorcamera.h"
#include "platform/linux/opencvfacedetector.h"
#include "drawnface.h"
#include "support/pavlettest.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(FaceDetector, TheRealCascadeJudgesDistance)
{
    platform::OpenCvFaceDetector detector;
    ASSERT_TRUE(detector.isLoaded()) << "opencv-data provides the cascade";
    struct Case {
        const char *what;
        QImage image;
        bool found;
        bool tooClose;
    };
    QImage blank(640, 480, QImage::Format_RGB32);
    blank.fill(QColor(110, 110, 110));
    const Case cases[] = {
        {"large face", drawnFace(0.45), true, true},
        {"small face", drawnFace(0.2), true, false},
        {"empty frame", blank, false, false},
        {"tiny picture", QImage(10, 10, QImage::Format_RGB32), false, false},
        {"null picture", QImage(), false, false},
    };
    for (const Case &c : cases) {
        const QList<QRectF> faces = detector.detectNow(c.image);
        EXPECT_EQ(!faces.isEmpty(), c.found) << c.what;
        EXPECT_EQ(isFaceTooClose(faces), c.tooClose) << c.what;
        // Every rectangle must lie inside the unit square, so results are fractions of the picture
        // rather than pixels.
        for (const QRectF &f : faces)
            EXPECT_TRUE(QRectF(0, 0, 1, 1).contains(f)) << c.what;
    }
}

TEST(FaceDetector, SearchesOffTheMainThreadAndAnswersOnIt)
{
    platform::OpenCvFaceDetector detector;
    QSignalSpy spy(&detector, &platform::IFaceDetector::detected);
    detector.detect(drawnFace(0.45, QSize(1280, 720)));
    // spy.wait runs the event loop until detected is emitted, for up to 60 s.
    ASSERT_TRUE(spy.wait(60000));
    EXPECT_TRUE(isFaceTooClose(spy.first().first().value<QList<QRectF>>()));

    platform::OpenCvFaceDetector missing(QStringLiteral("/nonexistent/cascade.xml"));
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_TRUE(missing.detectNow(drawnFace(0.45)).isEmpty());
}
