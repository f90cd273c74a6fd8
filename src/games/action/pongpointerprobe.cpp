/*
 * Polls the global pointer position PerSecond times through a scheduler and, when the pointer has
 * moved and lies over the item or within Margin of its sides, emits moved with its local y and the
 * item's height. The pointer source and the scheduler reach each item as integer-valued properties
 * on the QML engine, read once in componentComplete. Polling restarts on every scene or visibility
 * change and runs only with both sources, a window and visibility.
 */
#include "games/action/pongpointerprobe.h"

#include "platform/pointer.h"

#include <QQmlEngine>
#include <QQuickWindow>

namespace {
const char *pointerProperty = "_pavletProbePointer";
const char *schedulerProperty = "_pavletProbeScheduler";
} // namespace

PongPointerProbe::PongPointerProbe(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

// This must run before the probe items complete, because componentComplete reads these properties
// only once.
void PongPointerProbe::setSource(QQmlEngine *engine, const platform::IPointerLocation *pointer, Scheduler *scheduler)
{
    engine->setProperty(pointerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(pointer)));
    engine->setProperty(schedulerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(scheduler)));
}

bool PongPointerProbe::steers(double x, double width, double height)
{
    // Steering needs a height above 1 and an x no further than Margin outside either side; y is
    // not limited.
    return height > 1 && x > -Margin && x < width + Margin;
}

void PongPointerProbe::componentComplete()
{
    QQuickItem::componentComplete();
    if (QQmlEngine *engine = qmlEngine(this)) {
        m_pointer = reinterpret_cast<const platform::IPointerLocation *>(engine->property(pointerProperty).value<quintptr>());
        m_scheduler = reinterpret_cast<Scheduler *>(engine->property(schedulerProperty).value<quintptr>());
    }
    restartPolling();
}

void PongPointerProbe::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        restartPolling();
}

void PongPointerProbe::restartPolling()
{
    const bool was = polling();
    m_task.cancel();
    if (m_pointer && m_scheduler && window() && isVisible()) {
        m_task = m_scheduler->everyAtRate(PerSecond, [this] { poll(); });
    }
    if (was != polling())
        emit pollingChanged();
}

void PongPointerProbe::poll()
{
    if (!m_pointer || !window() || height() <= 1)
        return;
    // A pointer at rest leaves the paddle to the keys.
    const QPointF at = m_pointer->position();
    // An unchanged position since the last poll emits nothing.
    if (m_last && *m_last == at)
        return;
    m_last = at;
    const QPointF local = mapFromGlobal(at);
    if (steers(local.x(), width(), height()))
        emit moved(local.y(), height());
}
