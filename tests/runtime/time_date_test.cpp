/*
 * Checks packed dates, day arithmetic, durations, rates and the clock readings. Most checks are
 * rows of one table whose functions all return float, so a single test body compares them; a
 * second table covers dates that do not exist. The clock tests install a manual clock for the
 * whole process and take it out again after each test. Comparisons are exact, which works because
 * the expected results are whole numbers small enough for a float to hold.
 */
#include "TargetWin/Runtime/TUMA77XX/d_shell/time_date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "platform/clock.h"

namespace {

// Weekdays run from 1 for Monday to 7 for Sunday, and the year counts from 2000. The example
// 232986 equals 3 * 65536 + 17 * 2048 + 12 * 128 + 26.
float packed(uint8_t weekday, uint8_t day, uint8_t month, uint8_t year) {
    return tm_pack_date(DateParts{weekday, day, month, year});
}

DateParts unpacked(float date) {
    // Starts at zero, so a field the unpacking failed to set does not hold a random value.
    DateParts p{};
    tm_unpack_date(date, &p);
    return p;
}

// Every example of the time and date services, one row each.
struct Example {
    const char* name;
    // A plain function pointer: the lambdas in the table can convert to it only while they capture
    // nothing.
    float (*compute)();
    float expected;
};

class TimeDateExampleTest : public ::testing::TestWithParam<Example> {};

TEST_P(TimeDateExampleTest, GivesTheExpectedValue) { EXPECT_EQ(GetParam().compute(), GetParam().expected); }

// The weekday passed in is advanced by one, not worked out from the date: the 30 April row goes
// from 1 to 2, though that day in 2026 is a Thursday. Sunday, 7, goes back to 1.
float next_day_of(uint8_t weekday, uint8_t day, uint8_t month, uint8_t year) {
    return tm_add_days(packed(weekday, day, month, year), 1);
}

// The field index is 0 for days, 1 for hours, 2 for minutes and 3 for seconds. 90061.5 is 86400 +
// 3600 + 60 + 1.5, so each field is 1 and the half second is dropped.
float dhms(float seconds, int field) {
    DurationParts d{};
    tm_split_dhms(seconds, &d);
    const int values[4] = {d.days, d.hours, d.minutes, d.seconds};
    return static_cast<float>(values[field]);
}

float min_sec(float seconds, int field) {
    // The markers in days and hours show that tm_split_min_sec leaves those two fields alone; a
    // zero start could not tell untouched from cleared.
    DurationParts d{0xBEEF, 0xAA, 0, 0};
    tm_split_min_sec(seconds, &d);
    const int values[4] = {d.days, d.hours, d.minutes, d.seconds};
    return static_cast<float>(values[field]);
}

// Expected dates also come from packed(), so only the first row ties the format to a number. 15400
// seconds are 256 minutes and 40 seconds, and the minutes are expected as 0, which is 256 modulo
// 256. Three cycles per second give 1000 / 3 = 333, while 0 and 1001 both give 0. The hourly rate
// is 3600 times the second argument over the first, cut to a whole number: 3600 / 7 gives 514, and
// a first argument of zero gives 0.
INSTANTIATE_TEST_SUITE_P(
    Examples, TimeDateExampleTest,
    ::testing::Values(
        Example{"PackWednesday17December26", [] { return packed(3, 17, 12, 26); }, 232986.0f},
        Example{"After30April", [] { return next_day_of(1, 30, 4, 26); }, packed(2, 1, 5, 26)},
        Example{"After31DecemberOfYear26", [] { return next_day_of(4, 31, 12, 26); }, packed(5, 1, 1, 27)},
        Example{"After28FebruaryOfYear24", [] { return next_day_of(3, 28, 2, 24); }, packed(4, 29, 2, 24)},
        Example{"After28FebruaryOfYear25", [] { return next_day_of(5, 28, 2, 25); }, packed(6, 1, 3, 25)},
        Example{"After29FebruaryOfYear24", [] { return next_day_of(4, 29, 2, 24); }, packed(5, 1, 3, 24)},
        Example{"AfterSaturday28FebruaryIsSunday29", [] { return next_day_of(6, 28, 2, 4); }, packed(7, 29, 2, 4)},
        Example{"AfterSundayIsMonday", [] { return next_day_of(7, 10, 5, 26); }, packed(1, 11, 5, 26)},
        Example{"After30JuneIs1July", [] { return next_day_of(2, 30, 6, 26); }, packed(3, 1, 7, 26)},
        Example{"After30JanuaryIs31January", [] { return next_day_of(2, 30, 1, 26); }, packed(3, 31, 1, 26)},
        Example{"After31JanuaryIs1February", [] { return next_day_of(3, 31, 1, 26); }, packed(4, 1, 2, 26)},
        Example{"Weekday1January2000IsSaturday", [] { return float(tm_weekday(packed(0, 1, 1, 0))); }, 6.0f},
        Example{"Weekday1January2024IsMonday", [] { return float(tm_weekday(packed(0, 1, 1, 24))); }, 1.0f},
        Example{"Weekday15March2023IsWednesday", [] { return float(tm_weekday(packed(0, 15, 3, 23))); }, 3.0f},
        Example{"Weekday29February2024IsThursday", [] { return float(tm_weekday(packed(0, 29, 2, 24))); }, 4.0f},
        Example{"Weekday7January2024IsSunday", [] { return float(tm_weekday(packed(0, 7, 1, 24))); }, 7.0f},
        Example{"WeekdayOfMonth13Is0", [] { return float(tm_weekday(packed(0, 1, 13, 24))); }, 0.0f},
        Example{"Split90061_5Days", [] { return dhms(90061.5f, 0); }, 1.0f},
        Example{"Split90061_5Hours", [] { return dhms(90061.5f, 1); }, 1.0f},
        Example{"Split90061_5Minutes", [] { return dhms(90061.5f, 2); }, 1.0f},
        Example{"Split90061_5Seconds", [] { return dhms(90061.5f, 3); }, 1.0f},
        Example{"SplitNaNGivesZero", [] { return dhms(NAN, 3); }, 0.0f},
        Example{"MinSec15400Minutes", [] { return min_sec(15400, 2); }, 0.0f},
        Example{"MinSec15400Seconds", [] { return min_sec(15400, 3); }, 40.0f},
        Example{"MinSecLeavesDays", [] { return min_sec(15400, 0); }, float(0xBEEF)},
        Example{"MinSecLeavesHours", [] { return min_sec(15400, 1); }, float(0xAA)},
        Example{"Join1d1h1m1s", [] { return tm_join_dhms(DurationParts{1, 1, 1, 1}); }, 90061.0f},
        Example{"JoinMinSec", [] { return tm_join_min_sec(DurationParts{9, 9, 2, 5}); }, 125.0f},
        Example{"CyclesPerSecondOf3", [] { return float(tm_cycles_per_second(3)); }, 333.0f},
        Example{"CyclesPerSecondOf0", [] { return float(tm_cycles_per_second(0)); }, 0.0f},
        Example{"CyclesPerSecondOf1001", [] { return float(tm_cycles_per_second(1001)); }, 0.0f},
        Example{"PerHour2And1", [] { return tm_per_hour(2, 1); }, 1800.0f},
        Example{"PerHour2SameAsPerHour", [] { return tm_per_hour_2(3, 2); }, 2400.0f},
        Example{"PerHourTruncates", [] { return tm_per_hour(7, 1); }, 514.0f},
        Example{"PerHourOfZeroIs0", [] { return tm_per_hour(0, 1); }, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimeDateTest, UnpackTakesTheFieldsApart) {
    // Uses the literal, not packed(), so that matching mistakes in packing and unpacking cannot
    // cancel out.
    const DateParts p = unpacked(232986.0f);
    EXPECT_EQ(p.weekday, 3);
    EXPECT_EQ(p.day, 17);
    EXPECT_EQ(p.month, 12);
    EXPECT_EQ(p.year, 26);
}

struct InvalidCase {
    uint8_t day, month, year;
    uint8_t expected;
};

class DateInvalidTest : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(DateInvalidTest, FlagsDatesThatDoNotExist) {
    const InvalidCase& c = GetParam();
    EXPECT_EQ(tm_date_invalid(DateParts{1, c.day, c.month, c.year}), c.expected);
}

// 0xFF marks a day past the end of a short month, with February following leap years. Day 0 and
// day 32 of January are expected to give 0, so a result of 0 does not prove that the date exists.
INSTANTIATE_TEST_SUITE_P(Dates, DateInvalidTest,
                         ::testing::Values(InvalidCase{29, 2, 25, 0xFF}, InvalidCase{29, 2, 24, 0},
                                           InvalidCase{30, 2, 24, 0xFF}, InvalidCase{31, 4, 26, 0xFF},
                                           InvalidCase{30, 4, 26, 0}, InvalidCase{31, 11, 26, 0xFF},
                                           InvalidCase{31, 12, 26, 0}, InvalidCase{0, 1, 26, 0},
                                           InvalidCase{32, 1, 26, 0}));

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A known local time: the clock's reading is taken back through the same conversion.
        std::tm t{};
        t.tm_year = 126;  // 2026
        t.tm_mon = 2;     // March
        t.tm_mday = 15;
        t.tm_hour = 13;
        t.tm_min = 45;
        t.tm_sec = 30;
        // Lets mktime decide whether daylight saving applies on that date; a fixed value could
        // shift the hour.
        t.tm_isdst = -1;
        // mktime reads the fields as local time, so the expected values hold in any time zone. The
        // extra 250 ms check that part of a second is dropped.
        clock.set_wall_ms(static_cast<int64_t>(std::mktime(&t)) * 1000 + 250);
        plat::set_clock(&clock);
    }
    // The clock is a member of the fixture, so the global pointer must be cleared before the
    // fixture is destroyed.
    void TearDown() override { plat::set_clock(nullptr); }
    plat::ManualClock clock;
};

TEST_F(ClockTest, ClockTimeAndDateAreThePcsLocalTime) {
    uint8_t h = 0, m = 0, s = 0, wd = 0, d = 0, mo = 0;
    uint16_t y = 0;
    EXPECT_TRUE(tm_clock_time(&h, &m, &s));
    EXPECT_TRUE(tm_clock_date(&wd, &d, &mo, &y));
    EXPECT_EQ(h, 13);
    EXPECT_EQ(m, 45);
    EXPECT_EQ(s, 30);
    EXPECT_EQ(wd, 7);  // 15 March 2026 is a Sunday
    EXPECT_EQ(d, 15);
    EXPECT_EQ(mo, 3);
    // tm_clock_date counts years from 1900, unlike the packed date, which holds 26 for the same
    // year.
    EXPECT_EQ(y, 126);
}

TEST_F(ClockTest, NowSecondsAndTodayUseTheClock) {
    EXPECT_EQ(tm_now_seconds(), 13 * 3600.0f + 45 * 60 + 30);
    EXPECT_EQ(tm_today(), packed(7, 15, 3, 26));
}

// The setters may be called but must leave the date as the installed clock gives it.
TEST_F(ClockTest, SettingTheClockHasNoEffect) {
    tm_set_clock_time(0);
    tm_set_clock_date(packed(1, 1, 1, 0));
    tm_sync_clock();
    EXPECT_EQ(tm_today(), packed(7, 15, 3, 26));
}

}  // namespace
