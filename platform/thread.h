// Threads that are always stopped and joined before the process ends, and sleeps.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace plat {

class Thread {
public:
    // The body gets the stop flag and should return soon after it is set.
    using Body = std::function<void(const std::atomic<bool>& stop)>;

    Thread() = default;
    ~Thread();  // stops and joins
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False when the thread already runs or the system refused to start one.
    bool start(Body body);
    void request_stop() { stop_.store(true); }
    bool stop_requested() const { return stop_.load(); }
    // The flag itself, for waits that end early on it.
    const std::atomic<bool>& stop_flag() const { return stop_; }
    // Waits for the body to return; nothing when never started. Not from the thread itself.
    void join();
    bool started() const { return thread_.joinable(); }
    // True while the body runs.
    bool active() const { return active_.load(); }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> active_{false};
};

void sleep_ms(uint32_t ms);
// Sleeps up to ms, ending early (within a few ms) once the flag is set. Answers the flag.
bool sleep_ms_unless(const std::atomic<bool>& stop, uint32_t ms);

}  // namespace plat
