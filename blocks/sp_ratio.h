// SP_RATIO (type 752): a ratio set point formed from two inputs.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct SpRatioParams {
    uint16_t RatioType;  // 16-bit configuration value (whole record saved)
    float SfacConst;     // float parameters (queued)
    float NOConst;
};

struct SpRatioState {
    float RatioPer;  // published
};

#pragma pack(pop)

static_assert(sizeof(SpRatioParams) == 10);
static_assert(offsetof(SpRatioParams, SfacConst) == 2);
