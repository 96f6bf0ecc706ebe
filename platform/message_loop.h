// The main thread's message loop: messages are posted from any thread and taken in
// order on the main thread. SIGINT and SIGTERM, once routed here, arrive as the
// close message.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

namespace plat {

struct Message {
    uint32_t id = 0;
    intptr_t wparam = 0;
    intptr_t lparam = 0;
};

constexpr uint32_t kMsgClose = 0x0010;  // the window is to close
constexpr uint32_t kMsgUser = 0x0400;   // first message id of the program's own

class MessageLoop {
public:
    MessageLoop();
    ~MessageLoop();
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    bool post(const Message& message);
    // Takes the next message, waiting without limit.
    Message get();
    // Takes the next message when one comes within timeout_ms.
    bool get_for(Message& message, uint32_t timeout_ms);
    // Routes SIGINT and SIGTERM to this loop as kMsgClose (one loop at a time).
    void route_close_signals();

private:
    bool take(Message& message);
    void wait_for_wake(int timeout_ms);

    std::mutex mutex_;
    std::deque<Message> queue_;
    int wake_pipe_[2] = {-1, -1};
};

}  // namespace plat
