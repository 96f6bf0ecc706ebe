// The shared-memory server with a test callback, driven through the client library.
#include "host/ipc_server.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TargetWin/Runtime/TUMA77XX/d_shell/message_log.h"
#include "platform/clock.h"
#include "tools/client/ipc_client.h"

namespace {

std::vector<std::string> drain_log() {
    std::vector<std::string> lines;
    char buf[kLogRingSize];
    while (log_pop(buf, sizeof buf) != 0) lines.emplace_back(buf);
    return lines;
}

std::atomic<int32_t> seen_kind{0};
std::atomic<int32_t> seen_param{0};
char seen_text[32];

// Answers kind + param, records both and the text at the start of the data area,
// and writes "reply" there.
int32_t echo_callback(int32_t kind, int32_t param, uint8_t* data) {
    seen_kind = kind;
    seen_param = param;
    std::memcpy(seen_text, data, sizeof seen_text - 1);
    std::memcpy(data, "reply", 6);
    return kind + param;
}

std::string unique_component() {
    static int count = 0;
    return "SrvTest" + std::to_string(getpid()) + "n" + std::to_string(++count);
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

off_t size_of(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

class IpcServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        seen_kind = 0;
        seen_param = 0;
        seen_text[0] = '\0';
        server.set_owner(&loop);
        log_reset();
    }
    void TearDown() override {
        server.Close();  // its request thread may read the clock
        plat::set_clock(nullptr);
    }

    // Creates the server and connects the client to it.
    void start(IpcRequestCallback callback, bool fixed_name = false) {
        server.set_fixed_name(fixed_name);
        ASSERT_EQ(server.Create(component.c_str(), kIpcDataSize, callback), 1);
        ASSERT_EQ(client.connect(component, fixed_name ? 0ul : static_cast<unsigned long>(getpid())), IpcStatus::ok);
    }

    int32_t ask(int32_t kind, int32_t param = 0) {
        int32_t result = 0;
        EXPECT_EQ(client.request(kind, param, result), IpcStatus::ok);
        return result;
    }

    bool close_posted() {
        plat::Message m;
        while (loop.get_for(m, 5000)) {
            if (m.id == plat::kMsgClose) return true;
        }
        return false;
    }

    std::string component = unique_component();
    plat::ManualClock clock{5000};  // installed by the tests that need it
    plat::MessageLoop loop;
    CIpcServer server;
    IpcClient client;
};

TEST_F(IpcServerTest, ObjectNamesCarryTheProcessIdInEightHexDigits) {
    start(nullptr);
    char expected[64];
    std::snprintf(expected, sizeof expected, "CServerApp::%s.%08lX", component.c_str(),
                  static_cast<unsigned long>(getpid()));
    EXPECT_EQ(server.base_name(), expected);
    EXPECT_EQ(client.base_name(), expected);
}

TEST_F(IpcServerTest, FixedNameFlagPutsEightZerosInPlaceOfTheProcessId) {
    start(nullptr, /*fixed_name=*/true);
    EXPECT_EQ(server.base_name(), "CServerApp::" + component + ".00000000");
    EXPECT_EQ(ask(kIpcKindDataSize), kIpcDataSize);
}

TEST_F(IpcServerTest, ObjectsHaveMode0600AndTheBlockHoldsDataSizePlus13Bytes) {
    start(nullptr);
    const std::string base = server.base_name();
    EXPECT_EQ(size_of("/dev/shm/" + base + ".Memory"), kIpcDataSize + 13);
    EXPECT_EQ(mode_of("/dev/shm/" + base + ".Memory"), 0600u);
    for (const char* sem : {".Request", ".Ack", ".Access"}) EXPECT_EQ(mode_of("/dev/shm/sem." + base + sem), 0600u) << sem;
}

TEST_F(IpcServerTest, AccessStartsWithOneCount) {
    start(nullptr);
    IpcObjects raw;
    ASSERT_EQ(raw.open(server.base_name()), IpcStatus::ok);
    EXPECT_TRUE(raw.access().try_wait());
    EXPECT_FALSE(raw.access().try_wait());
    raw.access().post();
}

TEST_F(IpcServerTest, DataSizeRequestAnswersTheDataSize) {
    start(echo_callback);
    EXPECT_EQ(ask(kIpcKindDataSize), 65536);
    EXPECT_EQ(seen_kind, 0) << "the server's own kinds never reach the callback";
}

TEST_F(IpcServerTest, OtherKindsReachTheCallbackWithParamAndData) {
    start(echo_callback);
    char reply[6] = {};
    int32_t result = 0;
    ASSERT_EQ(client.request(205, 7, "question", 9, reply, sizeof reply, result), IpcStatus::ok);
    EXPECT_EQ(result, 212);
    EXPECT_EQ(seen_kind, 205);
    EXPECT_EQ(seen_param, 7);
    EXPECT_STREQ(seen_text, "question");
    EXPECT_STREQ(reply, "reply");
}

TEST_F(IpcServerTest, WithoutCallbackTheResultWordStaysAsTheClientLeftIt) {
    start(nullptr);
    IpcObjects raw;
    ASSERT_EQ(raw.open(server.base_name()), IpcStatus::ok);
    ASSERT_EQ(raw.acquire(5000), IpcStatus::ok);
    raw.set_kind(205);
    raw.set_result(1234);
    raw.request().post();
    ASSERT_EQ(raw.ack().wait_for(5000), plat::WaitResult::signalled);
    EXPECT_EQ(raw.result(), 1234);
    raw.release();
}

TEST_F(IpcServerTest, EndRequestAnswersZeroPostsTheCloseMessageAndEndsServing) {
    start(echo_callback);
    EXPECT_EQ(ask(kIpcKindEnd), 0);
    EXPECT_TRUE(close_posted());
    client.set_timeouts(5000, 50);
    int32_t result = 0;
    EXPECT_EQ(client.request(kIpcKindDataSize, 0, result), IpcStatus::no_answer) << "the request thread has ended";
}

TEST_F(IpcServerTest, CloseRemovesAllFourObjects) {
    start(nullptr);
    const std::string base = server.base_name();
    server.Close();
    EXPECT_FALSE(server.is_created());
    for (const char* path : {".Memory"}) EXPECT_EQ(size_of("/dev/shm/" + base + path), -1);
    for (const char* sem : {".Request", ".Ack", ".Access"}) EXPECT_EQ(size_of("/dev/shm/sem." + base + sem), -1) << sem;
    IpcObjects raw;
    EXPECT_EQ(raw.open(base), IpcStatus::not_running);
}

TEST_F(IpcServerTest, CreateReplacesStaleObjectsOfItsNames) {
    const std::string base = ipc_base_name(component.c_str(), static_cast<unsigned long>(getpid()));
    IpcObjects stale;
    ASSERT_EQ(stale.create(base, 4), IpcStatus::ok);
    stale.data()[0] = 'x';
    ASSERT_TRUE(stale.access().try_wait()) << "a stale service left busy";
    stale.ack().post();
    stale.close();

    start(echo_callback);
    EXPECT_EQ(client.data_capacity(), static_cast<size_t>(kIpcDataSize) + 1);
    EXPECT_EQ(ask(kIpcKindDataSize), kIpcDataSize) << "access is free again";
    IpcObjects raw;
    ASSERT_EQ(raw.open(base), IpcStatus::ok);
    EXPECT_EQ(raw.data()[0], 0);
}

TEST_F(IpcServerTest, NamesOfARunningServerAreNotTaken) {
    start(echo_callback, /*fixed_name=*/true);
    CIpcServer second;
    second.set_owner(&loop);
    second.set_fixed_name(true);
    EXPECT_EQ(second.Create(component.c_str(), kIpcDataSize, nullptr), 0);
    EXPECT_TRUE(second.names_in_use());
    EXPECT_EQ(second.base_name(), server.base_name()) << "the refusal names whose objects they are";
    EXPECT_FALSE(second.is_created());
    second.Close();
    EXPECT_EQ(ask(kIpcKindDataSize), kIpcDataSize) << "the first server still serves its clients";
    EXPECT_EQ(ask(205, 1), 206);
}

TEST_F(IpcServerTest, CloseLeavesObjectsThatAreNoLongerItsOwn) {
    start(nullptr);
    const std::string base = server.base_name();
    // Someone removed the names and another server made its own under them.
    IpcObjects::unlink(base);
    IpcObjects other;
    ASSERT_EQ(other.create(base, 4), IpcStatus::ok);
    server.Close();
    IpcObjects raw;
    EXPECT_EQ(raw.open(base), IpcStatus::ok) << "the other server's objects stay";
    EXPECT_EQ(raw.data_capacity(), 5u);
    other.close_and_remove(base);
    EXPECT_EQ(raw.open(base), IpcStatus::not_running);
}

// The id of a process that has ended and been reaped.
pid_t ended_pid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST_F(IpcServerTest, CreateRemovesWhatEndedProgramsOfItsComponentLeft) {
    const std::string dead = ipc_base_name(component.c_str(), static_cast<unsigned long>(ended_pid()));
    const std::string living = ipc_base_name(component.c_str(), static_cast<unsigned long>(getppid()));
    const std::string other = ipc_base_name((component + "x").c_str(), static_cast<unsigned long>(ended_pid()));
    for (const std::string& base : {dead, living, other}) {
        IpcObjects left;
        ASSERT_EQ(left.create(base, 4), IpcStatus::ok);
        left.close();  // the names stay, as a killed program leaves them
    }
    // A semaphore alone is removed too.
    const std::string dead_alone = ipc_base_name(component.c_str(), static_cast<unsigned long>(ended_pid()));
    plat::NamedSemaphore sem;
    ASSERT_TRUE(sem.create(ipc_object_name(dead_alone, IpcObject::ack), 0));
    sem.close();

    start(nullptr);
    IpcObjects raw;
    EXPECT_EQ(raw.open(dead), IpcStatus::not_running);
    EXPECT_EQ(size_of("/dev/shm/sem." + dead_alone + ".Ack"), -1);
    EXPECT_EQ(raw.open(living), IpcStatus::ok) << "a running process's objects stay";
    raw.close();
    EXPECT_EQ(raw.open(other), IpcStatus::ok) << "another component's objects stay";
    raw.close();
    IpcObjects::unlink(living);
    IpcObjects::unlink(other);
}

TEST_F(IpcServerTest, InProcessRequestIsServedAndGivesAccessBack) {
    start(echo_callback);
    EXPECT_EQ(server.Request(101, 0), 101);
    EXPECT_EQ(seen_kind, 101);
    EXPECT_EQ(ask(kIpcKindDataSize), kIpcDataSize) << "access was given back";
}

TEST_F(IpcServerTest, InProcessRequestClearsWhatAClientLeftInTheDataArea) {
    start(echo_callback);
    int32_t result = 0;
    ASSERT_EQ(client.request(205, 0, "C:/left/over.bin", 17, nullptr, 0, result), IpcStatus::ok);
    EXPECT_EQ(server.Request(101, 0), 101);
    EXPECT_STREQ(seen_text, "") << "a start request is never taken for the client's path";
}

TEST_F(IpcServerTest, InProcessRequestIgnoresAStaleAcknowledgement) {
    start(echo_callback);
    IpcObjects raw;
    ASSERT_EQ(raw.open(server.base_name()), IpcStatus::ok);
    raw.ack().post();  // an answer that a client stopped waiting for
    EXPECT_EQ(server.Request(101, 5), 106);
}

TEST_F(IpcServerTest, InProcessRequestAfterTheEndRequestAnswersMinusOneUnserved) {
    start(echo_callback);
    EXPECT_EQ(ask(kIpcKindEnd), 0);
    EXPECT_EQ(server.Request(101, 0), -1);
    EXPECT_EQ(seen_kind, 0);
    client.set_timeouts(1000, 20);
    int32_t result = 0;
    EXPECT_EQ(client.request(kIpcKindDataSize, 0, result), IpcStatus::no_answer) << "access was given back";
}

TEST_F(IpcServerTest, InProcessRequestWithoutObjectsAnswersMinusOne) { EXPECT_EQ(server.Request(101, 0), -1); }

TEST_F(IpcServerTest, RegisteredClientsAreWatchedAndAPidOfZeroIsGone) {
    start(nullptr);
    EXPECT_EQ(ask(kIpcKindRegisterClient, getpid()), 0);
    EXPECT_TRUE(server.clients_alive());
    EXPECT_EQ(ask(kIpcKindRegisterClient, 0), 0);
    EXPECT_FALSE(server.clients_alive());
}

TEST_F(IpcServerTest, AClientThatEndedIsGone) {
    start(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(ask(kIpcKindRegisterClient, getpid()), 0);
    EXPECT_EQ(ask(kIpcKindRegisterClient, child), 0);
    EXPECT_FALSE(server.clients_alive());
}

TEST_F(IpcServerTest, RegisteringTheSamePidTwiceKeepsOneEntry) {
    start(nullptr);
    for (int i = 0; i < kIpcMaxClients + 5; ++i) EXPECT_EQ(ask(kIpcKindRegisterClient, getpid()), 0) << i;
    EXPECT_TRUE(server.clients_alive());
}

TEST_F(IpcServerTest, RegistrationBeyondTheTableAnswersZeroAndLogsOneLine) {
    start(nullptr);
    for (int i = 0; i < kIpcMaxClients; ++i) ASSERT_EQ(ask(kIpcKindRegisterClient, 4000000 + i), 0) << i;
    EXPECT_TRUE(drain_log().empty());
    EXPECT_EQ(ask(kIpcKindRegisterClient, getpid()), 0);
    const std::vector<std::string> lines = drain_log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ipc_server [101] Client " + std::to_string(getpid()) +
                            " not watched: 64 clients are watched already"),
              std::string::npos)
        << lines[0];
}

// A client process that takes ".Access" and dies before it gives it back.
pid_t client_dying_with_access(const std::string& base) {
    IpcObjects objects;  // opened before the fork: the child only waits and dies
    if (objects.open(base) != IpcStatus::ok) return -1;
    const pid_t child = fork();
    if (child == 0) {
        if (objects.acquire(5000) == IpcStatus::ok) kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? child : -1;
}

TEST_F(IpcServerTest, AccessOfAClientThatDiedIsGivenBackAfterTenSecondsWithoutARequest) {
    plat::set_clock(&clock);
    server.set_access_watch_ms(1);
    start(echo_callback);
    ASSERT_GT(client_dying_with_access(server.base_name()), 0);
    client.set_timeouts(30, 5000);
    int32_t result = 0;
    EXPECT_EQ(client.request(205, 1, result), IpcStatus::busy) << "its holder is gone, but not for long enough";
    clock.advance_ms(kIpcAccessStallMs - 1);
    EXPECT_EQ(client.request(205, 1, result), IpcStatus::busy);
    EXPECT_TRUE(drain_log().empty());

    clock.advance_ms(1);
    client.set_timeouts(5000, 5000);
    EXPECT_EQ(client.request(205, 1, result), IpcStatus::ok);
    EXPECT_EQ(result, 206);
    const std::vector<std::string> lines = drain_log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ipc_server [102] \".Access\" held for 10 s without a request: given back"),
              std::string::npos)
        << lines[0];
    IpcObjects raw;
    ASSERT_EQ(raw.open(server.base_name()), IpcStatus::ok);
    EXPECT_EQ(raw.access().value(), 1) << "given back once: never more than one count";
}

TEST_F(IpcServerTest, AccessTakenAfterAQuietSpellIsGivenBackOnlyAfterAWholeStallOfItsOwn) {
    plat::set_clock(&clock);
    server.set_access_watch_ms(1);
    start(echo_callback);
    clock.advance_ms(3 * kIpcAccessStallMs);  // nobody asked anything meanwhile
    ASSERT_EQ(client.hold(), IpcStatus::ok);
    IpcClient other;
    ASSERT_EQ(other.connect(component, static_cast<unsigned long>(getpid())), IpcStatus::ok);
    other.set_timeouts(30, 5000);
    int32_t result = 0;
    EXPECT_EQ(other.request(205, 0, result), IpcStatus::busy) << "taken just now: its holder has yet to speak";
    EXPECT_TRUE(drain_log().empty());

    clock.advance_ms(kIpcAccessStallMs);
    other.set_timeouts(5000, 5000);
    EXPECT_EQ(other.request(205, 0, result), IpcStatus::ok);
    EXPECT_EQ(drain_log().size(), 1u);
    // The holder was only slow: its own give-back would leave a second count, which
    // the server takes back, so that two clients never meet.
    client.release();
    IpcObjects raw;
    ASSERT_EQ(raw.open(server.base_name()), IpcStatus::ok);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (raw.access().value() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(raw.access().value(), 1);
}

TEST_F(IpcServerTest, AccessHeldWhileRequestsComeIsNotTakenAway) {
    plat::set_clock(&clock);
    server.set_access_watch_ms(1);
    start(echo_callback);
    ASSERT_EQ(client.hold(), IpcStatus::ok);
    for (int i = 0; i < 3; ++i) {
        clock.advance_ms(kIpcAccessStallMs / 2);
        EXPECT_EQ(ask(205, i), 205 + i);
    }
    IpcClient other;
    ASSERT_EQ(other.connect(component, static_cast<unsigned long>(getpid())), IpcStatus::ok);
    other.set_timeouts(30, 5000);
    int32_t result = 0;
    EXPECT_EQ(other.request(205, 0, result), IpcStatus::busy) << "the holder still speaks";
    client.release();
    EXPECT_EQ(other.request(205, 0, result), IpcStatus::ok);
    EXPECT_TRUE(drain_log().empty());
}

TEST_F(IpcServerTest, ConsolePrintsOneLinePerServedRequest) {
    std::FILE* console = std::tmpfile();
    ASSERT_NE(console, nullptr);
    server.set_console(console);
    start(echo_callback);
    ask(kIpcKindDataSize);
    ask(203, 9);
    server.Close();
    std::rewind(console);
    char text[256] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, console);
    std::fclose(console);
    EXPECT_EQ(std::string(text, n), "request -2 param 0: 65536\nrequest 203 param 9: 212\n");
}

TEST_F(IpcServerTest, WithoutOwnerCreateAnswersOnceTheRequestThreadHasEnded) {
    server.set_owner(nullptr);
    std::atomic<int> created{-1};
    std::thread host([&] { created = server.Create(component.c_str(), kIpcDataSize, nullptr); });
    IpcStatus s = IpcStatus::not_running;
    for (int i = 0; i < 1000000 && s != IpcStatus::ok; ++i) {
        s = client.connect(component, static_cast<unsigned long>(getpid()));
        if (s != IpcStatus::ok) std::this_thread::yield();
    }
    ASSERT_EQ(s, IpcStatus::ok);
    EXPECT_EQ(created, -1) << "still waiting";
    EXPECT_EQ(ask(kIpcKindEnd), 0);
    host.join();
    EXPECT_EQ(created, 1);
}

TEST_F(IpcServerTest, StopThreadsEndsServingButKeepsTheObjectsUntilClose) {
    start(echo_callback);
    server.StopThreads();
    EXPECT_TRUE(server.is_created());
    client.set_timeouts(5000, 50);
    int32_t result = 0;
    EXPECT_EQ(client.request(kIpcKindDataSize, 0, result), IpcStatus::no_answer);
    server.Close();
    server.Close();
    EXPECT_FALSE(server.is_created());
}

TEST_F(IpcServerTest, CreateTwiceAnswersZeroAndKeepsServing) {
    start(echo_callback);
    EXPECT_EQ(server.Create(component.c_str(), kIpcDataSize, nullptr), 0);
    EXPECT_EQ(ask(300, 1), 301);
}

}  // namespace
