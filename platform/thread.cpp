#include "platform/thread.h"

#include <time.h>

#include <algorithm>

namespace plat {

Thread::~Thread() {
    request_stop();
    join();
}

bool Thread::start(Body body) {
    if (thread_.joinable()) return false;
    stop_ = false;
    active_ = true;
    try {
        thread_ = std::thread([this, body = std::move(body)] {
            body(stop_);
            active_ = false;
        });
    } catch (...) {
        active_ = false;
        return false;
    }
    return true;
}

void Thread::join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void sleep_ms(uint32_t ms) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0) {
        // interrupted: sleep the rest
    }
}

bool sleep_ms_unless(const std::atomic<bool>& stop, uint32_t ms) {
    constexpr uint32_t kSlice = 5;
    while (ms > 0 && !stop.load()) {
        const uint32_t step = std::min(ms, kSlice);
        sleep_ms(step);
        ms -= step;
    }
    return stop.load();
}

}  // namespace plat
