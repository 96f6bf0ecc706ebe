// A real program started from a copy of the ready program folder's binary in a
// folder of its own, its standard output and error going to files there. Used by
// the black-box tests and the benchmarks; the program is killed if still running
// when the object goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/client/ipc_client.h"

extern char** environ;

class RunningProgram {
public:
    RunningProgram() = default;
    ~RunningProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status;
            waitpid(pid_, &status, 0);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // The folder of the built programs: INSTRUMENT_BIN_DIR, as the tests get it.
    static std::string bin_dir() {
        const char* dir = std::getenv("INSTRUMENT_BIN_DIR");
        return dir != nullptr ? dir : "";
    }

    // Copies bin_dir()/program into folder and starts it there with the arguments.
    bool start(const std::string& program, const std::string& folder, const std::vector<std::string>& args) {
        folder_ = folder;
        const std::string path = folder + "/" + program;
        std::error_code ec;
        std::filesystem::copy_file(bin_dir() + "/" + program, path, std::filesystem::copy_options::overwrite_existing,
                                   ec);
        if (ec) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (folder + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (folder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> all = {path};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return false;
        pid_ = pid;
        started_ = std::chrono::steady_clock::now();
        return true;
    }

    pid_t pid() const { return pid_; }
    std::chrono::steady_clock::time_point started() const { return started_; }

    // Waits up to timeout_ms for the program to end; its wait status in status.
    bool wait_for_exit(int timeout_ms, int& status) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (pid_ > 0) {
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = 0;
                return true;
            }
            if (r < 0 || std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Waits up to timeout_ms for the text to appear on the program's standard output.
    bool wait_for_output(const std::string& text, int timeout_ms) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (output().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    bool signal(int sig) const { return pid_ > 0 && kill(pid_, sig) == 0; }

    std::string output() const { return read(folder_ + "/stdout.txt"); }
    std::string errors() const { return read(folder_ + "/stderr.txt"); }

private:
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string folder_;
    pid_t pid_ = 0;
    std::chrono::steady_clock::time_point started_;
};

// Connects once the program has created its objects, trying until the time-out.
inline IpcStatus connect_when_ready(IpcClient& client, const std::string& component, unsigned long id,
                                    int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    IpcStatus s;
    while ((s = client.connect(component, id)) == IpcStatus::not_running &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return s;
}
