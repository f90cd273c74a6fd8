#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

class QQuickItem;
class QTimer;

// Waiting for what a window test needs, the same way everywhere: for a
// condition with a deadline that grows with the machine's load (and ends as
// soon as the condition holds), and for an item to be ready for a user's
// hand: shown, enabled, and at rest (its place, size and opacity unchanged
// over a couple of drawn frames).
namespace Patience {

// How many times longer than on a quiet machine a wait may take now: twice,
// and once more for every runnable process per core; at most 8.
double factor();
// ms stretched by factor().
int deadline(int ms);

// The longest the event loop went between turns of a 5 ms timer over ms
// with nothing else to do: how long this machine, as loaded now, keeps a
// free event loop waiting.
qint64 idleTurn(int ms = 1000);
// What a test that times a hold-up of its own compares with: quietMs, its
// bound on a quiet machine, plus twice idleTurn() measured now, in the same
// run, rather than a number stretched by a guess at the load.
qint64 turnBound(int quietMs);

// A thread of its own that only sleeps 5 ms at a time, for as long as it
// lives: the longest it went between wake-ups is how long this machine,
// loaded as it was over the same stretch of time, kept an idle thread
// waiting. A hold-up measured over minutes is compared with this rather
// than with idleTurn(), whose one second can miss the load's worst moments.
class IdleWatch {
public:
    IdleWatch();
    ~IdleWatch();
    IdleWatch(const IdleWatch &) = delete;
    IdleWatch &operator=(const IdleWatch &) = delete;
    // Forgets what it saw so far.
    void restart();
    qint64 longest() const;
    // quietMs, the bound on a quiet machine, plus twice longest().
    qint64 bound(int quietMs) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The turns of this thread's event loop, by a 5 ms timer, from start() to
// stop(): the longest, and the longest less the time the thread stood ready
// but waited for a core (the kernel's count). That second figure is what
// held the loop up itself (its own work, a wait on a file or a peer); a
// machine whose cores are all busy stretches it only by the little an idle
// thread waits too, where it stretches the whole turn by how many share
// each core.
class TurnWatch {
public:
    TurnWatch();
    ~TurnWatch();
    void start();
    void stop();
    // The turn under way starts again now: what the test itself just did on
    // this thread (a tool it waited for) is not the loop's.
    void skip();
    qint64 longest() const { return m_longest; }
    qint64 longestHeld() const { return m_longestHeld; }

private:
    void turn();
    std::unique_ptr<QTimer> m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    qint64 m_longestHeld = 0;
    qint64 m_lastMs = 0;
    qint64 m_lastWaitMs = 0;
};

// Runs wait (the event loop, by default) until condition holds or the
// stretched deadline passes; whether it held.
bool until(const std::function<bool()> &condition, int ms,
           const std::function<void(int)> &wait = nullptr);

// Why item is not ready for a click yet; empty once it is shown and enabled.
QString notShown(const QQuickItem *item);
// The item as a failure should name it: its type and what tells it apart,
// its place and size in its window, its opacity as seen.
QString describe(const QQuickItem *item);

// Waits until item is shown, enabled and at rest; false (with why, when
// given, saying what it saw last) when the stretched deadline passes first.
bool ready(QQuickItem *item, int ms = 4000, QString *why = nullptr,
           const std::function<void(int)> &wait = nullptr);

} // namespace Patience
