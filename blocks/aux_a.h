// AUX_A (type 727): option slot A (communications, digital input or remote
// set-point input; object 28).
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct AuxAParams {
    // 16-bit configuration values (whole record saved)
    int16_t Address;
    uint16_t BaudRate;
    uint16_t Parity;
    uint16_t InputRng;
    uint16_t MstrFormat;
    uint16_t Coms_Write;
    // float configuration value
    float DataAddress;
    // 16-bit parameter (queued)
    uint16_t AuxAType;
    // float parameters (queued)
    float RSPMin;
    float RSPMax;
    float RSPOffset;
};

struct AuxAState {
    // published 16-bit values
    uint16_t SensorBreak;
    uint16_t UnderRng;
    uint16_t OverRng;
    int16_t AuxAStatus;
    int16_t AuxAInput;
    int16_t CalStatus;  // edge counter of the digital input
    uint16_t DigIP;
    // published float value
    float RemoteSP;
    // private
    uint8_t last_digital;
    uint8_t digital_state;
};

#pragma pack(pop)

static_assert(sizeof(AuxAParams) == 30);
static_assert(offsetof(AuxAParams, DataAddress) == 12);
static_assert(offsetof(AuxAParams, AuxAType) == 16);
static_assert(offsetof(AuxAParams, RSPMin) == 18);
static_assert(offsetof(AuxAState, RemoteSP) == 14);
