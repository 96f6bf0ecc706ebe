// The shared-memory request server of the engineering-tool service. Its request
// thread takes one request at a time from the shared block (host/ipc_objects.h),
// serves kinds -3, -2 and -1 itself and hands every other kind to the request
// callback; a watchdog thread closes the program when a registered client is gone.
//
//   -3  param: the client's process id. Registers it with the watchdog, which looks
//       at every registered id once a second; a pid <= 0 counts as gone. Answers 0;
//       past kIpcMaxClients ids the watchdog keeps watching the first ones and the
//       server logs one line.
//   -2  answers the data size.
//   -1  answers 0, then ends the request thread and posts the close message to the
//       owner loop.
//   others: the callback's answer; without a callback the result word stays as the
//       client left it.
//
// The callback runs on the request thread without the model lock; a handler takes
// the lock itself around its model work.
//
// A client that died holding ".Access" would lock every later one out: when
// ".Access" stays taken with no request posted for kIpcAccessStallMs, the request
// thread gives it back once and logs one line.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "host/ipc_objects.h"
#include "host/ipc_records.h"
#include "platform/message_loop.h"
#include "platform/process_watch.h"
#include "platform/thread.h"

// (kind, param, data area of data size + 1 bytes) -> result word.
using IpcRequestCallback = int32_t (*)(int32_t kind, int32_t param, uint8_t* data);

constexpr int kIpcMaxClients = 64;
constexpr uint32_t kIpcRequestTimeoutMs = 5000;  // the in-process request's waits
constexpr uint32_t kIpcWatchdogPeriodMs = 1000;
constexpr uint64_t kIpcAccessStallMs = 10000;
constexpr uint32_t kIpcAccessWatchMs = 1000;  // how often the request thread looks

class CIpcServer {
public:
    CIpcServer() = default;
    ~CIpcServer();  // Close()
    CIpcServer(const CIpcServer&) = delete;
    CIpcServer& operator=(const CIpcServer&) = delete;

    // Before Create: 0 in place of the process id in the names ("/debug").
    void set_fixed_name(bool fixed) { fixed_name_ = fixed; }
    // Before Create: the loop that gets the close message; none = Create waits.
    void set_owner(plat::MessageLoop* owner) { owner_ = owner; }
    // Before Create: one line per served request goes here (the console view).
    void set_console(std::FILE* console) { console_ = console; }
    // Before Create: how often the request thread looks at ".Access" while no
    // request comes (kIpcAccessWatchMs).
    void set_access_watch_ms(uint32_t ms) { access_watch_ms_ = ms; }

    // Removes what killed programs of the component left behind, creates the four
    // objects and starts the request thread: 1 started, 0 failed (nothing left open
    // or named; names_in_use() tells whether a running program holds the names).
    // Without an owner it answers only once the request thread has ended, and 100 ms
    // later.
    int Create(const char* component, int32_t data_size, IpcRequestCallback callback);
    // After a failed Create: the names (base_name()) belong to a running program.
    bool names_in_use() const { return names_in_use_; }
    // Stops and joins the server's threads: afterwards no request is served.
    // Takes no lock; call it before taking the model lock.
    void StopThreads();
    // StopThreads, then unmaps the block, closes the semaphores and removes the
    // four names while they are still its own. Nothing when not created.
    void Close();
    // Ends the request thread and waits until it has ended (the watchdog's stop).
    void Stop();
    // A request from inside the process, taking ".Access" like a client; it carries
    // no data, so the data area is cleared first (nothing a client left there is
    // taken for its data). -1 without objects, without an answer within
    // kIpcRequestTimeoutMs, or once the request thread has ended.
    int32_t Request(int32_t kind, int32_t param);

    bool is_created() const { return objects_.is_open(); }
    const std::string& base_name() const { return base_; }
    int32_t data_size() const { return data_size_; }
    // One look of the watchdog: false when a registered client is gone.
    bool clients_alive();

private:
    void RequestThread(const std::atomic<bool>& stop);
    // One look at ".Access" while no request comes (request thread).
    void watch_access();
    void WatchdogThread(const std::atomic<bool>& stop);
    int32_t register_client(int32_t pid);
    void post_close();
    void mark_request_thread_ended();
    bool request_thread_has_ended();

    bool fixed_name_ = false;
    bool names_in_use_ = false;
    plat::MessageLoop* owner_ = nullptr;
    std::FILE* console_ = nullptr;
    IpcRequestCallback callback_ = nullptr;
    uint32_t access_watch_ms_ = kIpcAccessWatchMs;
    uint64_t last_request_ms_ = 0;  // request thread only
    bool access_seen_taken_ = false;  // the last look found ".Access" taken
    uint64_t access_taken_ms_ = 0;    // when the looks began to find it taken
    int32_t data_size_ = 0;
    std::string base_;
    IpcObjects objects_;

    std::mutex clients_mutex_;
    plat::ProcessWatch clients_[kIpcMaxClients];
    int client_count_ = 0;

    // Set when the request thread's body returns.
    std::mutex ended_mutex_;
    std::condition_variable ended_cv_;
    bool request_thread_ended_ = false;

    plat::Thread request_thread_;
    plat::Thread watchdog_thread_;
};
