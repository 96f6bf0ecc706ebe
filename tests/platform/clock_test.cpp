#include "platform/clock.h"

#include <gtest/gtest.h>

TEST(ClockTest, ManualClockMovesOnlyWhenAdvanced) {
    plat::ManualClock c(100, 5000);
    EXPECT_EQ(c.monotonic_ms(), 100u);
    EXPECT_EQ(c.wall_ms(), 5000);
    c.advance_ms(7);
    EXPECT_EQ(c.monotonic_ms(), 107u);
    EXPECT_EQ(c.wall_ms(), 5007);
    c.set_wall_ms(1);
    EXPECT_EQ(c.monotonic_ms(), 107u);
    EXPECT_EQ(c.wall_ms(), 1);
}

TEST(ClockTest, InstalledClockReplacesTheSystemClockUntilRemoved) {
    plat::ManualClock manual(42, 0);
    plat::set_clock(&manual);
    EXPECT_EQ(plat::clock().monotonic_ms(), 42u);
    plat::set_clock(nullptr);
    EXPECT_NE(&plat::clock(), static_cast<plat::Clock*>(&manual));
}

TEST(ClockTest, SystemMonotonicClockNeverGoesBack) {
    plat::SystemClock c;
    uint64_t last = c.monotonic_ms();
    for (int i = 0; i < 1000; ++i) {
        const uint64_t now = c.monotonic_ms();
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(ClockTest, LocalTimeSplitsMillisecondsAndNegativeReadings) {
    setenv("TZ", "UTC", 1);
    tzset();
    const plat::LocalTime t = plat::local_time(1767225600123);  // 2026-01-01 00:00:00.123, a Thursday
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.weekday, 4);
    EXPECT_EQ(t.millisecond, 123);
    const plat::LocalTime before = plat::local_time(-1);
    EXPECT_EQ(before.year, 1969);
    EXPECT_EQ(before.second, 59);
    EXPECT_EQ(before.millisecond, 999);
}
