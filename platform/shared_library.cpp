#include "platform/shared_library.h"

#include <dlfcn.h>

namespace plat {

SharedLibrary::~SharedLibrary() { release(); }

bool SharedLibrary::load(const std::string& path) {
    release();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

void SharedLibrary::release() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
}

void* SharedLibrary::symbol(const std::string& name) const {
    return handle_ != nullptr ? dlsym(handle_, name.c_str()) : nullptr;
}

}  // namespace plat
