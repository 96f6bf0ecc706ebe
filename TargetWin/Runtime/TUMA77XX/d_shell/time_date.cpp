#include "TargetWin/Runtime/TUMA77XX/d_shell/time_date.h"

#include "TargetWin/Runtime/TUMA77XX/d_shell/float_to_int.h"
#include "platform/clock.h"

namespace {

constexpr uint8_t kWeekdayMonthTable[13] = {0, 6, 2, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};

bool leap(uint8_t year) { return year % 4 == 0; }

plat::LocalTime now_local() { return plat::local_time(plat::clock().wall_ms()); }

}  // namespace

float tm_pack_date(const DateParts& p) {
    const uint32_t v = (static_cast<uint32_t>(p.weekday & 0x0F) << 16) | (static_cast<uint32_t>(p.day & 0x1F) << 11) |
                       (static_cast<uint32_t>(p.month & 0x0F) << 7) | (p.year & 0x7Fu);
    return static_cast<float>(v);
}

void tm_unpack_date(float packed, DateParts* p) {
    const uint32_t v = mvl_float_to_uint(packed);
    p->year = static_cast<uint8_t>(v & 0x7F);
    p->month = static_cast<uint8_t>((v >> 7) & 0x0F);
    p->day = static_cast<uint8_t>((v >> 11) & 0x1F);
    p->weekday = static_cast<uint8_t>((v >> 16) & 0x0F);
}

float tm_add_days(float packed, int16_t n) {
    DateParts p{};
    tm_unpack_date(packed, &p);
    const int32_t s = p.day + n;
    int32_t month_length = 0;
    if (s > 30 && (p.month == 4 || p.month == 6 || p.month == 9 || p.month == 11)) {
        ++p.month;
        month_length = 30;
    } else if (p.month == 2 && s > 28) {
        if (!(leap(p.year) && s <= 29)) {
            month_length = leap(p.year) ? 29 : 28;
            p.month = 3;
        }
    } else if (s > 31) {
        if (p.month == 12) {
            p.month = 1;
            ++p.year;
        } else {
            ++p.month;
        }
        month_length = 31;
    }
    p.day = static_cast<uint8_t>(s - month_length);
    p.weekday = static_cast<uint8_t>(p.weekday + 1 == 8 ? 1 : p.weekday + 1);
    return tm_pack_date(p);
}

uint8_t tm_weekday(float packed) {
    DateParts p{};
    tm_unpack_date(packed, &p);
    if (p.month < 1 || p.month > 12) return 0;
    const int32_t v = p.year + p.year / 4 + kWeekdayMonthTable[p.month] + p.day;
    int32_t w = v % 7;
    if (p.month <= 2 && leap(p.year)) w = w == 0 ? 6 : w - 1;
    return static_cast<uint8_t>(w == 0 ? 7 : w);
}

uint8_t tm_date_invalid(const DateParts& p) {
    const bool invalid = (p.month == 2 && p.day == 29 && !leap(p.year)) || (p.month == 2 && p.day >= 30) ||
                         (p.day > 30 && (p.month == 4 || p.month == 6 || p.month == 9 || p.month == 11));
    return invalid ? 0xFF : 0;
}

void tm_split_dhms(float seconds, DurationParts* p) {
    const uint32_t s = mvl_float_to_uint(seconds);
    p->days = static_cast<uint16_t>(s / 86400);
    p->hours = static_cast<uint8_t>((s % 86400) / 3600);
    p->minutes = static_cast<uint8_t>((s % 3600) / 60);
    p->seconds = static_cast<uint8_t>(s % 60);
}

void tm_split_min_sec(float seconds, DurationParts* p) {
    const uint32_t s = mvl_float_to_uint(seconds);
    p->minutes = static_cast<uint8_t>((s / 60) & 0xFF);
    p->seconds = static_cast<uint8_t>(s % 60);
}

float tm_join_dhms(const DurationParts& p) {
    // Each product is a float before the sum.
    const float days = static_cast<float>(p.days) * 86400.0f;
    const float hours = static_cast<float>(p.hours * 3600);
    const float minutes = static_cast<float>(p.minutes * 60);
    return days + hours + minutes + static_cast<float>(p.seconds);
}

float tm_join_min_sec(const DurationParts& p) {
    return static_cast<float>(p.minutes) * 60.0f + static_cast<float>(p.seconds);
}

float tm_per_hour(float a, float b) { return static_cast<float>(mvl_float_to_uint(b / a * 3600.0f)); }

float tm_per_hour_2(float a, float b) { return tm_per_hour(a, b); }

uint16_t tm_cycles_per_second(uint16_t period_ms) {
    return period_ms == 0 ? 0 : static_cast<uint16_t>(1000 / period_ms);
}

bool tm_clock_time(uint8_t* hour, uint8_t* minute, uint8_t* second) {
    const plat::LocalTime t = now_local();
    *hour = static_cast<uint8_t>(t.hour);
    *minute = static_cast<uint8_t>(t.minute);
    *second = static_cast<uint8_t>(t.second);
    return true;
}

bool tm_clock_date(uint8_t* weekday, uint8_t* day, uint8_t* month, uint16_t* year) {
    const plat::LocalTime t = now_local();
    *weekday = static_cast<uint8_t>(t.weekday == 0 ? 7 : t.weekday);
    *day = static_cast<uint8_t>(t.day);
    *month = static_cast<uint8_t>(t.month);
    *year = static_cast<uint16_t>(t.year - 1900);
    return true;
}

float tm_now_seconds() {
    uint8_t h = 0, m = 0, s = 0;
    tm_clock_time(&h, &m, &s);
    return tm_join_dhms(DurationParts{0, h, m, s});
}

float tm_today() {
    uint8_t weekday = 0, day = 0, month = 0;
    uint16_t year = 0;
    tm_clock_date(&weekday, &day, &month, &year);
    return tm_pack_date(DateParts{weekday, day, month, static_cast<uint8_t>(year - 100)});
}

void tm_set_clock_time(float) {}
void tm_set_clock_date(float) {}
void tm_sync_clock() {}
