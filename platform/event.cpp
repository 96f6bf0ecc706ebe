#include "platform/event.h"

#include <chrono>

namespace plat {

std::mutex AutoResetEvent::shared_mutex_;
std::condition_variable AutoResetEvent::shared_cv_;

void AutoResetEvent::set() {
    {
        std::lock_guard<std::mutex> lock(shared_mutex_);
        signalled_ = true;
    }
    shared_cv_.notify_all();
}

void AutoResetEvent::reset() {
    std::lock_guard<std::mutex> lock(shared_mutex_);
    signalled_ = false;
}

WaitResult AutoResetEvent::wait() {
    std::unique_lock<std::mutex> lock(shared_mutex_);
    shared_cv_.wait(lock, [this] { return signalled_; });
    signalled_ = false;
    return WaitResult::signalled;
}

WaitResult AutoResetEvent::wait_for(uint32_t timeout_ms) {
    std::unique_lock<std::mutex> lock(shared_mutex_);
    if (!shared_cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return signalled_; }))
        return WaitResult::timed_out;
    signalled_ = false;
    return WaitResult::signalled;
}

int AutoResetEvent::wait_any(AutoResetEvent& first, AutoResetEvent& second, uint32_t timeout_ms) {
    std::unique_lock<std::mutex> lock(shared_mutex_);
    auto ready = [&] { return first.signalled_ || second.signalled_; };
    if (timeout_ms == UINT32_MAX) {
        shared_cv_.wait(lock, ready);
    } else if (!shared_cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready)) {
        return -1;
    }
    if (first.signalled_) {
        first.signalled_ = false;
        return 0;
    }
    second.signalled_ = false;
    return 1;
}

}  // namespace plat
