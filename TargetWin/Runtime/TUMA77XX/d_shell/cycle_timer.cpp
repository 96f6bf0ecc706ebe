#include "TargetWin/Runtime/TUMA77XX/d_shell/cycle_timer.h"

#include <atomic>

#include "TargetWin/Runtime/TUMA77XX/d_shell/scheduler.h"
#include "platform/periodic_timer.h"

namespace {

struct CycleTimer {
    std::atomic<uintptr_t> id{0};  // 0: no timer
    std::atomic<bool> running{false};
    std::atomic<bool> busy{false};
    std::atomic<void (*)()> callback{nullptr};
    plat::PeriodicTimer* timer = nullptr;  // the one started, stopped by rt_timer_stop
    uintptr_t last_id = 0;
    uint16_t period = 0;
};
CycleTimer cycle_timer;

}  // namespace

uint8_t rt_start_cycle_timer(uint16_t period_ms) {
    cycle_timer.period = period_ms;
    return rt_timer_start(period_ms, rt_cycle_tick);
}

void rt_cycle_tick() { sched_tick(); }

uint8_t rt_timer_start(uint32_t period_ms, void (*callback)()) {
    if (cycle_timer.running.load() || callback == nullptr || period_ms == 0) return 0;
    cycle_timer.callback.store(callback);
    const uintptr_t id = ++cycle_timer.last_id;
    plat::PeriodicTimer& timer = plat::default_timer();
    if (!timer.start(period_ms, rt_timer_proc, reinterpret_cast<void*>(id))) return 0;
    cycle_timer.timer = &timer;
    // Ticks that arrive before the identifier is stored are ignored.
    cycle_timer.id.store(id);
    cycle_timer.running.store(true);
    return 1;
}

void rt_timer_proc(void* user) {
    const uintptr_t id = reinterpret_cast<uintptr_t>(user);
    if (id == 0 || id != cycle_timer.id.load()) return;
    if (cycle_timer.busy.exchange(true)) return;
    if (void (*callback)() = cycle_timer.callback.load()) callback();
    cycle_timer.busy.store(false);
}

void rt_timer_stop() {
    if (!cycle_timer.running.load() || cycle_timer.id.load() == 0) return;
    cycle_timer.timer->stop();
    cycle_timer.timer = nullptr;
    cycle_timer.id.store(0);
    cycle_timer.running.store(false);
}

bool rt_timer_running() { return cycle_timer.running.load(); }

uint16_t rt_cycle_period() { return cycle_timer.period; }
