// The state that the cycle timer's callback and the runtime thread share. The
// timer touches only the atomics; the end flag is the one hand-over that stops a
// running chain. The timer sets it to 0xFE only from 0, so END's 0xFF stands.
#pragma once

#include <atomic>
#include <cstdint>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

constexpr uint8_t kEndFlagRunning = 0x00;
constexpr uint8_t kEndFlagEnd = 0xFF;        // END reached: the pass is over
constexpr uint8_t kEndFlagPreempted = 0xFE;  // a higher level became pending

struct CycleState {
    std::atomic<uint32_t> running_period{0};  // ms; the time step of the level being run
    std::atomic<uint8_t> end_flag{0};
    std::atomic<uint8_t> first_used_level{0};  // number of empty task slots
    TAddr next_record = 0;                    // record the chain runner calls next
    std::atomic<uint16_t> pending_mask{0};
    std::atomic<uint16_t> first_level_bit{1};  // 1 << first used level
    std::atomic<uint8_t> mode{0};             // OperatingMode
    std::atomic<uint32_t> ms_tick{0};         // advanced by the cycle time on every tick
};

extern CycleState cycle_state;
