// FOUR_RELAY (type 737): the four-relay option board (object 87).
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct FourRelayParams {
    // 16-bit configuration value (whole record saved)
    uint16_t Fitted;
    // 16-bit parameters (queued)
    uint16_t OpA_L_En;
    uint16_t OpB_L_En;
    uint16_t OpC_L_En;
    uint16_t OpD_L_En;
    uint16_t LatchA_State;
    uint16_t LatchB_State;
    uint16_t LatchC_State;
    uint16_t LatchD_State;
};

struct FourRelayState {
    // published 16-bit values
    int16_t Output_State;
    uint16_t OpA_L_Cl;
    uint16_t OpB_L_Cl;
    uint16_t OpC_L_Cl;
    uint16_t OpD_L_Cl;
    // private: cycles left before the relays are driven
    int32_t start_delay;
};

#pragma pack(pop)

static_assert(sizeof(FourRelayParams) == 18);
static_assert(offsetof(FourRelayParams, LatchA_State) == 10);
static_assert(offsetof(FourRelayState, start_delay) == 10);
