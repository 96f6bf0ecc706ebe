// SP_RAMP (type 731): set point A or B, ramped at a rate per hour.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct SpRampParams {
    uint16_t User_SP_Sel;  // 16-bit configuration values
    uint16_t UserRampEn;
    float RampRate;        // float parameter (queued)
};

struct SpRampState {
    // published
    uint16_t SP_Sel;
    float Setpoint;
    float TargetSP;
    // private
    uint8_t start_pending;
    int16_t hold_count;
    uint8_t man_latch;
    uint8_t break_latch;
    float ramp_start;
    uint32_t ramp_steps;
};

#pragma pack(pop)

static_assert(sizeof(SpRampParams) == 8);
static_assert(offsetof(SpRampParams, RampRate) == 4);
static_assert(offsetof(SpRampState, Setpoint) == 2);
static_assert(offsetof(SpRampState, start_pending) == 10);
