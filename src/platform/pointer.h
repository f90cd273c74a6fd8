#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <optional>

class QWindow;

namespace platform {

// Where the pointer is, in window-system coordinates (y downwards).
class IPointerLocation {
public:
    virtual ~IPointerLocation() = default;
    virtual QPointF position() const = 0;

    // The pointer, and where the window system really has window's top-left
    // (a window manager may have put it elsewhere than it was asked to), in
    // one question. No origin when the window system cannot tell.
    struct Sample {
        QPointF position;
        std::optional<QPoint> windowOrigin;
        // The window system has lost the pointer: it is over a surface the
        // window system cannot see (Xwayland's), and position is only where
        // it last saw it.
        bool lost = false;
        // The window system may go on telling the last point it saw on a
        // window after the pointer left it for a surface it cannot see
        // (Xwayland): a leave with the point still on the window is then the
        // pointer going. Where it always tells the pointer's real place (a
        // plain X server), such a leave came from a window mapped over the
        // point, and the pointer is still there.
        bool keepsLastPoint = false;
    };
    virtual Sample sample(const QWindow *window) const
    {
        Q_UNUSED(window);
        return {position(), std::nullopt, false};
    }
    // The same, for a question asked again and again (each frame): the
    // latest answer at hand, never waited for. Where the window system
    // answers late, its answer to the question before is taken, and the
    // next one asked.
    virtual Sample latest(const QWindow *window) const { return sample(window); }
};

// Mouse-button presses anywhere on the desktop, also those that go to other
// programs. Each press has a number that the window system gives it (the
// same press seen through another route carries the same number).
class IGlobalClickMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IGlobalClickMonitor() override = default;

    // False when the system cannot report clicks.
    virtual bool start() = 0;
    virtual void stop() = 0;

signals:
    // A left-button press; position in window-system coordinates.
    void clicked(qint64 eventNumber, const QPointF &position);
};

} // namespace platform
