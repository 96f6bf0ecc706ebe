// Time as the runtime reads it: a monotonic millisecond clock and the wall clock,
// behind one interface so that tests can put manual clocks in their place.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual uint64_t monotonic_ms() = 0;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual int64_t wall_ms() = 0;
};

// The clock of the machine.
class SystemClock final : public Clock {
public:
    uint64_t monotonic_ms() override;
    int64_t wall_ms() override;
};

// A clock that moves only when told to. Safe to read from any thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(uint64_t monotonic_start = 0, int64_t wall_start = 0)
        : monotonic_(monotonic_start), wall_(wall_start) {}
    uint64_t monotonic_ms() override { return monotonic_.load(); }
    int64_t wall_ms() override { return wall_.load(); }
    // Moves both clocks forward.
    void advance_ms(uint64_t ms) { monotonic_ += ms; wall_ += static_cast<int64_t>(ms); }
    void set_wall_ms(int64_t ms) { wall_ = ms; }

private:
    std::atomic<uint64_t> monotonic_;
    std::atomic<int64_t> wall_;
};

// The clock in use; the system clock unless a test installed another.
Clock& clock();
// Installs a clock (nullptr restores the system clock). The caller keeps it alive.
void set_clock(Clock* clock);

// Broken-down local time of a wall-clock reading.
struct LocalTime {
    int year;      // e.g. 2026
    int month;     // 1..12
    int day;       // 1..31
    int hour;      // 0..23
    int minute;    // 0..59
    int second;    // 0..60
    int weekday;   // 0 Sunday .. 6 Saturday
    int millisecond;
};
LocalTime local_time(int64_t wall_ms);

}  // namespace plat
