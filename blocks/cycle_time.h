// CYCLE_TIME (type 719): time-proportioning of a power into a virtual channel.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct CycleTimeParams {
    float CycleTime;  // float configuration value, seconds
};

// Private only.
struct CycleTimeState {
    float period_count;  // cycles left of the period
    float on_count;
    float last_cycle_time;
};

#pragma pack(pop)

static_assert(sizeof(CycleTimeParams) == 4);
static_assert(sizeof(CycleTimeState) == 12);
