// TREND_VIEW (type 740): samples a value into a ring for the panel's trend (two
// instances).
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct TrendViewParams {
    uint16_t Sample;    // 9000 / 9010: 16-bit configuration value, sample interval index
    uint16_t ViewMode;  // 9001 / 9011: 16-bit parameter (queued)
};

struct TrendViewState {
    // published 16-bit values
    int16_t Interval;      // 9005 / 9015
    int16_t IPStatus;      // 9006 / 9016
    // published float values, in the unit of the input drawn
    float Maximum;         // 9002 / 9012
    float Minimum;         // 9003 / 9013
    float CurrentValue;    // 9004 / 9014
    // private
    float sample_countdown;  // seconds to the next sample
    float sample_high;
    float sample_low;
    int32_t window_countdown;
};

#pragma pack(pop)

static_assert(sizeof(TrendViewParams) == 4);
static_assert(offsetof(TrendViewState, Maximum) == 4);
static_assert(offsetof(TrendViewState, CurrentValue) == 12);
static_assert(sizeof(TrendViewState) == 32);
