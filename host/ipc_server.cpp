#include "host/ipc_server.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "TargetWin/Runtime/TUMA77XX/d_shell/message_log.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/model_lock.h"
#include "platform/clock.h"

namespace {

// The fixed line numbers of the server's log lines.
constexpr int32_t kLogLineClientsFull = 101;
constexpr int32_t kLogLineAccessGivenBack = 102;

// One line into the kernel's message log, which the model lock guards.
void log_line(int32_t line, const char* text) {
    const std::unique_lock<std::mutex> lock = rt_take_model_lock();
    log_report("ipc_server", line, text);
}

}  // namespace

CIpcServer::~CIpcServer() { Close(); }

int CIpcServer::Create(const char* component, int32_t data_size, IpcRequestCallback callback) {
    if (is_created() || component == nullptr || data_size < 0) return 0;
    callback_ = callback;
    names_in_use_ = false;
    const unsigned long pid = static_cast<unsigned long>(plat::current_process_id());
    ipc_remove_dead_objects(component, pid);
    base_ = ipc_base_name(component, fixed_name_ ? 0ul : pid);
    const IpcStatus made = objects_.create(base_, data_size);
    if (made != IpcStatus::ok) {
        // The names of a running program stay known, so that the host can say whose.
        names_in_use_ = made == IpcStatus::in_use;
        if (!names_in_use_) base_.clear();
        return 0;
    }
    data_size_ = data_size;
    last_request_ms_ = plat::clock().monotonic_ms();
    {
        std::lock_guard<std::mutex> lock(ended_mutex_);
        request_thread_ended_ = false;
    }
    if (!request_thread_.start([this](const std::atomic<bool>& stop) { RequestThread(stop); })) {
        objects_.close_and_remove(base_);
        base_.clear();
        return 0;
    }
    if (owner_ == nullptr) {
        std::unique_lock<std::mutex> lock(ended_mutex_);
        ended_cv_.wait(lock, [this] { return request_thread_ended_; });
        lock.unlock();
        plat::sleep_ms(100);
    }
    return 1;
}

void CIpcServer::RequestThread(const std::atomic<bool>& stop) {
    for (;;) {
        const plat::WaitResult w = objects_.request().wait_for(access_watch_ms_);
        if (w == plat::WaitResult::timed_out) {
            watch_access();
            continue;
        }
        // A failed wait is no request: the thread ends.
        if (w != plat::WaitResult::signalled) break;
        last_request_ms_ = plat::clock().monotonic_ms();
        if (stop.load()) {
            objects_.ack().post();
            break;
        }
        const int32_t kind = objects_.kind();
        const int32_t param = objects_.param();
        if (kind == kIpcKindEnd) {
            objects_.set_result(0);
        } else if (kind == kIpcKindRegisterClient) {
            objects_.set_result(register_client(param));
        } else if (kind == kIpcKindDataSize) {
            objects_.set_result(data_size_);
        } else if (callback_ != nullptr) {
            objects_.set_result(callback_(kind, param, objects_.data()));
        }
        if (console_ != nullptr) {
            std::fprintf(console_, "request %d param %d: %d\n", kind, param, objects_.result());
            std::fflush(console_);
        }
        objects_.ack().post();
        if (kind == kIpcKindEnd) {
            watchdog_thread_.request_stop();
            post_close();
            break;
        }
    }
    mark_request_thread_ended();
}

void CIpcServer::watch_access() {
    const uint64_t now = plat::clock().monotonic_ms();
    const int free_counts = objects_.access().value();
    if (free_counts != 0) {
        access_seen_taken_ = false;
        // A holder that was only slow gives back a count that was given back for it
        // already: one count is all there may be, or two clients would meet.
        for (int surplus = free_counts - 1; surplus > 0 && objects_.access().try_wait(); --surplus) {
        }
        return;
    }
    // The hold counts from the first look that finds it taken, or from the last
    // request when that came later.
    if (!access_seen_taken_) {
        access_seen_taken_ = true;
        access_taken_ms_ = now;
    }
    if (now - std::max(access_taken_ms_, last_request_ms_) < kIpcAccessStallMs) return;
    // Taken, and nobody asked anything for the whole time: its holder is gone. The
    // next give-back needs another whole stall.
    access_seen_taken_ = false;
    last_request_ms_ = now;
    objects_.access().post();
    char text[96];
    std::snprintf(text, sizeof text, "\".Access\" held for %llu s without a request: given back",
                  static_cast<unsigned long long>(kIpcAccessStallMs / 1000));
    log_line(kLogLineAccessGivenBack, text);
}

void CIpcServer::mark_request_thread_ended() {
    {
        std::lock_guard<std::mutex> lock(ended_mutex_);
        request_thread_ended_ = true;
    }
    ended_cv_.notify_all();
}

int32_t CIpcServer::register_client(int32_t pid) {
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(clients_mutex_);
        bool known = false;
        for (int i = 0; i < client_count_ && !known; ++i) known = clients_[i].pid() == pid;
        full = !known && client_count_ == kIpcMaxClients;
        if (!known && !full) clients_[client_count_++].watch(pid);
    }
    if (full) {
        char text[96];
        std::snprintf(text, sizeof text, "Client %d not watched: %d clients are watched already", pid,
                      kIpcMaxClients);
        log_line(kLogLineClientsFull, text);
        return 0;
    }
    if (!watchdog_thread_.started())
        watchdog_thread_.start([this](const std::atomic<bool>& stop) { WatchdogThread(stop); });
    return 0;
}

bool CIpcServer::clients_alive() {
    std::lock_guard<std::mutex> lock(clients_mutex_);
    for (int i = 0; i < client_count_; ++i) {
        if (!clients_[i].alive()) return false;
    }
    return true;
}

void CIpcServer::WatchdogThread(const std::atomic<bool>& stop) {
    while (!plat::sleep_ms_unless(stop, kIpcWatchdogPeriodMs)) {
        if (!clients_alive()) {
            Stop();
            post_close();
            return;
        }
    }
}

void CIpcServer::post_close() {
    if (owner_ != nullptr) owner_->post({plat::kMsgClose, 0, 0});
}

void CIpcServer::Stop() {
    // Only the watchdog calls this, and it runs only while the request thread does.
    request_thread_.request_stop();
    objects_.request().post();
    std::unique_lock<std::mutex> lock(ended_mutex_);
    ended_cv_.wait(lock, [this] { return request_thread_ended_; });
}

void CIpcServer::StopThreads() {
    if (request_thread_.started()) {
        request_thread_.request_stop();
        objects_.request().post();
        request_thread_.join();
    }
    watchdog_thread_.request_stop();
    watchdog_thread_.join();
}

void CIpcServer::Close() {
    StopThreads();
    if (!is_created()) return;
    objects_.close_and_remove(base_);
    std::lock_guard<std::mutex> lock(clients_mutex_);
    for (int i = 0; i < client_count_; ++i) clients_[i].watch(0);
    client_count_ = 0;
}

int32_t CIpcServer::Request(int32_t kind, int32_t param) {
    int32_t result = -1;
    if (!is_created() || objects_.acquire(kIpcRequestTimeoutMs) != IpcStatus::ok) return -1;
    std::memset(objects_.data(), 0, objects_.data_capacity());
    if (objects_.send(kind, param, nullptr, 0) == IpcStatus::ok) {
        // Waits in slices, giving up early once the request thread has ended (a
        // client's -1 came first): nobody would answer.
        constexpr uint32_t kSliceMs = 20;
        IpcStatus s = IpcStatus::no_answer;
        for (uint32_t waited = 0; waited < kIpcRequestTimeoutMs && s == IpcStatus::no_answer; waited += kSliceMs) {
            s = objects_.receive(nullptr, 0, kSliceMs, result);
            if (s == IpcStatus::no_answer && request_thread_has_ended()) break;
        }
    }
    objects_.release();
    return result;
}

bool CIpcServer::request_thread_has_ended() {
    std::lock_guard<std::mutex> lock(ended_mutex_);
    return request_thread_ended_;
}
