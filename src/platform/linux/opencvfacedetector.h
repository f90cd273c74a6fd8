#pragma once

#include "platform/camera.h"

#include <QFutureWatcher>
#include <memory>
#include <mutex>

namespace platform {

// Faces found with OpenCV's frontal-face Haar cascade, off the main thread.
class OpenCvFaceDetector final : public platform::IFaceDetector {
    Q_OBJECT
public:
    static inline const QString DefaultCascade =
        QStringLiteral("/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml");

    explicit OpenCvFaceDetector(const QString &cascadePath = DefaultCascade, QObject *parent = nullptr);
    ~OpenCvFaceDetector() override;

    // Whether the cascade could be loaded; without it no face is ever found.
    // Loads it on the calling thread when no search has yet.
    bool isLoaded() const;
    void detect(const QImage &image) override;
    // The same search on the calling thread.
    QList<QRectF> detectNow(const QImage &image) const;

private:
    struct Cascade;
    // The cascade, read by the first search on the search's own thread
    // (reading it and loading OpenCV takes most of a second).
    struct Lazy {
        QString path;
        std::once_flag once;
        std::unique_ptr<Cascade> cascade;
        Cascade &get();
    };

    std::shared_ptr<Lazy> m_cascade;
    QFutureWatcher<QList<QRectF>> m_watcher;
};

} // namespace platform
