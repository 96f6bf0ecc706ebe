// SP_VAL (type 717): the local set point with an offset, clamped to its limits.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct SpValParams {
    float SPOffset;  // float configuration value (whole record saved)
    float SPVal;     // float parameter (queued)
};

#pragma pack(pop)

static_assert(sizeof(SpValParams) == 8);
static_assert(offsetof(SpValParams, SPVal) == 4);
