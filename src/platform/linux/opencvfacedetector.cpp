/*
 * Finds faces in images with a cascade read through a separately built module, loaded on first use
 * and not at construction. A shared Lazy holder builds the Cascade once, under std::call_once, on
 * whichever thread first needs it. detect() runs the search on a QtConcurrent thread, and the
 * watcher then emits detected() on this object's thread; detectNow() and isLoaded() use the same
 * holder on the calling thread. Faces come back as rectangles in fractions of the image's width
 * and height.
 */
#include "platform/linux/opencvfacedetector.h"
#include "platform/linux/besideprogram.h"

#include "core/logging.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/linux/facecascade/facecascade.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace platform {

namespace {
// Frames are searched at this width at most: plenty for a face that fills a
// fair part of the picture, and quick.
constexpr int SearchWidth = 480;
// Sizes the rects buffer, so at most this many faces come back from one frame.
constexpr int MaxFaces = 16;

QString modulePath()
{
    return builtOrBesideProgram(QStringLiteral(PAVLET_FACE_MODULE));
}
} // namespace

// The mutex serializes calls into the cascade, since a pool thread's detect and a caller's
// detectNow may run at once.
struct OpenCvFaceDetector::Cascade {
    QMutex mutex;
    QLibrary module;
    PavletFaceCascade *cascade = nullptr;
    PavletFaceCascadeFree free = nullptr;
    PavletFaceCascadeDetect search = nullptr;
    bool loaded = false;

    explicit Cascade(const QString &path)
    {
        // A missing cascade file leaves loaded false, so every search returns no faces.
        if (!QFile::exists(path))
            return;
        module.setFileName(modulePath());
        auto load = reinterpret_cast<PavletFaceCascadeLoad>(module.resolve("pavlet_face_cascade_load"));
        free = reinterpret_cast<PavletFaceCascadeFree>(module.resolve("pavlet_face_cascade_free"));
        search = reinterpret_cast<PavletFaceCascadeDetect>(module.resolve("pavlet_face_cascade_detect"));
        // Any unresolved symbol leaves loaded false and cascade null.
        if (!load || !free || !search) {
            qCWarning(lcPlatform) << "face search module missing:" << module.errorString();
            return;
        }
        cascade = load(QFile::encodeName(path).constData());
        loaded = cascade != nullptr;
        if (!loaded)
            qCWarning(lcPlatform) << "face cascade unreadable:" << path;
    }
    ~Cascade()
    {
        if (cascade)
            free(cascade);
    }

    QList<QRectF> detect(const QImage &image)
    {
        QList<QRectF> faces;
        // Images under 24 pixels on either side give no faces.
        if (image.isNull() || image.width() < 24 || image.height() < 24)
            return faces;
        QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
        if (gray.width() > SearchWidth)
            gray = gray.scaledToWidth(SearchWidth, Qt::SmoothTransformation);
        // The smallest face searched for is a tenth of the shorter side, but at least 24. A
        // 640x480 frame is scaled to 480x360, so faces start at 36.
        const int minSide = std::max(24, std::min(gray.width(), gray.height()) / 10);
        int rects[4 * MaxFaces];
        int found = 0;
        {
            QMutexLocker lock(&mutex);
            if (!loaded)
                return faces;
            found = search(cascade, gray.constBits(), gray.width(), gray.height(), int(gray.bytesPerLine()), minSide,
                           rects, MaxFaces);
        }
        // A negative count means the search failed; it is logged and no faces are returned.
        if (found < 0) {
            qCWarning(lcPlatform) << "face search failed";
            return faces;
        }
        const double w = gray.width();
        const double h = gray.height();
        for (int i = 0; i < found; ++i) {
            const int *r = rects + 4 * i;
            // Divided by the searched frame's size, so the result does not depend on the scaling:
            // x=240 in a 480-wide frame gives 0.5.
            faces.append(QRectF(r[0] / w, r[1] / h, r[2] / w, r[3] / h));
        }
        return faces;
    }
};

OpenCvFaceDetector::OpenCvFaceDetector(const QString &cascadePath, QObject *parent)
    : platform::IFaceDetector(parent)
    , m_cascade(std::make_shared<Lazy>())
{
    m_cascade->path = cascadePath;
    connect(&m_watcher, &QFutureWatcher<QList<QRectF>>::finished, this,
            [this] { emit detected(m_watcher.result()); });
}

OpenCvFaceDetector::~OpenCvFaceDetector()
{
    // Blocks until a search still in flight has ended, before the watcher goes.
    m_watcher.waitForFinished();
}

OpenCvFaceDetector::Cascade &OpenCvFaceDetector::Lazy::get()
{
    std::call_once(once, [this] {
        // Runs once even when two threads call get together; the later caller waits. A failed load
        // is never retried.
        cascade = std::make_unique<Cascade>(path);
        if (!cascade->loaded)
            qCWarning(lcPlatform) << "no face cascade at" << path;
    });
    return *cascade;
}

bool OpenCvFaceDetector::isLoaded() const
{
    return m_cascade->get().loaded;
}

void OpenCvFaceDetector::detect(const QImage &image)
{
    // A frame that arrives during a search is dropped, not queued.
    if (m_watcher.isRunning()) {
        // One search at a time; the caller sends at most one per interval.
        return;
    }
    // The task holds its own copy of the shared holder and of the image.
    m_watcher.setFuture(QtConcurrent::run([c = m_cascade, image] { return c->get().detect(image); }));
}

QList<QRectF> OpenCvFaceDetector::detectNow(const QImage &image) const
{
    return m_cascade->get().detect(image);
}

} // namespace platform
