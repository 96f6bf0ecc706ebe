// Time and date services: the packed date that fits a float parameter, durations
// split into days, hours, minutes and seconds, rates, next day and weekday, and the
// PC's clock (read through plat::clock()) in place of the instrument's clock.
// Pure functions apart from the clock readings; any thread.
//
// Packed date, a whole number below 2^20: bits 0-6 year since 2000, 7-10 month,
// 11-15 day, 16-19 weekday (1 Monday .. 7 Sunday). Every year divisible by 4 is a
// leap year (the years 2000 to 2127).
#pragma once

#include <cstdint>

struct DateParts {
    uint8_t weekday;
    uint8_t day;
    uint8_t month;
    uint8_t year;  // since 2000
};

struct DurationParts {
    uint16_t days;
    uint8_t hours;
    uint8_t minutes;
    uint8_t seconds;
};

// Each field is kept to its width.
float tm_pack_date(const DateParts& parts);
void tm_unpack_date(float packed, DateParts* parts);
// The next day (every caller passes n = 1); the weekday always advances by one.
float tm_add_days(float packed, int16_t n);
// 1 Monday .. 7 Sunday from day, month and year; 0 for a month outside 1..12.
uint8_t tm_weekday(float packed);
// 0xFF when the date does not exist, else 0 (month, day 0 and days above 31 unchecked).
uint8_t tm_date_invalid(const DateParts& parts);
void tm_split_dhms(float seconds, DurationParts* parts);
// Minutes (modulo 256) and seconds only; days and hours are not written.
void tm_split_min_sec(float seconds, DurationParts* parts);
float tm_join_dhms(const DurationParts& parts);
float tm_join_min_sec(const DurationParts& parts);
// b / a x 3600 truncated to an unsigned integer (0 when undefined).
float tm_per_hour(float a, float b);
float tm_per_hour_2(float a, float b);
// 1000 / period; 0 for a period of 0, and so for periods above 1000 ms: callers
// that divide by it guard the 0.
uint16_t tm_cycles_per_second(uint16_t period_ms);
bool tm_clock_time(uint8_t* hour, uint8_t* minute, uint8_t* second);
// Weekday 1 Monday .. 7 Sunday, month 1..12, year since 1900.
bool tm_clock_date(uint8_t* weekday, uint8_t* day, uint8_t* month, uint16_t* year);
// Seconds since local midnight.
float tm_now_seconds();
// The packed local date.
float tm_today();
// The clock is the PC's: setting it has no effect.
void tm_set_clock_time(float value);
void tm_set_clock_date(float packed);
void tm_sync_clock();
