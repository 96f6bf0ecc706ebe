// Loading a shared library by file name and finding a symbol in it.
#pragma once

#include <string>

namespace plat {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library at path (a path with a "/" is taken as it is). False when it
    // cannot be loaded; a library already loaded by this object is released first.
    bool load(const std::string& path);
    void release();
    bool is_loaded() const { return handle_ != nullptr; }
    // The symbol's address, or nullptr.
    void* symbol(const std::string& name) const;

private:
    void* handle_ = nullptr;
};

}  // namespace plat
