#include "TargetWin/Runtime/TUMA77XX/d_shell/cycle_timer.h"

#include <gtest/gtest.h>

#include "TargetWin/Runtime/TUMA77XX/d_shell/cycle_state.h"
#include "tests/support/kernel_fixture.h"

namespace {

using CycleTimerTest = KernelTest;

TEST_F(CycleTimerTest, StartedTimerTicksTheSchedulerAtItsPeriod) {
    cycle_time_setting.store(2);
    ASSERT_EQ(rt_start_cycle_timer(2), 1);
    EXPECT_EQ(timer.period_ms(), 2u);
    EXPECT_EQ(rt_cycle_period(), 2);
    tick(3);
    EXPECT_EQ(cycle_state.ms_tick.load(), 6u);
}

TEST_F(CycleTimerTest, SecondStartIsRefusedWhileTheTimerRuns) {
    ASSERT_EQ(rt_start_cycle_timer(2), 1);
    EXPECT_EQ(rt_start_cycle_timer(5), 0);
    EXPECT_EQ(timer.starts(), 1u);
}

TEST_F(CycleTimerTest, PlatformRefusalAnswers0) {
    timer.fail_next_start();
    EXPECT_EQ(rt_start_cycle_timer(2), 0);
    EXPECT_FALSE(rt_timer_running());
}

TEST_F(CycleTimerTest, Period0IsRefused) { EXPECT_EQ(rt_start_cycle_timer(0), 0); }

TEST_F(CycleTimerTest, CallsForAnotherTimerAreIgnored) {
    ASSERT_EQ(rt_start_cycle_timer(2), 1);
    rt_timer_proc(reinterpret_cast<void*>(uintptr_t{0x7777}));
    rt_timer_proc(nullptr);
    EXPECT_EQ(cycle_state.ms_tick.load(), 0u);
}

TEST_F(CycleTimerTest, StoppedTimerTicksNoMoreAndCanStartAgain) {
    ASSERT_EQ(rt_start_cycle_timer(2), 1);
    rt_timer_stop();
    EXPECT_FALSE(timer.running());
    EXPECT_FALSE(timer.fire());
    EXPECT_EQ(cycle_state.ms_tick.load(), 0u);
    EXPECT_EQ(rt_start_cycle_timer(2), 1);
    tick();
    EXPECT_EQ(cycle_state.ms_tick.load(), 2u);
}

// A tick arriving while the previous one runs is dropped.
plat::ManualPeriodicTimer* nested_timer = nullptr;
int outer_calls = 0;
void nested_tick() {
    ++outer_calls;
    if (nested_timer != nullptr) {
        plat::ManualPeriodicTimer* t = nested_timer;
        nested_timer = nullptr;
        t->fire();
    }
}

TEST_F(CycleTimerTest, TickOverlappingARunningTickIsDropped) {
    outer_calls = 0;
    nested_timer = &timer;
    ASSERT_EQ(rt_timer_start(2, nested_tick), 1);
    tick();
    EXPECT_EQ(outer_calls, 1);
}

}  // namespace
