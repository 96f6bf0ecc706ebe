#include "platform/message_loop.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

TEST(MessageLoopTest, MessagesFromOtherThreadsArriveInOrder) {
    plat::MessageLoop loop;
    std::thread t([&] {
        for (int i = 0; i < 100; ++i) loop.post({plat::kMsgUser, i, -i});
    });
    for (int i = 0; i < 100; ++i) {
        const plat::Message m = loop.get();
        EXPECT_EQ(m.id, plat::kMsgUser);
        EXPECT_EQ(m.wparam, i);
        EXPECT_EQ(m.lparam, -i);
    }
    t.join();
}

TEST(MessageLoopTest, GetForTimesOutWhenNothingCame) {
    plat::MessageLoop loop;
    plat::Message m;
    EXPECT_FALSE(loop.get_for(m, 1));
    loop.post({plat::kMsgUser + 1, 0, 0});
    EXPECT_TRUE(loop.get_for(m, 0));
    EXPECT_EQ(m.id, plat::kMsgUser + 1);
}

TEST(MessageLoopTest, TerminationSignalsBecomeTheCloseMessage) {
    for (int sig : {SIGTERM, SIGINT}) {
        plat::MessageLoop loop;
        loop.route_close_signals();
        raise(sig);
        EXPECT_EQ(loop.get().id, plat::kMsgClose) << sig;
    }
}
