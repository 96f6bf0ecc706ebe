// RETRANSMIT_LIMITS (type 730): retransmission limits that follow a universal
// input's range.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct RetransmitLimitsParams {
    float RetMin;  // float configuration values
    float RetMax;
};

// Private only: the range copied last.
struct RetransmitLimitsState {
    float last_high;
    float last_low;
};

#pragma pack(pop)

static_assert(sizeof(RetransmitLimitsParams) == 8);
static_assert(sizeof(RetransmitLimitsState) == 8);
