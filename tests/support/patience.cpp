/*
 * Implements the waiting helpers for window tests. A load figure read from /proc/loadavg stretches
 * deadlines, and an idle event loop or an idle thread is timed to give bounds for a test's own
 * timed hold-ups. TurnWatch uses the kernel's per-thread scheduler counts to split a loop's own
 * stalls from time spent queued for a core. until() polls a condition between 10 ms steps of the
 * event loop or of a caller's wait. ready() builds on it: it uses notShown() checks, and a frame
 * counter fed by the window's frameSwapped signal, to tell when an item's place, size and opacity
 * have settled. describe() and notShown() turn the last thing seen into failure text.
 */
#include "support/patience.h"

#include "support/itemtree.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace Patience {

namespace {

// Because this is a do-while, the event loop is processed at least once, even for 0 ms; each call
// handles events for at most 5 ms, so the deadline is overshot by little.
void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (!deadline.hasExpired());
}

// The last minute's load, or the processes runnable right now (this one
// aside) when more: the minute's average lags behind load that just began.
double loadPerCore()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    // Without this file no load is counted, and factor() stays at its floor of 2.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readLine().split(' ');
    // Field 3 reads "runnable/total", and one is taken off for this process itself. For example,
    // "0.50 0.40 0.30 5/300 1234" gives now = 4 and load = max(0.5, 4) = 4, which on 4 cores
    // returns 1.0.
    const double now = fields.value(3).split('/').value(0).toDouble() - 1;
    const double load = std::max(fields.value(0).toDouble(), now);
    // The max with 1 keeps the divisor positive, even if the core count comes back as 0 or less.
    return load / std::max(1, QThread::idealThreadCount());
}

// Where the item stands on screen and how much of it shows.
struct Look {
    QRectF rect;
    double opacity = -1;
    bool operator==(const Look &) const = default;
};

Look lookOf(const QQuickItem *item)
{
    QRectF r = ItemTree::sceneRect(item);
    // Shifting by the window's position makes a moving window count as movement in ready().
    if (const QWindow *w = item->window())
        r.translate(w->position());
    return {r, ItemTree::effectiveOpacity(item)};
}

} // namespace

double factor()
{
    // With 1.0 runnable per core this gives 3.0, so deadline(4000) is 12000 ms; from 6 per core
    // upward it stays at 8.
    return std::min(8.0, 2.0 + loadPerCore());
}

int deadline(int ms)
{
    return int(ms * factor());
}

qint64 idleTurn(int ms)
{
    QElapsedTimer sinceTurn;
    qint64 longest = 0;
    QTimer turns;
    // restart() returns the time since the last timeout and starts counting again, so each turn
    // records the gap before it.
    QObject::connect(&turns, &QTimer::timeout, [&] { longest = std::max(longest, sinceTurn.restart()); });
    sinceTurn.start();
    turns.start(5);
    spin(ms);
    // The time since the last timeout is counted too, so a stall at the very end is not lost, and
    // neither is the whole run when no timeout fired at all.
    return std::max(longest, sinceTurn.elapsed());
}

qint64 turnBound(int quietMs)
{
    // For example, a quiet bound of 100 ms and an idle turn of 30 ms give 160 ms.
    return quietMs + 2 * idleTurn();
}

// This state is shared by the owner and the sampling thread, which is why every flag and the
// maximum are atomics.
struct IdleWatch::State {
    std::atomic<bool> stop{false};
    std::atomic<bool> reset{false};
    std::atomic<qint64> longest{0};
    std::thread thread;
};

IdleWatch::IdleWatch()
    : m_state(std::make_unique<State>())
{
    State *state = m_state.get();
    // The thread holds only the State pointer; the destructor joins the thread before m_state
    // frees State.
    state->thread = std::thread([state] {
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        while (!state->stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = clock::now();
            const qint64 gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
            last = now;
            // The thread consumes the reset flag, so the gap that straddles restart() is dropped
            // instead of being counted as a stall.
            if (state->reset.exchange(false))
                state->longest = 0;
            else if (gap > state->longest)
                state->longest = gap;
        }
    });
}

IdleWatch::~IdleWatch()
{
    // stop is only read once per 5 ms sleep, so join() waits for about one sleep.
    m_state->stop = true;
    m_state->thread.join();
}

void IdleWatch::restart()
{
    // Zeroing longest here lets a reader see 0 at once, before the thread next wakes and acts on
    // reset.
    m_state->longest = 0;
    m_state->reset = true;
}

qint64 IdleWatch::longest() const
{
    return m_state->longest;
}

qint64 IdleWatch::bound(int quietMs) const
{
    return quietMs + 2 * longest();
}

// ms this thread has stood ready to run but waited for a core.
static qint64 runQueueWaitMs()
{
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    // The second field of schedstat is the time spent waiting on a run queue, in nanoseconds;
    // dividing gives ms. If the file can't be read this is 0, and longestHeld then equals longest.
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(1).toLongLong() / 1000000 : 0;
}

TurnWatch::TurnWatch()
    : m_timer(std::make_unique<QTimer>())
{
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { turn(); });
}

TurnWatch::~TurnWatch() = default;

void TurnWatch::start()
{
    // Both maxima and both baselines start over, so one TurnWatch can be used for several start()
    // and stop() spans.
    m_longest = m_longestHeld = 0;
    m_clock.start();
    m_lastMs = 0;
    m_lastWaitMs = runQueueWaitMs();
    m_timer->start(5);
}

void TurnWatch::stop()
{
    // The turn under way is recorded before the timer stops, so a stall just before stop() counts.
    turn();
    m_timer->stop();
}

void TurnWatch::skip()
{
    m_lastMs = m_clock.elapsed();
    m_lastWaitMs = runQueueWaitMs();
}

void TurnWatch::turn()
{
    const qint64 now = m_clock.elapsed(), waited = runQueueWaitMs();
    m_longest = std::max(m_longest, now - m_lastMs);
    // For example, a 40 ms gap during which the run-queue wait grew by 30 ms counts as a 10 ms
    // hold-up of the loop's own.
    m_longestHeld = std::max(m_longestHeld, now - m_lastMs - (waited - m_lastWaitMs));
    m_lastMs = now;
    m_lastWaitMs = waited;
}

bool until(const std::function<bool()> &condition, int ms, const std::function<void(int)> &wait)
{
    QElapsedTimer t;
    t.start();
    const int limit = deadline(ms);
    // The condition is checked before any wait, so one that already holds returns true at once.
    // The limit is only checked after a failed check, so the condition gets a last try after each
    // step.
    while (!condition()) {
        if (t.elapsed() > limit)
            return false;
        wait ? wait(10) : spin(10);
    }
    return true;
}

// The checks run in order and the first failure is the reason given. The window is checked for
// null before isExposed() is called on it.
QString notShown(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("there is none");
    if (!item->window())
        return QStringLiteral("it is in no window");
    if (!item->window()->isExposed())
        return QStringLiteral("its window is not shown");
    if (ItemTree::effectiveOpacity(item) <= 0)
        return QStringLiteral("it is hidden");
    if (item->width() <= 0 || item->height() <= 0)
        return QStringLiteral("it has no size");
    if (!item->isEnabled())
        return QStringLiteral("it is disabled");
    return {};
}

QString describe(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("no item");
    QString type = QString::fromLatin1(item->metaObject()->className());
    // indexOf gives -1 when the name has no "_QML" part, and left(-1) keeps the whole string.
    type = type.left(type.indexOf(QLatin1String("_QML")));
    QString name = item->objectName();
    // The objectName wins if set; otherwise the first of these properties that converts to a
    // non-empty string is used.
    for (const char *p : {"moduleId", "title", "text", "help", "name"}) {
        if (!name.isEmpty())
            break;
        const QVariant v = item->property(p);
        if (v.canConvert<QString>())
            name = v.toString();
    }
    const Look look = lookOf(item);
    // A result reads like: QQuickText "Save" at 10.0,20.0 80.0x30.0, opacity 1.00, disabled.
    return QStringLiteral("%1%2 at %3,%4 %5x%6, opacity %7%8")
        .arg(type, name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name))
        .arg(look.rect.x(), 0, 'f', 1)
        .arg(look.rect.y(), 0, 'f', 1)
        .arg(look.rect.width(), 0, 'f', 1)
        .arg(look.rect.height(), 0, 'f', 1)
        .arg(look.opacity, 0, 'f', 2)
        .arg(item->isEnabled() ? QString() : QStringLiteral(", disabled"));
}

bool ready(QQuickItem *item, int ms, QString *why, const std::function<void(int)> &wait)
{
    // The QPointer turns an item deleted during the wait into "it is gone" instead of a dangling
    // pointer.
    QPointer<QQuickItem> guard(item);
    // Frames drawn, counted on the render thread.
    auto frames = std::make_shared<std::atomic<int>>(0);
    QMetaObject::Connection counting;
    // frameSwapped is emitted on the render thread, so the direct connection counts there; the
    // counter is atomic and kept alive by the lambda's own shared_ptr.
    if (item && item->window())
        counting = QObject::connect(item->window(), &QQuickWindow::frameSwapped, item->window(),
                                    [frames] { ++*frames; }, Qt::DirectConnection);
    // lookOf is only reached once notShown() has seen an opacity above 0, so this -1 makes the
    // first look always count as a change and start both baselines.
    Look last;
    int framesThen = 0;
    QElapsedTimer since;
    since.start();
    QString problem;
    const bool ok = until([&] {
        problem = guard ? notShown(guard) : QStringLiteral("it is gone");
        if (!problem.isEmpty())
            return false;
        const Look now = lookOf(guard);
        if (now != last) {
            last = now;
            framesThen = *frames;
            since.restart();
        }
        // Unchanged over two frames, or for a while in which nothing was
        // drawn that could have moved it.
        const int drawn = *frames - framesThen;
        // This is set before the verdict, so a timeout in this state reports movement as the
        // reason.
        problem = QStringLiteral("it still moves or fades");
        // With nothing redrawn, for example a static scene, 250 ms unchanged is enough on its own.
        return drawn >= 2 || since.elapsed() >= 250;
    }, ms, wait);
    // The connection is dropped here, so frames stop being counted after the wait. A default
    // connection, made when there was no window, disconnects as a no-op.
    QObject::disconnect(counting);
    if (!ok && why)
        *why = QStringLiteral("%1 not ready: %2").arg(describe(guard), problem);
    return ok;
}

} // namespace Patience
