// An unnamed auto-reset event: set() releases one waiter, or the next one to wait.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/named_semaphore.h"

namespace plat {

class AutoResetEvent {
public:
    void set();
    void reset();
    WaitResult wait();
    WaitResult wait_for(uint32_t timeout_ms);
    // Waits until either event is set, taking that one; answers 0 or 1 for the event,
    // -1 on time-out. A timeout of UINT32_MAX waits without limit.
    static int wait_any(AutoResetEvent& first, AutoResetEvent& second, uint32_t timeout_ms);

private:
    // Events that wait_any() watches share the waiter's condition variable.
    static std::mutex shared_mutex_;
    static std::condition_variable shared_cv_;
    bool signalled_ = false;
};

}  // namespace plat
