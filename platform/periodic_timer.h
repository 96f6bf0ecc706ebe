// A periodic timer on its own thread. Deadlines are absolute (start + n x period),
// so the ticks never drift; the first tick comes one period after start; ticks never
// overlap. After a late wake the owed ticks are delivered back to back, up to a bound;
// beyond it the timer drops them and starts a new grid one period from now.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace plat {

class PeriodicTimer {
public:
    using Callback = void (*)(void* user);
    static constexpr uint32_t kMinPeriodMs = 1;
    static constexpr uint32_t kMaxPeriodMs = 65535;

    virtual ~PeriodicTimer() = default;
    // False when the period is outside 1..65535 ms, the timer already runs, or the
    // platform refused; nothing runs then.
    virtual bool start(uint32_t period_ms, Callback callback, void* user) = 0;
    // After it returns no tick is in progress and none follows.
    virtual void stop() = 0;
    virtual bool running() const = 0;
};

struct TimerCounters {
    uint64_t ticks = 0;         // callbacks made
    uint64_t caught_up = 0;     // ticks delivered late, back to back
    uint64_t dropped = 0;       // ticks given up at a resynchronisation
    uint64_t resyncs = 0;
};

class SystemPeriodicTimer final : public PeriodicTimer {
public:
    struct Options {
        bool realtime_priority = false;  // SCHED_FIFO when permitted, else silently normal
        uint32_t max_catch_up = 4;       // owed ticks delivered at most before resynchronising
    };

    SystemPeriodicTimer();
    explicit SystemPeriodicTimer(Options options);
    ~SystemPeriodicTimer() override;
    SystemPeriodicTimer(const SystemPeriodicTimer&) = delete;
    SystemPeriodicTimer& operator=(const SystemPeriodicTimer&) = delete;

    bool start(uint32_t period_ms, Callback callback, void* user) override;
    void stop() override;
    bool running() const override { return running_.load(); }
    TimerCounters counters() const;

private:
    void run(int64_t first_deadline_ns, uint32_t period_ms, Callback callback, void* user);

    Options options_;
    std::mutex control_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_requested_{false};
    std::atomic<uint64_t> ticks_{0}, caught_up_{0}, dropped_{0}, resyncs_{0};
};

// A timer for tests: fire() runs the callback synchronously on the caller's thread.
class ManualPeriodicTimer final : public PeriodicTimer {
public:
    bool start(uint32_t period_ms, Callback callback, void* user) override;
    void stop() override;
    bool running() const override { return running_; }

    // Runs one tick when started; answers whether it did.
    bool fire();
    // Fires n ticks.
    void fire(unsigned n) {
        for (unsigned i = 0; i < n; ++i) fire();
    }
    // Makes the next start() fail as the platform would.
    void fail_next_start() { fail_next_start_ = true; }
    uint32_t period_ms() const { return period_ms_; }
    uint64_t starts() const { return starts_; }

private:
    bool running_ = false;
    bool fail_next_start_ = false;
    uint32_t period_ms_ = 0;
    uint64_t starts_ = 0;
    Callback callback_ = nullptr;
    void* user_ = nullptr;
};

// The timer the runtime uses: a system timer unless a test installed another.
PeriodicTimer& default_timer();
// Installs a timer (nullptr restores the system timer). The caller keeps it alive.
void set_default_timer(PeriodicTimer* timer);

}  // namespace plat
