/*
 * Tests the Runtime clock in both real time and virtual time: Delay, Timer, callAfter and cancel,
 * advance, DoEvents and the local date and time. Real-time tests measure wall time and thread CPU
 * time, to show that a wait sleeps instead of spinning and still serves queued Qt events.
 * Virtual-time tests use a fixture that turns the virtual clock on in SetUp and off in TearDown,
 * then step time with advance and check tick counts exactly. DepthProbe records how deeply a
 * handler nests, to show that a tick never runs inside itself. A death test quits the application
 * before a Delay and reports through its exit code whether the wait slept.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "support/real_time.h"

namespace sq {
namespace {

using sqtest::threadCpuSeconds;
using sqtest::waitInRealTime;

// Counts how deep a handler is nested in itself.
struct DepthProbe {
    // depth is the current nesting and deepest the highest it reached; deepest 1 means no handler
    // ran inside itself.
    int depth = 0;
    int deepest = 0;
    void enter() { deepest = std::max(deepest, ++depth); }
    void leave() { --depth; }
};

class VirtualTime : public ::testing::Test {
protected:
    // Each TEST_F here starts on the virtual clock, and TearDown restores real time so the plain
    // TESTs that follow run on the real clock.
    void SetUp() override { Runtime::get().setVirtualTime(true); }
    void TearDown() override { Runtime::get().setVirtualTime(false); }
};

TEST(RealTimeTest, delaySleepsInsteadOfSpinningAndRunsEvents) {
    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    double cpuBefore = threadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // The wait must last at least 1000 ms of wall time yet use under 50 ms of CPU, and the
    // zero-delay singleShot posted before it must have run during it.
    Delay(1.0);
    double cpu = threadCpuSeconds() - cpuBefore;
    EXPECT_GE(wall.elapsed(), 1000);
    EXPECT_LT(cpu, 0.050);
    EXPECT_TRUE(posted);
}

// Zero, negative, NaN and minus infinity: each must still run pending events once and then return.
const double kNonsenseDelays[] = {0.0, -1.0, std::nan(""), -double(INFINITY)};

TEST(RealTimeTest, zeroAndNonsenseDelaysStillRunEventsOnceAndReturn) {
    for (double seconds : kNonsenseDelays) {
        bool posted = false;
        QTimer::singleShot(0, [&] { posted = true; });
        Delay(seconds);
        EXPECT_TRUE(posted) << seconds;
    }
}

TEST(RealTimeTest, aTickNeverNestsWhileOtherTimersRunInsideItsWait) {
    DepthProbe probe;
    Timer fast;
    Timer other([] {}, 5);
    fast.setHandler([&] {
        probe.enter();
        Delay(0.05);  // several more ticks of `fast` fall due meanwhile and are dropped
        probe.leave();
    });
    fast.setInterval(1);
    fast.setEnabled(true);
    other.setEnabled(true);
    QElapsedTimer wall;
    wall.start();
    // other, at 5 ms, can reach ten ticks only by running inside fast's 50 ms waits.
    waitInRealTime([&] { return fast.tickCount() >= 2 && other.tickCount() >= 10; });
    const double seconds = static_cast<double>(wall.elapsed()) / 1000;
    fast.setEnabled(false);
    other.setEnabled(false);
    // A depth of 2 would mean a tick of fast began while another tick was still inside its Delay.
    EXPECT_EQ(probe.deepest, 1);
    EXPECT_GE(fast.tickCount(), 2u);
    EXPECT_GE(other.tickCount(), 10u);
    // One tick at a time, each 0.05 s long: not one a millisecond.
    EXPECT_LE(static_cast<double>(fast.tickCount()), seconds / 0.05 + 1);
}

TEST(RealTimeTest, callAfterRunsOnceAndCancelStopsIt) {
    int runs = 0, cancelled = 0;
    Runtime::get().callAfter(0.02, [&] { ++runs; });
    uint64_t id = Runtime::get().callAfter(0.02, [&] { ++cancelled; });
    // Cancelled before it falls due; Delay(0.1) then gives the other 0.02 s call time to run
    // exactly once.
    Runtime::get().cancel(id);
    Delay(0.1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST(RealTimeTest, aTimerMayDeleteItselfInItsOwnTick) {
    auto timer = std::make_unique<Timer>();
    int ticks = 0;
    timer->setHandler([&] {
        ++ticks;
        // Destroys the Timer inside its own handler; no second tick may follow within the 0.05 s
        // wait.
        timer.reset();
    });
    timer->setInterval(1);
    timer->setEnabled(true);
    Delay(0.05);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer, nullptr);
}

TEST_F(VirtualTime, tenThousandTicksRunInWellUnderASecond) {
    Timer pump([] {}, 1);
    pump.setEnabled(true);
    // CPU time, not wall time: a loaded machine (parallel tests, sanitizers) must not fail it.
    const double cpuStart = threadCpuSeconds();
    // 100 steps of 0.1 s make 10 s, which at 1 ms per tick must give exactly 10000 ticks and leave
    // now() at 10.0.
    for (int step = 0; step < 100; ++step) Runtime::get().advance(0.1);  // sums that drift in binary
    EXPECT_EQ(pump.tickCount(), 10000u);
    EXPECT_LT(threadCpuSeconds() - cpuStart, 0.5);
    EXPECT_DOUBLE_EQ(Runtime::get().now(), 10.0);
}

TEST_F(VirtualTime, zeroAndNonsenseDelaysRunEventsOnceAndTakeNoTime) {
    for (double seconds : kNonsenseDelays) {
        bool posted = false;
        QTimer::singleShot(0, [&] { posted = true; });
        const double before = Runtime::get().now();
        Delay(seconds);
        EXPECT_TRUE(posted) << seconds;
        // Compared exactly: a nonsense delay must not move the virtual clock at all.
        EXPECT_EQ(Runtime::get().now(), before) << seconds;
    }
}

TEST_F(VirtualTime, enablingAnEnabledTimerKeepsItsPhaseButARestartDoesNot) {
    Timer kept([] {}, 100);
    Timer restarted([] {}, 100);
    kept.setEnabled(true);
    restarted.setEnabled(true);
    Runtime::get().advance(0.06);
    kept.setEnabled(true);
    restarted.setEnabled(false);
    restarted.setEnabled(true);
    Runtime::get().advance(0.04);
    // At 0.06 s, kept keeps its phase and ticks at 0.1 s; restarted counts 100 ms afresh from 0.06
    // s, so it ticks only at 0.16 s.
    EXPECT_EQ(kept.tickCount(), 1u);
    EXPECT_EQ(restarted.tickCount(), 0u);
    Runtime::get().advance(0.06);
    EXPECT_EQ(restarted.tickCount(), 1u);

    restarted.setInterval(200);  // a new interval starts a fresh countdown
    // From 0.16 s the 200 ms countdown ends at 0.36 s: at 0.35 s there is no tick, and 0.01 s more
    // brings it.
    Runtime::get().advance(0.19);
    EXPECT_EQ(restarted.tickCount(), 1u);
    Runtime::get().advance(0.01);
    EXPECT_EQ(restarted.tickCount(), 2u);
}

// The poll loop's shape: a 1 ms pump whose ticks wait 0.1 s, and a 200 ms timer that runs inside.
TEST_F(VirtualTime, ticksDueDuringAWaitAreDroppedAndOthersRunInsideIt) {
    DepthProbe probe;
    Timer pump;
    Timer slow([] {}, 200);
    pump.setHandler([&] {
        probe.enter();
        Delay(0.1);
        probe.leave();
    });
    pump.setInterval(1);
    pump.setEnabled(true);
    slow.setEnabled(true);
    // Each pump tick holds 0.1 s, and pump ticks falling due meanwhile are dropped, so about 10
    // run in 1 s; slow ticks 5 times inside those waits.
    Runtime::get().advance(1.0);
    EXPECT_EQ(probe.deepest, 1);
    EXPECT_GE(pump.tickCount(), 9u);
    EXPECT_LE(pump.tickCount(), 10u);
    EXPECT_EQ(slow.tickCount(), 5u);
}

TEST_F(VirtualTime, callsRunInTimeOrderAndDoEventsRunsOnlyWhatIsDue) {
    std::vector<int> order;
    auto& rt = Runtime::get();
    rt.callAfter(0.3, [&] { order.push_back(3); });
    rt.callAfter(0.1, [&] { order.push_back(1); });
    uint64_t dropped = rt.callAfter(0.2, [&] { order.push_back(2); });
    rt.callAfter(0, [&] { order.push_back(0); });
    rt.cancel(dropped);
    // DoEvents runs only the call due at 0; Delay(0.5) then runs the 0.1 and 0.3 calls in time
    // order, not in the order they were added.
    DoEvents();
    EXPECT_EQ(order, std::vector<int>{0});
    Delay(0.5);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3}));
    EXPECT_DOUBLE_EQ(rt.now(), 0.5);
}

TEST_F(VirtualTime, timersDestroyedOrDisabledInsideTheirTickStopCleanly) {
    auto self = std::make_unique<Timer>();
    Timer disabler;
    int selfTicks = 0;
    self->setHandler([&] {
        ++selfTicks;
        self.reset();
    });
    // Disables itself in its first tick, so ten 10 ms intervals still count one tick.
    disabler.setHandler([&] { disabler.setEnabled(false); });
    self->setInterval(10);
    disabler.setInterval(10);
    self->setEnabled(true);
    disabler.setEnabled(true);
    Runtime::get().advance(0.1);
    EXPECT_EQ(selfTicks, 1);
    EXPECT_EQ(disabler.tickCount(), 1u);
}

TEST_F(VirtualTime, localDateTimeSetByATestAdvancesWithTheVirtualClock) {
    Runtime& rt = Runtime::get();
    rt.setLocalDateTime(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9)));
    EXPECT_EQ(formatLocalDateTime("yyyy/mm/dd hh:nn:ss"), "2026/03/05 07:08:09");
    // 17 h 51 min 51.5 s after 07:08:09 is 01:00:00.5 on the next day, which formats as 01:00:00.
    rt.advance(3600 * 17 + 60 * 51 + 51.5);
    EXPECT_EQ(formatLocalDateTime("yyyy / mm / dd   hh:nn:ss"), "2026 / 03 / 06   01:00:00");
    const QDateTime before = QDateTime::currentDateTime();
    // Turning virtual time on again restarts the clock at the PC's local time, which must lie
    // between the two system readings taken around it.
    rt.setVirtualTime(true);
    const QDateTime start = rt.localDateTime();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_LE(before, start) << "a fresh virtual clock starts at the PC's time";
    EXPECT_LE(start, after) << "a fresh virtual clock starts at the PC's time";
    rt.advance(90);
    EXPECT_EQ(start.secsTo(rt.localDateTime()), 90);
}

TEST(RuntimeModeTest, enabledTimersFollowASwitchOfClock) {
    Timer poll([] {}, 100);
    poll.setEnabled(true);
    // The timer was enabled on the real clock; after the switch, 1 s of virtual time at 100 ms
    // gives ten ticks.
    Runtime::get().setVirtualTime(true);
    Runtime::get().advance(1.0);
    EXPECT_EQ(poll.tickCount(), 10u);
    Runtime::get().setVirtualTime(false);
    EXPECT_TRUE(waitInRealTime([&] { return poll.tickCount() >= 12u; })) << "it ticks on in real time";
    EXPECT_TRUE(poll.enabled());
}

}  // namespace
}  // namespace sq

namespace sq {
namespace {

// Once the application is quitting, Qt's loops refuse to run; a wait must still sleep.
void delayWhileQuittingThenExit() {
    // With the application quitting, Delay(0.3) must still last 300 ms of wall time while using
    // under 50 ms of CPU; _Exit hands the result back as the exit code and skips cleanup.
    QCoreApplication::exit(0);
    double cpuBefore = threadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    Delay(0.3);
    bool slept = wall.elapsed() >= 300 && threadCpuSeconds() - cpuBefore < 0.05;
    std::_Exit(slept ? 0 : 1);
}

TEST(RealTimeDeathTest, delaySleepsEvenWhenTheApplicationIsQuitting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // Qt runs threads; do not fork mid-flight
    // The function runs in a child process, and the test passes only if that child exits with code
    // 0, that is, only if the wait slept.
    EXPECT_EXIT(delayWhileQuittingThenExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sq
