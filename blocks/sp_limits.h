// SP_LIMITS (type 716): set-point limits that follow a universal input's range.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct SpLimitsParams {
    float SPMin;  // float configuration values
    float SPMax;
};

// Private only: the range copied last.
struct SpLimitsState {
    float last_high;
    float last_low;
};

#pragma pack(pop)

static_assert(sizeof(SpLimitsParams) == 8);
static_assert(sizeof(SpLimitsState) == 8);
