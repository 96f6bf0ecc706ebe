// TEST (type 901): draws a test picture into the display image.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// No state: the block publishes nothing.
struct TestParams {
    // 16-bit configuration values
    int16_t Type;
    int16_t Type2;
    int16_t Address;
    // float configuration values
    float Filter;
    float Offset;
};

#pragma pack(pop)

static_assert(sizeof(TestParams) == 14);
static_assert(offsetof(TestParams, Filter) == 6);
