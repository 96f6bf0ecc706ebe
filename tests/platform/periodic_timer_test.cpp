#include "platform/periodic_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

void count_tick(void* user) { ++*static_cast<int*>(user); }

struct PeriodCase {
    uint32_t period;
    bool accepted;
};

class TimerPeriodTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(TimerPeriodTest, StartAcceptsOnlyPeriodsFrom1To65535) {
    int ticks = 0;
    plat::ManualPeriodicTimer manual;
    EXPECT_EQ(manual.start(GetParam().period, count_tick, &ticks), GetParam().accepted);
    plat::SystemPeriodicTimer real;
    EXPECT_EQ(real.start(GetParam().period, count_tick, &ticks), GetParam().accepted);
    real.stop();
}

INSTANTIATE_TEST_SUITE_P(Periods, TimerPeriodTest,
                         ::testing::Values(PeriodCase{0, false}, PeriodCase{1, true}, PeriodCase{2, true},
                                           PeriodCase{65535, true}, PeriodCase{65536, false}));

TEST(ManualPeriodicTimerTest, FireRunsTheCallbackSynchronouslyOnlyWhileStarted) {
    plat::ManualPeriodicTimer t;
    int ticks = 0;
    EXPECT_FALSE(t.fire());
    ASSERT_TRUE(t.start(2, count_tick, &ticks));
    EXPECT_FALSE(t.start(2, count_tick, &ticks)) << "a running timer refuses a second start";
    t.fire(3u);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(t.period_ms(), 2u);
    t.stop();
    EXPECT_FALSE(t.fire());
    EXPECT_EQ(ticks, 3);
}

TEST(ManualPeriodicTimerTest, InjectedFailureRefusesOneStart) {
    plat::ManualPeriodicTimer t;
    int ticks = 0;
    t.fail_next_start();
    EXPECT_FALSE(t.start(2, count_tick, &ticks));
    EXPECT_FALSE(t.running());
    EXPECT_TRUE(t.start(2, count_tick, &ticks));
}

// Collects ticks of a real timer and notices overlapping callbacks.
struct TickProbe {
    std::mutex m;
    std::condition_variable cv;
    int ticks = 0;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    int block_on_tick = -1;  // this tick sleeps block_ms
    int block_ms = 0;

    static void on_tick(void* user) {
        auto* p = static_cast<TickProbe*>(user);
        if (p->inside.fetch_add(1) != 0) p->overlapped = true;
        int n;
        {
            std::lock_guard<std::mutex> lock(p->m);
            n = ++p->ticks;
        }
        if (n == p->block_on_tick) std::this_thread::sleep_for(std::chrono::milliseconds(p->block_ms));
        p->inside.fetch_sub(1);
        p->cv.notify_all();
    }
    bool wait_for_ticks(int n) {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(20), [&] { return ticks >= n; });
    }
};

TEST(SystemPeriodicTimerTest, TicksUntilStoppedAndNeverOverlaps) {
    TickProbe probe;
    plat::SystemPeriodicTimer t;
    ASSERT_TRUE(t.start(1, TickProbe::on_tick, &probe));
    EXPECT_TRUE(t.running());
    EXPECT_FALSE(t.start(1, TickProbe::on_tick, &probe));
    ASSERT_TRUE(probe.wait_for_ticks(20));
    t.stop();
    EXPECT_FALSE(t.running());
    int after_stop;
    {
        std::lock_guard<std::mutex> lock(probe.m);
        after_stop = probe.ticks;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(probe.ticks, after_stop) << "no tick after stop() returned";
    EXPECT_FALSE(probe.overlapped.load());
    EXPECT_EQ(t.counters().ticks, static_cast<uint64_t>(after_stop));
}

TEST(SystemPeriodicTimerTest, LongStallIsResynchronisedByDroppingTicks) {
    TickProbe probe;
    probe.block_on_tick = 2;
    probe.block_ms = 60;  // 60 periods owed, far beyond the catch-up bound
    plat::SystemPeriodicTimer t(plat::SystemPeriodicTimer::Options{false, 4});
    ASSERT_TRUE(t.start(1, TickProbe::on_tick, &probe));
    ASSERT_TRUE(probe.wait_for_ticks(10));
    t.stop();
    const plat::TimerCounters c = t.counters();
    EXPECT_GE(c.resyncs, 1u);
    EXPECT_GE(c.dropped, 5u);
    EXPECT_FALSE(probe.overlapped.load());
}

TEST(SystemPeriodicTimerTest, ShortStallIsCaughtUpWithoutDropping) {
    TickProbe probe;
    probe.block_on_tick = 2;
    probe.block_ms = 5;
    // A bound far above any stall this machine shows: every owed tick is delivered.
    plat::SystemPeriodicTimer t(plat::SystemPeriodicTimer::Options{false, 100000});
    ASSERT_TRUE(t.start(1, TickProbe::on_tick, &probe));
    ASSERT_TRUE(probe.wait_for_ticks(12));
    t.stop();
    const plat::TimerCounters c = t.counters();
    EXPECT_EQ(c.resyncs, 0u);
    EXPECT_EQ(c.dropped, 0u);
    EXPECT_GE(c.caught_up, 1u);
}

TEST(SystemPeriodicTimerTest, RealTimePriorityFallsBackSilently) {
    TickProbe probe;
    plat::SystemPeriodicTimer t(plat::SystemPeriodicTimer::Options{true, 4});
    ASSERT_TRUE(t.start(1, TickProbe::on_tick, &probe));
    EXPECT_TRUE(probe.wait_for_ticks(3));
    t.stop();
}

TEST(DefaultTimerTest, InstalledTimerIsUsedUntilRemoved) {
    plat::ManualPeriodicTimer manual;
    plat::set_default_timer(&manual);
    EXPECT_EQ(&plat::default_timer(), static_cast<plat::PeriodicTimer*>(&manual));
    plat::set_default_timer(nullptr);
    EXPECT_NE(&plat::default_timer(), static_cast<plat::PeriodicTimer*>(&manual));
}

}  // namespace
