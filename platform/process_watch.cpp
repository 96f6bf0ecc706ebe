#include "platform/process_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {

int open_pidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// A process that has exited but is not yet reaped still answers kill(pid, 0).
bool is_zombie(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) return false;
    char buf[512];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    const char* close_paren = std::strrchr(buf, ')');
    return close_paren != nullptr && close_paren[1] == ' ' && close_paren[2] == 'Z';
}

}  // namespace

bool process_alive(pid_t pid) {
    if (pid <= 0) return false;
    if (kill(pid, 0) != 0 && errno == ESRCH) return false;
    return !is_zombie(pid);
}

pid_t current_process_id() { return getpid(); }

ProcessWatch::~ProcessWatch() {
    if (pidfd_ >= 0) close(pidfd_);
}

void ProcessWatch::watch(pid_t pid) {
    if (pidfd_ >= 0) close(pidfd_);
    pidfd_ = -1;
    pid_ = pid;
    if (pid > 0) pidfd_ = open_pidfd(pid);
}

bool ProcessWatch::alive() const {
    if (pid_ <= 0) return false;
    if (pidfd_ >= 0) {
        pollfd p{pidfd_, POLLIN, 0};
        // The descriptor becomes readable when the process exits.
        if (poll(&p, 1, 0) > 0) return false;
        return true;
    }
    return process_alive(pid_);
}

}  // namespace plat
