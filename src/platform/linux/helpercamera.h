#pragma once

#include "platform/camera.h"

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The first camera the media framework lists, run by a helper program of its
// own (pavlet-camera): listing the cameras and starting one can wait seconds
// on the media server, and a camera that goes away can leave the framework
// stuck for good. Each opening and each count is a new helper, read on a
// thread of its own; stopping or quitting kills it, so nothing here ever
// waits on a stuck one. Frames come back to the main thread as pictures any
// renderer draws.
class HelperCamera final : public platform::ICamera {
    Q_OBJECT
public:
    explicit HelperCamera(QObject *parent = nullptr);
    ~HelperCamera() override;

    void start() override;
    void stop() override;
    bool isActive() const override { return m_active; }
    QImage currentFrame() const override;

    // How many cameras are listed, as last counted (none before the first
    // count, which waits for the camera to be wanted).
    std::optional<int> knownCameraCount() const;
    // Counts the cameras again off the main thread; done gets the count on
    // the main thread unless context is gone by then, none when the cameras
    // could not be listed.
    void countCameras(QObject *context, std::function<void(std::optional<int>)> done);

    // Access judged from the device nodes alone: none, none that opens, or one
    // that opens.
    static Access accessFromNodes(const QStringList &nodes);
    // Access given how many cameras are listed and the device nodes: a listed
    // camera may be opened; with none listed, nodes that all refuse to open
    // are a refusal, anything else is no camera.
    static Access accessFrom(int listed, const QStringList &nodes);
    // The video device nodes in devDir.
    static QStringList deviceNodes(const QString &devDir = QStringLiteral("/dev"));

    struct Shared;
    struct Run;

private:
    void takeFrame();
    void answer(quint64 request, bool active, std::optional<Access> why);
    std::shared_ptr<Run> launch(const char *mode, std::function<void(Run &)> body,
                                std::shared_ptr<Run> after = nullptr);
    void endRun();

    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<Run> m_run; // the opening in use
    std::weak_ptr<Run> m_lastOpening; // while its helper may still hold the camera
    // Each start and stop is a new request; answers to older ones are late.
    quint64 m_request = 0;
    bool m_active = false;
    QImage m_frame;
};

} // namespace platform
