// Named shared memory (POSIX shm objects).
#pragma once

#include <cstddef>
#include <string>

namespace plat {

class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory();  // unmaps; the name stays until unlink()
    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&& other) noexcept;
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Creates a zero-filled object of the size under the name (with its leading
    // "/"), mode 0600, removing a stale object of that name first.
    bool create(const std::string& name, size_t size);
    // Maps an existing object whole; its size comes from the object.
    bool open(const std::string& name);
    void close();
    static bool unlink(const std::string& name);

    bool is_open() const { return data_ != nullptr; }
    void* data() const { return data_; }
    size_t size() const { return size_; }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace plat
