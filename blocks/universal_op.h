// UNIVERSAL_OP (type 711): one output option slot (instances 1 to 3, objects 72,
// 75 and 80). Record and state as they lie in target memory: little-endian, packed.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct UniversalOpParams {
    // 16-bit configuration values (whole record saved)
    uint16_t Type;
    uint16_t OPRng;
    // 16-bit parameters (queued)
    uint16_t LatchAEnb;
    uint16_t LatchAState;
    uint16_t LatchBEnb;
    uint16_t LatchBState;
    // float parameters (queued)
    float AnlA;
};

struct UniversalOpState {
    // published 16-bit values
    uint16_t DigA;
    uint16_t DigB;
    uint16_t LA_Reset;
    uint16_t LB_Reset;
    // private: the slot's two output calibration values, read at init
    int32_t calibration[2];
};

#pragma pack(pop)

static_assert(sizeof(UniversalOpParams) == 16);
static_assert(offsetof(UniversalOpParams, AnlA) == 12);
static_assert(offsetof(UniversalOpState, calibration) == 8);
