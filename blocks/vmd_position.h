// VMD_POSITION (type 743): a signed valve-motor power into open and close channels.
#pragma once

#include <cstdint>

#pragma pack(push, 1)

struct VmdPositionParams {
    float Vdummy;  // float configuration value; nothing reads it
};

#pragma pack(pop)

static_assert(sizeof(VmdPositionParams) == 4);
