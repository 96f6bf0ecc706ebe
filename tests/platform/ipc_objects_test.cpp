// Named shared memory and named semaphores.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/named_semaphore.h"
#include "platform/shared_memory.h"

namespace {

std::string unique_name(const char* what) {
    return "/instrument-test-" + std::to_string(getpid()) + "-" + what;
}

TEST(SharedMemoryTest, TwoMappingsOfOneNameShareTheBytes) {
    const std::string name = unique_name("shm");
    plat::SharedMemory server;
    ASSERT_TRUE(server.create(name, 65549));
    EXPECT_EQ(server.size(), 65549u);
    EXPECT_EQ(static_cast<unsigned char*>(server.data())[100], 0) << "created zero-filled";
    plat::SharedMemory client;
    ASSERT_TRUE(client.open(name));
    EXPECT_EQ(client.size(), 65549u);
    std::memcpy(static_cast<char*>(client.data()) + 12, "ping", 4);
    EXPECT_EQ(std::memcmp(static_cast<char*>(server.data()) + 12, "ping", 4), 0);
    EXPECT_TRUE(plat::SharedMemory::unlink(name));
    plat::SharedMemory late;
    EXPECT_FALSE(late.open(name)) << "unlinked names cannot be opened";
}

TEST(SharedMemoryTest, CreateReplacesAStaleObjectOfTheSameName) {
    const std::string name = unique_name("stale");
    {
        plat::SharedMemory stale;
        ASSERT_TRUE(stale.create(name, 16));
        static_cast<char*>(stale.data())[0] = 'x';
    }
    plat::SharedMemory fresh;
    ASSERT_TRUE(fresh.create(name, 32));
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_EQ(static_cast<char*>(fresh.data())[0], 0);
    plat::SharedMemory::unlink(name);
}

TEST(SharedMemoryTest, RefusedRequestsReportFailure) {
    plat::SharedMemory m;
    EXPECT_FALSE(m.create(unique_name("empty"), 0));
    EXPECT_FALSE(m.open(unique_name("missing")));
    EXPECT_FALSE(m.is_open());
}

TEST(NamedSemaphoreTest, CountsPostsAndTimesOut) {
    const std::string name = unique_name("sem");
    plat::NamedSemaphore s;
    ASSERT_TRUE(s.create(name, 1));
    EXPECT_TRUE(s.try_wait());
    EXPECT_FALSE(s.try_wait());
    EXPECT_EQ(s.wait_for(5), plat::WaitResult::timed_out);
    EXPECT_TRUE(s.post());
    EXPECT_EQ(s.wait_for(5), plat::WaitResult::signalled);
    plat::NamedSemaphore::unlink(name);
}

TEST(NamedSemaphoreTest, PostThroughASecondHandleWakesTheWaiter) {
    const std::string name = unique_name("wake");
    plat::NamedSemaphore waiter;
    ASSERT_TRUE(waiter.create(name, 0));
    plat::NamedSemaphore poster;
    ASSERT_TRUE(poster.open(name));
    std::thread t([&] { poster.post(); });
    EXPECT_EQ(waiter.wait(), plat::WaitResult::signalled);
    t.join();
    plat::NamedSemaphore::unlink(name);
}

TEST(NamedSemaphoreTest, ClosedSemaphoreFailsInsteadOfWaiting) {
    plat::NamedSemaphore s;
    EXPECT_EQ(s.wait(), plat::WaitResult::failed);
    EXPECT_EQ(s.wait_for(1), plat::WaitResult::failed);
    EXPECT_FALSE(s.post());
    EXPECT_FALSE(s.open(unique_name("none")));
}

}  // namespace
