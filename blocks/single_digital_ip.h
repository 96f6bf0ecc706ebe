// SINGLE_DIGITAL_IP (type 748): the digital input of the second-input option.
#pragma once

#include <cstdint>

#pragma pack(push, 1)

struct SingleDigitalIpParams {
    int16_t Dummy;  // 16-bit configuration value; receives the input state
};

#pragma pack(pop)

static_assert(sizeof(SingleDigitalIpParams) == 2);
