/*
 * Exercises the scheduler behind the fixture's `scheduler`, whose `advance` moves the fixture's
 * `clock` forward and runs what falls due, and `QtScheduler`, which runs on real timers. Tasks
 * come from `after` (once), `every` (fixed period) and `everyAtRate` (ticks a second), and each
 * returns a `TaskHandle`. Overwriting, cancelling or destroying a handle stops its task, even from
 * inside another running task.
 */
#include "core/scheduler.h"
#include "support/pavlettest.h"

#include <QElapsedTimer>

using SchedulerTest = PavletTest;

TEST_F(SchedulerTest, ReplacingOrCancellingAHandleStopsTheOldTask)
{
    int fired = 0;
    TaskHandle h = scheduler->after(100, [&] { fired += 1; });
    h = scheduler->after(100, [&] { fired += 10; }); // replaces the first
    // Only the replacement runs: `fired` ends at 10, not 11.
    scheduler->advance(100);
    EXPECT_EQ(fired, 10);
    // A one-shot handle is no longer active once its task has run.
    EXPECT_FALSE(h.isActive());

    TaskHandle c = scheduler->after(50, [&] { fired += 100; });
    c.cancel();
    {
        // Letting a handle go out of scope stops its task, just as `cancel` does.
        TaskHandle scoped = scheduler->after(10, [&] { fired += 1000; });
    } // destroyed before it was due
    scheduler->advance(1000);
    EXPECT_EQ(fired, 10);
}

TEST_F(SchedulerTest, RepeatingTasksRunAtTheirDueTimesInOrder)
{
    QList<qint64> times;
    TaskHandle tick = scheduler->every(250, [&] { times << clock.monotonicMs(); });
    const qint64 start = clock.monotonicMs();
    // The one-shot entry is stored negated so it can be told apart from the ticks in the same
    // list.
    TaskHandle once = scheduler->after(600, [&] { times << -(clock.monotonicMs() - start); });
    scheduler->advance(1000);
    // Ticks at 250, 500, 750 and 1000 plus the one-shot at 600 give five entries, and 600 must
    // fall between 500 and 750.
    ASSERT_EQ(times.size(), 5);
    EXPECT_EQ(times[0] - start, 250);
    EXPECT_EQ(times[1] - start, 500);
    EXPECT_EQ(times[2], -600);
    EXPECT_EQ(times[3] - start, 750);
    EXPECT_EQ(times[4] - start, 1000);
    tick.cancel();
    scheduler->advance(1000);
    EXPECT_EQ(times.size(), 5);
}

TEST_F(SchedulerTest, TaskCancelledFromInsideAnotherTaskNeverRuns)
{
    int fired = 0;
    TaskHandle second;
    // Both tasks fall due at 10 ms, and `first` runs before `second` in the same `advance`, so the
    // cancel lands before `second` is run.
    TaskHandle first = scheduler->after(10, [&] { second.cancel(); });
    second = scheduler->after(10, [&] { ++fired; });
    scheduler->advance(20);
    EXPECT_EQ(fired, 0);
}

TEST(QtSchedulerTest, RealTimerFiresOnceAndCancelledOneDoesNot)
{
    QtScheduler real;
    int fired = 0, cancelledFired = 0;
    TaskHandle a = real.after(10, [&] { ++fired; });
    TaskHandle b = real.after(10, [&] { ++cancelledFired; });
    b.cancel();
    EXPECT_TRUE(waitUntil([&] { return fired == 1; }, 60000));
    QElapsedTimer t;
    t.start();
    // Waits a further 50 ms so that a late second run, or the cancelled task, would have time to
    // show up.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelledFired, 0);
}

TEST_F(SchedulerTest, TasksAtARateKeepTheirAverageAndSkipWhatTheyMissed)
{
    const struct {
        int perSecond;
        qint64 spanMs;
        int ticks;
    } rows[] = {{60, 1000, 60}, {60, 10000, 600}, {30, 10000, 300}, {7, 1000, 7}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.perSecond);
        QList<qint64> times;
        const qint64 start = clock.monotonicMs();
        TaskHandle h = scheduler->everyAtRate(row.perSecond, [&] { times << clock.monotonicMs() - start; });
        scheduler->advance(row.spanMs);
        EXPECT_EQ(times.size(), row.ticks);
        // Never early: tick n at or after n / rate seconds, and within a millisecond of it.
        for (int n = 1; n <= times.size(); ++n) {
            // Tick n's time t obeys n*1000/rate <= t < n*1000/rate + 1. At 60 a second, tick 1
            // lands at 16.67 ms and must be 17: 17*60 = 1020 >= 1000, while 16*60 = 960 < 1000.
            EXPECT_GE(times[n - 1] * row.perSecond, qint64(n) * 1000);
            EXPECT_LT((times[n - 1] - 1) * row.perSecond, qint64(n) * 1000);
        }
    }

    // A machine that slept runs once on waking, then goes on on the grid.
    QList<qint64> times;
    const qint64 start = clock.monotonicMs();
    TaskHandle h = scheduler->everyAtRate(60, [&] { times << clock.monotonicMs() - start; });
    // Time jumps 5000 ms with no tasks run. The next `advance` runs once at 5000, then on the grid
    // at 5017 (tick 301 lands at 5016.67) and 5034 (tick 302 lands at 5033.33).
    clock.advanceMs(5000);
    scheduler->advance(40);
    EXPECT_EQ(times, QList<qint64>({5000, 5017, 5034}));

    // Cancelled from its own work, it never runs again.
    int fired = 0;
    TaskHandle self;
    self = scheduler->everyAtRate(60, [&] { ++fired; self.cancel(); });
    scheduler->advance(1000);
    EXPECT_EQ(fired, 1);
}

TEST(QtSchedulerTest, RealTaskAtSixtyASecondDoesNotRunFast)
{
    QtScheduler real;
    int fired = 0;
    QElapsedTimer t;
    t.start();
    TaskHandle h = real.everyAtRate(60, [&] { ++fired; });
    waitUntil([] { return false; }, 1000);
    const qint64 spent = t.elapsed();
    h.cancel();
    // 60 ticks in a second at most; a busy machine may skip some.
    EXPECT_LE(fired, spent * 60 / 1000 + 1);
    EXPECT_GE(fired, 40);
    const int before = fired;
    // No tick may arrive after `cancel`, even one that was already due.
    waitUntil([] { return false; }, 60);
    EXPECT_EQ(fired, before);
}
