// tools/start-instrument as a user runs it, on the programs of this build
// (--build-dir) in a run folder of the test's own: one instrument per folder, the
// settings kept over a Ctrl-C and a restart, a fresh start, the Modbus line named
// on the command line (a pseudo-terminal of the test's own). The launcher starts its
// program with "/debug", so every test holds the tests' lock and leaves a "/debug"
// program it did not start alone.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/debug_names_lock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"
#include "tests/support/udp_peer.h"

extern char** environ;

namespace {

constexpr int kPatienceMs = 20000;  // a limit against hanging, not a measurement

std::string contents(const std::string& path) { return read_text_file(path); }

// One run of the launcher in the background, its output in a file.
class Launcher {
public:
    ~Launcher() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

    bool start(const std::vector<std::string>& args, const std::string& output) {
        output_ = output;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> all = {START_INSTRUMENT};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, START_INSTRUMENT, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0;
    }

    // Until the program has served its own start request ("/autoinit"), which its
    // console view shows; false when the launcher ended first.
    bool wait_until_serving() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (output().find("request 101 param 0: ") == std::string::npos) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Sends the signal and waits for the launcher's exit code (-1 when it did not end normally).
    int stop(int sig) {
        kill(pid_, sig);
        return wait_for_end();
    }
    // The launcher's exit code, -1 when it did not end normally; a launcher that has not
    // ended after a generous wait is killed and counts as not ending normally.
    int wait_for_end() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(3 * kPatienceMs);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                pid_ = 0;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output() const { return contents(output_); }

private:
    pid_t pid_ = 0;
    std::string output_;
};

class StartInstrument : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string who = debug_names_taken("Telvar"); !who.empty()) GTEST_SKIP() << who;
        run_ = folder_.file("run");
        // Its own UDP port, so that the instrument never holds a user's.
        config_ = folder_.write("test.cfg", "[UDP]\nPort=" + std::to_string(udp_free_port()) + "\n");
    }

    std::vector<std::string> args(std::vector<std::string> more = {}) const {
        std::vector<std::string> all = {"--build-dir", INSTRUMENT_BUILD_DIR, "--run", run_, "--cfg", config_};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    void launch(Launcher& l, std::vector<std::string> more = {}) {
        ASSERT_TRUE(l.start(args(std::move(more)), folder_.file("launcher" + std::to_string(++launches_) + ".txt")));
        ASSERT_TRUE(l.wait_until_serving()) << l.output();
    }

    static ToolRun client(const std::vector<std::string>& args) { return run_tool(INSTRUMENT_CLIENT_TOOL, args); }

    DebugNamesLock lock_;
    TempFolder folder_;
    std::string run_, config_;
    int launches_ = 0;
};

TEST_F(StartInstrument, ASecondStartInTheSameFolderIsRefusedWhateverTheProgram) {
    Launcher first;
    ASSERT_NO_FATAL_FAILURE(launch(first));
    EXPECT_EQ(contents(run_ + "/Quennet.cfg"), contents(config_)) << "--cfg puts the configuration in place";
    for (const char* program : {"Quennet", "vostrel"}) {
        std::vector<std::string> second = args({"--program", program});
        const ToolRun r = run_tool(START_INSTRUMENT, second);
        EXPECT_EQ(r.exit_code, 1) << program;
        EXPECT_NE(r.err.find("start-instrument: an instrument already runs in " + run_ + " (Quennet, process "),
                  std::string::npos)
            << r.err;
    }
    EXPECT_EQ(client({"size"}).out, "65536\n") << "the first one still serves";
    EXPECT_EQ(first.stop(SIGTERM), 0) << first.output();
}

TEST_F(StartInstrument, SettingsSurviveACtrlCAndARestartAndAFreshStartForgetsThem) {
    {
        Launcher l;
        ASSERT_NO_FATAL_FAILURE(launch(l));
        const ToolRun set = client({"set", "UNIVERSAL_IP_InputRng_01", "12"});
        ASSERT_EQ(set.exit_code, 0) << set.err;
        EXPECT_EQ(l.stop(SIGINT), 0) << l.output();
        EXPECT_NE(l.output().find("start-instrument: settings saved to " + run_ + "/DTRimu03.bin"), std::string::npos)
            << l.output();
        EXPECT_NE(l.output().find("start-instrument: Quennet closed (exit 0)"), std::string::npos) << l.output();
    }
    EXPECT_EQ(std::filesystem::file_size(run_ + "/DTRimu03.bin"), 16000u);
    {
        Launcher l;
        ASSERT_NO_FATAL_FAILURE(launch(l));
        EXPECT_EQ(client({"get", "UNIVERSAL_IP_InputRng_01"}).out, "12 (L Thermocouple)\n");
        EXPECT_EQ(l.stop(SIGTERM), 0) << l.output();
    }
    {
        Launcher l;
        ASSERT_NO_FATAL_FAILURE(launch(l, {"--fresh"}));
        EXPECT_EQ(client({"get", "UNIVERSAL_IP_InputRng_01"}).out, "8 (J Thermocouple)\n") << "the default again";
        EXPECT_EQ(l.stop(SIGTERM), 0) << l.output();
    }
}

TEST_F(StartInstrument, AProgramClosedFromOutsideSavesNothing) {
    Launcher l;
    ASSERT_NO_FATAL_FAILURE(launch(l));
    ASSERT_EQ(client({"set", "UNIVERSAL_IP_InputRng_01", "12"}).exit_code, 0);
    ASSERT_EQ(client({"close"}).exit_code, 0);
    EXPECT_EQ(l.wait_for_end(), 0) << l.output();
    EXPECT_NE(l.output().find("start-instrument: Quennet ended by itself (exit 0); settings changed since its start "
                              "are not saved"),
              std::string::npos)
        << l.output();
    EXPECT_FALSE(std::filesystem::exists(run_ + "/DTRimu03.bin")) << "the program never writes its image file";
}

// The master side of a pseudo-terminal; the slave side, raw, is the instrument's line.
class PtyPair {
public:
    PtyPair() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const char* name = ptsname(master_);
        if (name == nullptr) return;
        slave_path_ = name;
        // Raw before the program takes it, so that nothing written early is echoed.
        const int slave = ::open(name, O_RDWR | O_NOCTTY);
        if (slave < 0) return;
        termios t{};
        if (tcgetattr(slave, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(slave, TCSANOW, &t);
        }
        ::close(slave);
    }
    ~PtyPair() {
        if (master_ >= 0) ::close(master_);
    }
    const std::string& slave_path() const { return slave_path_; }

    // Writes the request until the answer's n bytes have come back (the line opens at
    // the program's first runtime loop, and flushes what waited before it).
    std::vector<uint8_t> ask(const std::vector<uint8_t>& request, size_t n) {
        std::vector<uint8_t> got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
            if (got.empty() && ::write(master_, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
                break;
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            uint8_t buffer[64];
            const ssize_t r = ::read(master_, buffer, sizeof buffer);
            if (r > 0) got.insert(got.end(), buffer, buffer + r);
        }
        return got;
    }

private:
    int master_ = -1;
    std::string slave_path_;
};

TEST_F(StartInstrument, TheSerialOptionNamesTheModbusLineInTheConfiguration) {
    PtyPair line;
    ASSERT_FALSE(line.slave_path().empty()) << "no pseudo-terminal";
    const std::string udp = "[UDP]\nPort=" + std::to_string(udp_free_port()) + "\n";
    folder_.write("test.cfg", "[SERIAL]\nDevice=/dev/none\nBaud=19200\n" + udp);
    Launcher l;
    ASSERT_NO_FATAL_FAILURE(launch(l, {"--serial", line.slave_path()}));
    EXPECT_NE(l.output().find("The Modbus line is " + line.slave_path()), std::string::npos) << l.output();
    EXPECT_EQ(contents(run_ + "/Quennet.cfg"), "[SERIAL]\nBaud=19200\nDevice=" + line.slave_path() + "\n" + udp)
        << "the device replaces the one there, the section's other keys and the other sections stay";
    // Diagnostics with sub-function 1 to address 1: exception 2, CRC included (an
    // answer that no echo of the request could give).
    const std::vector<uint8_t> request = {0x01, 0x08, 0x00, 0x01, 0x12, 0x34, 0xBC, 0xBC};
    EXPECT_EQ(line.ask(request, 5), (std::vector<uint8_t>{0x01, 0x88, 0x02, 0xC7, 0xC1}));
    EXPECT_EQ(l.stop(SIGTERM), 0) << l.output();
}

TEST_F(StartInstrument, WrongUseExitsWithTwoAndTouchesNothing) {
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--program", "Other"}, {"--cfg", folder_.file("missing.cfg")}, {"--run"}}) {
        std::vector<std::string> all = {"--build-dir", INSTRUMENT_BUILD_DIR};
        all.insert(all.end(), wrong.begin(), wrong.end());
        const ToolRun r = run_tool(START_INSTRUMENT, all);
        EXPECT_EQ(r.exit_code, 2) << wrong[0] << ": " << r.err;
    }
    const ToolRun help = run_tool(START_INSTRUMENT, {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("--fresh"), std::string::npos) << help.out;
}

}  // namespace
