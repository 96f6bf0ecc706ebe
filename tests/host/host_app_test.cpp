// The host shell in-process: switches, the server started through the posted
// message, "/autoinit" and the close message.
#include "host/host_app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tools/client/ipc_client.h"

namespace {

HostSwitches parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return host_parse_switches(static_cast<int>(argv.size()), argv.data());
}

struct SwitchCase {
    std::vector<std::string> args;
    bool debug;
    bool autoinit;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    for (const std::string& a : c.args) *os << '"' << a << "\" ";
}

class SwitchesTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchesTest, SwitchesAreSubstringsOfTheArgumentsJoinedByBlanks) {
    const HostSwitches s = parse(GetParam().args);
    EXPECT_EQ(s.debug, GetParam().debug);
    EXPECT_EQ(s.autoinit, GetParam().autoinit);
}

INSTANTIATE_TEST_SUITE_P(
    HostApp, SwitchesTest,
    ::testing::Values(SwitchCase{{"Quennet"}, false, false}, SwitchCase{{"Quennet", "/debug"}, true, false},
                      SwitchCase{{"Quennet", "/autoinit"}, false, true},
                      SwitchCase{{"Quennet", "/autoinit/debug"}, true, true},
                      SwitchCase{{"Quennet", "x/debugx", "--/autoinit"}, true, true},
                      SwitchCase{{"/opt/debug/autoinit/Quennet"}, false, false},
                      SwitchCase{{"/debug/Quennet", "/Debug"}, false, false},
                      SwitchCase{{"Quennet", "/deb", "ug"}, false, false}));

std::atomic<int32_t> requests{0};
std::atomic<int32_t> last_kind{0};

int32_t counting_dispatcher(int32_t kind, int32_t, uint8_t*) {
    ++requests;
    last_kind = kind;
    return 0;
}

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        requests = 0;
        last_kind = 0;
    }
    ProgramSettings settings_with(const std::string& component) {
        ProgramSettings s = quennet_settings;
        s.component_name = component.c_str();
        return s;
    }

    std::string component = "HostAppTest" + std::to_string(getpid());
    ProgramSettings settings = settings_with(component);
    IpcClient client;
};

TEST_F(MainFrameTest, StartServerWithAutoinitSendsRequest101ThroughTheServer) {
    CMainFrame frame(settings, HostSwitches{false, true}, counting_dispatcher);
    frame.OnStartServer(1);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(last_kind, 101);
    frame.OnClose();
}

TEST_F(MainFrameTest, StartServerWithoutAutoinitSendsNothing) {
    CMainFrame frame(settings, HostSwitches{}, counting_dispatcher);
    frame.OnStartServer(0);
    EXPECT_TRUE(frame.server().is_created());
    EXPECT_EQ(requests, 0);
    frame.OnClose();
}

TEST_F(MainFrameTest, CloseRemovesTheObjects) {
    CMainFrame frame(settings, HostSwitches{}, counting_dispatcher);
    frame.OnStartServer(0);
    ASSERT_EQ(client.connect(component, static_cast<unsigned long>(getpid())), IpcStatus::ok);
    client.disconnect();
    frame.OnClose();
    EXPECT_EQ(client.connect(component, static_cast<unsigned long>(getpid())), IpcStatus::not_running);
}

TEST_F(MainFrameTest, DebugPrintsTheBannerWithTheFourObjectNames) {
    CMainFrame frame(settings, HostSwitches{true, false}, counting_dispatcher);
    testing::internal::CaptureStdout();
    frame.OnStartServer(0);
    frame.OnClose();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string base = "/CServerApp::" + component + ".00000000";
    for (const char* suffix : {".Memory", ".Request", ".Ack", ".Access"})
        EXPECT_NE(out.find("  " + base + suffix + "\n"), std::string::npos) << out;
}

TEST_F(MainFrameTest, RunServesUntilTheEndRequestAndAnswersZero) {
    CMainFrame frame(settings, HostSwitches{}, counting_dispatcher);
    std::atomic<int> exit_code{-1};
    std::thread main_thread([&] { exit_code = frame.Run(); });
    IpcStatus s = IpcStatus::not_running;
    for (int i = 0; i < 1000000 && s != IpcStatus::ok; ++i) {
        s = client.connect(component, static_cast<unsigned long>(getpid()));
        if (s != IpcStatus::ok) std::this_thread::yield();
    }
    ASSERT_EQ(s, IpcStatus::ok);
    int32_t result = -5;
    EXPECT_EQ(client.request(205, 0, result), IpcStatus::ok);
    EXPECT_EQ(client.request(kIpcKindEnd, 0, result), IpcStatus::ok);
    EXPECT_EQ(result, 0);
    main_thread.join();
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(last_kind, 205);
    client.disconnect();
    EXPECT_EQ(client.connect(component, static_cast<unsigned long>(getpid())), IpcStatus::not_running);
}

}  // namespace
