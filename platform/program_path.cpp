#include "platform/program_path.h"

#include <unistd.h>

#include <mutex>

namespace plat {

namespace {
std::mutex path_mutex;
std::string path_override;

std::string read_exe_link() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    return std::string(buf, static_cast<size_t>(n));
}
}  // namespace

std::string program_path() {
    {
        std::lock_guard<std::mutex> lock(path_mutex);
        if (!path_override.empty()) return path_override;
    }
    return read_exe_link();
}

void set_program_path(const std::string& path) {
    std::lock_guard<std::mutex> lock(path_mutex);
    path_override = path;
}

std::string program_folder() { return folder_of(program_path()); }

std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string replace_extension(const std::string& path, const std::string& ext) {
    const size_t slash = path.find_last_of('/');
    const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < name_start) return path + ext;
    return path.substr(0, dot) + ext;
}

}  // namespace plat
