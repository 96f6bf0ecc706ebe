// The client's side of the shared-memory service: opens the objects of a running
// program and exchanges requests with it (the protocol of host/ipc_objects.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/ipc_objects.h"

// The component name that names a program's objects ("Quennet" -> "Telvar",
// "Vostrel" -> "Kaldar"); nullptr for any other name.
const char* ipc_component_of(const std::string& program);

class IpcClient {
public:
    static constexpr uint32_t kDefaultAccessTimeoutMs = 10000;
    static constexpr uint32_t kDefaultAckTimeoutMs = 10000;

    IpcClient() = default;
    ~IpcClient();  // gives back a held ".Access"
    IpcClient(const IpcClient&) = delete;
    IpcClient& operator=(const IpcClient&) = delete;

    // Opens the objects of the component and process id (0: a program started with
    // "/debug"). not_running when they do not exist.
    IpcStatus connect(const std::string& component, unsigned long id);
    void disconnect();
    bool connected() const { return objects_.is_open(); }
    const std::string& base_name() const { return base_; }
    size_t data_capacity() const { return objects_.data_capacity(); }
    void set_timeouts(uint32_t access_ms, uint32_t ack_ms);

    // One request: in_size bytes of in go to the data area first, out_size bytes
    // of the data area come back afterwards. result is -1 unless the request was
    // answered.
    IpcStatus request(int32_t kind, int32_t param, const void* in, size_t in_size, void* out, size_t out_size,
                      int32_t& result);
    IpcStatus request(int32_t kind, int32_t param, int32_t& result) {
        return request(kind, param, nullptr, 0, nullptr, 0, result);
    }

    // Keeps ".Access" across several requests, so that nobody else changes the
    // request state between them (the parameter that 203 selected). Nests.
    IpcStatus hold();
    void release();

    // A sentence for a status, naming the objects ("no program serves ...").
    std::string describe(IpcStatus status) const;

private:
    IpcObjects objects_;
    std::string base_;
    unsigned long id_ = 0;
    uint32_t access_timeout_ms_ = kDefaultAccessTimeoutMs;
    uint32_t ack_timeout_ms_ = kDefaultAckTimeoutMs;
    int holds_ = 0;
};
