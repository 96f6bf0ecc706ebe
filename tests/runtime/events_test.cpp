#include "TargetWin/Runtime/TUMA77XX/d_shell/events.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> calls;

void hook_module0(int32_t a, void*) { calls.push_back(a * 10 + 0); }
void hook_module2(int32_t a, void*) { calls.push_back(a * 10 + 2); }
void hook_module3(int32_t a, void*) { calls.push_back(a * 10 + 3); }

TEST(EventsTest, RaiseCallsTheEventsSlotOfEachModuleInOrderSkippingEmptySlots) {
    calls.clear();
    const ModuleHook framework_cycle = module_hook_table[3][kEventRunCycle];
    rt_set_hook(3, kEventRunCycle, hook_module3);
    rt_set_hook(0, kEventRunCycle, hook_module0);
    rt_set_hook(2, kEventRunCycle, hook_module2);
    rt_raise_event(kEventRunCycle, 7, nullptr);
    EXPECT_EQ(calls, (std::vector<int>{70, 72, 73}));
    rt_set_hook(0, kEventRunCycle, nullptr);
    rt_set_hook(2, kEventRunCycle, nullptr);
    rt_set_hook(3, kEventRunCycle, nullptr);
    calls.clear();
    rt_raise_event(kEventRunCycle, 1, nullptr);
    rt_raise_event(kHookSlots, 1, nullptr);
    EXPECT_TRUE(calls.empty());
    rt_set_hook(3, kEventRunCycle, framework_cycle);
}

TEST(EventsTest, HookTableAnswersFourModules) {
    uint16_t count = 0;
    EXPECT_EQ(rt_hook_table(&count), module_hook_table);
    EXPECT_EQ(count, 4);
    EXPECT_STREQ(event_texts[kEventBeforeRequest], "Before reading the request");
}

}  // namespace
