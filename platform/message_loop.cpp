#include "platform/message_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace plat {

namespace {

// The write end of the loop that receives the close signals; a signal handler may
// only touch atomics and write().
std::atomic<int> signal_pipe{-1};
std::atomic<bool> close_signalled{false};

void on_close_signal(int) {
    close_signalled.store(true);
    const int fd = signal_pipe.load();
    if (fd >= 0) {
        const char byte = 1;
        const ssize_t ignored = write(fd, &byte, 1);
        (void)ignored;
    }
}

}  // namespace

MessageLoop::MessageLoop() {
    if (pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake_pipe_[0] = wake_pipe_[1] = -1;
    }
}

MessageLoop::~MessageLoop() {
    int expected = wake_pipe_[1];
    if (expected >= 0 && signal_pipe.compare_exchange_strong(expected, -1)) {
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
    }
    for (int fd : wake_pipe_) {
        if (fd >= 0) close(fd);
    }
}

bool MessageLoop::post(const Message& message) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(message);
    }
    if (wake_pipe_[1] >= 0) {
        const char byte = 0;
        const ssize_t ignored = write(wake_pipe_[1], &byte, 1);  // a full pipe already wakes
        (void)ignored;
    }
    return true;
}

bool MessageLoop::take(Message& message) {
    if (signal_pipe.load() == wake_pipe_[1] && close_signalled.exchange(false)) {
        message = Message{kMsgClose, 0, 0};
        return true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return false;
    message = queue_.front();
    queue_.pop_front();
    return true;
}

void MessageLoop::wait_for_wake(int timeout_ms) {
    if (wake_pipe_[0] < 0) {
        usleep(1000);
        return;
    }
    pollfd p{wake_pipe_[0], POLLIN, 0};
    if (poll(&p, 1, timeout_ms) > 0) {
        char buf[64];
        while (read(wake_pipe_[0], buf, sizeof buf) > 0) {
        }
    }
}

Message MessageLoop::get() {
    Message m;
    while (!take(m)) wait_for_wake(-1);
    return m;
}

bool MessageLoop::get_for(Message& message, uint32_t timeout_ms) {
    if (take(message)) return true;
    wait_for_wake(static_cast<int>(timeout_ms));
    return take(message);
}

void MessageLoop::route_close_signals() {
    signal_pipe.store(wake_pipe_[1]);
    struct sigaction sa {};
    sa.sa_handler = on_close_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace plat
