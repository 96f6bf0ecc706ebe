#include "platform/event.h"

#include <gtest/gtest.h>

#include <thread>

TEST(AutoResetEventTest, OneSetReleasesOneWait) {
    plat::AutoResetEvent e;
    e.set();
    EXPECT_EQ(e.wait_for(0), plat::WaitResult::signalled);
    EXPECT_EQ(e.wait_for(1), plat::WaitResult::timed_out) << "the event resets itself";
    e.set();
    e.reset();
    EXPECT_EQ(e.wait_for(0), plat::WaitResult::timed_out);
}

TEST(AutoResetEventTest, SetFromAnotherThreadWakesTheWaiter) {
    plat::AutoResetEvent e;
    std::thread t([&] { e.set(); });
    EXPECT_EQ(e.wait(), plat::WaitResult::signalled);
    t.join();
}

TEST(AutoResetEventTest, WaitAnyTakesTheEventThatWasSet) {
    plat::AutoResetEvent stop;
    plat::AutoResetEvent request;
    EXPECT_EQ(plat::AutoResetEvent::wait_any(stop, request, 1), -1);
    request.set();
    EXPECT_EQ(plat::AutoResetEvent::wait_any(stop, request, 1), 1);
    EXPECT_EQ(request.wait_for(0), plat::WaitResult::timed_out) << "wait_any consumed it";
    stop.set();
    request.set();
    EXPECT_EQ(plat::AutoResetEvent::wait_any(stop, request, UINT32_MAX), 0) << "the first event wins";
    EXPECT_EQ(plat::AutoResetEvent::wait_any(stop, request, UINT32_MAX), 1);
}
