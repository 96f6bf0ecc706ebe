#include "platform/periodic_timer.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>

namespace plat {

namespace {

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerS = 1000000000;
// Longest single sleep, so that stop() is seen promptly even at long periods.
constexpr int64_t kMaxSleepNs = 20 * kNsPerMs;

int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * kNsPerS + ts.tv_nsec;
}

void sleep_until_ns(int64_t deadline) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(deadline / kNsPerS);
    ts.tv_nsec = static_cast<long>(deadline % kNsPerS);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
        // interrupted by a signal: sleep on to the same deadline
    }
}

void try_realtime_priority() {
    sched_param param{};
    param.sched_priority = std::max(1, sched_get_priority_max(SCHED_FIFO) / 2);
    // Refused without the privilege; the timer then runs at normal priority.
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

}  // namespace

SystemPeriodicTimer::SystemPeriodicTimer() : SystemPeriodicTimer(Options{}) {}

SystemPeriodicTimer::SystemPeriodicTimer(Options options) : options_(options) {}

SystemPeriodicTimer::~SystemPeriodicTimer() { stop(); }

bool SystemPeriodicTimer::start(uint32_t period_ms, Callback callback, void* user) {
    if (period_ms < kMinPeriodMs || period_ms > kMaxPeriodMs || callback == nullptr) return false;
    std::lock_guard<std::mutex> lock(control_);
    if (running_.load()) return false;
    stop_requested_ = false;
    try {
        // The grid starts now, not when the thread gets going.
        const int64_t first_deadline = now_ns() + static_cast<int64_t>(period_ms) * kNsPerMs;
        thread_ = std::thread(&SystemPeriodicTimer::run, this, first_deadline, period_ms, callback, user);
    } catch (...) {
        return false;
    }
    running_ = true;
    return true;
}

void SystemPeriodicTimer::stop() {
    std::lock_guard<std::mutex> lock(control_);
    if (!thread_.joinable()) return;
    stop_requested_ = true;
    thread_.join();
    running_ = false;
}

TimerCounters SystemPeriodicTimer::counters() const {
    return TimerCounters{ticks_.load(), caught_up_.load(), dropped_.load(), resyncs_.load()};
}

void SystemPeriodicTimer::run(int64_t first_deadline_ns, uint32_t period_ms, Callback callback, void* user) {
    if (options_.realtime_priority) try_realtime_priority();
    const int64_t period = static_cast<int64_t>(period_ms) * kNsPerMs;
    int64_t deadline = first_deadline_ns;
    while (!stop_requested_.load(std::memory_order_relaxed)) {
        int64_t now = now_ns();
        if (now < deadline) {
            sleep_until_ns(std::min(deadline, now + kMaxSleepNs));
            continue;
        }
        // The deadline has passed: deliver this tick, then look at what is owed.
        callback(user);
        ticks_.fetch_add(1, std::memory_order_relaxed);
        deadline += period;
        now = now_ns();
        if (now >= deadline) {
            const int64_t owed = (now - deadline) / period + 1;
            if (owed > static_cast<int64_t>(options_.max_catch_up)) {
                dropped_.fetch_add(static_cast<uint64_t>(owed), std::memory_order_relaxed);
                resyncs_.fetch_add(1, std::memory_order_relaxed);
                deadline = now + period;
            } else {
                caught_up_.fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
}

bool ManualPeriodicTimer::start(uint32_t period_ms, Callback callback, void* user) {
    if (fail_next_start_) {
        fail_next_start_ = false;
        return false;
    }
    if (period_ms < kMinPeriodMs || period_ms > kMaxPeriodMs || callback == nullptr || running_) return false;
    running_ = true;
    period_ms_ = period_ms;
    callback_ = callback;
    user_ = user;
    ++starts_;
    return true;
}

void ManualPeriodicTimer::stop() { running_ = false; }

bool ManualPeriodicTimer::fire() {
    if (!running_) return false;
    callback_(user_);
    return true;
}

namespace {
std::atomic<PeriodicTimer*> installed_timer{nullptr};
}

PeriodicTimer& default_timer() {
    static SystemPeriodicTimer system_timer(SystemPeriodicTimer::Options{true, 4});
    PeriodicTimer* t = installed_timer.load(std::memory_order_acquire);
    return t ? *t : system_timer;
}

void set_default_timer(PeriodicTimer* timer) { installed_timer.store(timer, std::memory_order_release); }

}  // namespace plat
