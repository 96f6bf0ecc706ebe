// The cycle timer: the platform's periodic timer (plat::default_timer()) at the
// cycle time, whose callback runs one scheduler tick. A tick that arrives while the
// previous one still runs is dropped, not queued. The timer's thread runs no
// application code and takes no lock.
#pragma once

#include <cstdint>

// Keeps the period and starts the timer with rt_cycle_tick: 1 started, 0 failed.
uint8_t rt_start_cycle_timer(uint16_t period_ms);
// The timer's callback: one sched_tick.
void rt_cycle_tick();
// Starts the periodic timer with callback: 0 when it already runs, when the period
// is 0 or when the platform refuses; 1 started.
uint8_t rt_timer_start(uint32_t period_ms, void (*callback)());
// The platform timer's callback; user carries the timer identifier. Calls for
// another identifier, or while a tick is in progress, are ignored.
void rt_timer_proc(void* user);
// Stops the timer (when it runs); no tick is in progress when it returns.
void rt_timer_stop();
bool rt_timer_running();
// The period the last rt_start_cycle_timer kept.
uint16_t rt_cycle_period();
