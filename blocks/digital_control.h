// DIGITAL_CONTROL (type 747): inversion, OR and AND groups, key simulation and
// profile selection over ten digital inputs (object 31).
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct DigitalControlParams {
    // 16-bit configuration values (whole record saved)
    uint16_t Invert_Dig;  // bits 0..9 invert input k, bit 10 the soft output
    uint16_t InputUsage;
    uint16_t Or_Dig;
    uint16_t And_Dig;
    uint16_t Up_Key_Sel;
    uint16_t Down_Key_Sel;
    uint16_t Left_Key_Sel;
    uint16_t Right_Key_Sel;
    uint16_t Pro_Sel_type;
};

struct DigitalControlState {
    // published 16-bit values
    int16_t Dig_Valid;
    int16_t Profile_Value;
};

#pragma pack(pop)

static_assert(sizeof(DigitalControlParams) == 18);
static_assert(sizeof(DigitalControlState) == 4);
