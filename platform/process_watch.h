// Watching another process by its id: whether it still exists.
#pragma once

#include <sys/types.h>

namespace plat {

class ProcessWatch {
public:
    ProcessWatch() = default;
    ~ProcessWatch();
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    // Starts watching pid (a process descriptor where the kernel offers one). A pid
    // of 0 or below is a process that is gone.
    void watch(pid_t pid);
    pid_t pid() const { return pid_; }
    // False once the process has ended (a zombie counts as ended).
    bool alive() const;

private:
    pid_t pid_ = 0;
    int pidfd_ = -1;
};

// One look at a pid without keeping a descriptor.
bool process_alive(pid_t pid);

// This process's id.
pid_t current_process_id();

}  // namespace plat
