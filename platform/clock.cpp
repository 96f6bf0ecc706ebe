#include "platform/clock.h"

#include <ctime>

namespace plat {

uint64_t SystemClock::monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

int64_t SystemClock::wall_ms() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

namespace {
SystemClock system_clock_instance;
std::atomic<Clock*> current_clock{&system_clock_instance};
}  // namespace

Clock& clock() { return *current_clock.load(std::memory_order_acquire); }

void set_clock(Clock* c) {
    current_clock.store(c ? c : &system_clock_instance, std::memory_order_release);
}

LocalTime local_time(int64_t wall_ms) {
    int64_t seconds = wall_ms / 1000;
    int64_t millis = wall_ms % 1000;
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    time_t t = static_cast<time_t>(seconds);
    tm parts{};
    localtime_r(&t, &parts);
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                     parts.tm_min,         parts.tm_sec,     parts.tm_wday, static_cast<int>(millis)};
}

}  // namespace plat
