// MULTI_DIGITAL_INPUT (type 741): the eight inputs of the digital option card.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct MultiDigitalInputParams {
    uint16_t OptionFitted;  // 16-bit configuration value
};

struct MultiDigitalInputState {
    // published 16-bit values
    int16_t DigRaw;   // the inputs, active high
    int16_t DigMask;  // 255 while the card is read
    // published float value
    float DigStates;  // the raw active-low pattern as a number
};

#pragma pack(pop)

static_assert(sizeof(MultiDigitalInputParams) == 2);
static_assert(offsetof(MultiDigitalInputState, DigStates) == 4);
