// ALARMS (type 744): one process alarm (instances 1 to 7, objects 125 to 131).
// Record and state as they lie in target memory: little-endian, packed.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct AlarmParams {
    // 16-bit configuration values (whole record saved)
    uint16_t Type;
    // 16-bit parameters (queued)
    uint16_t Inhibit;
    uint16_t Input_Select;
    // float parameters (queued)
    float Value;
    float Hysteresis;
    float RateMinTime;
    // texts (whole record saved)
    char AlmLabel[26];
    char AltAlmLabel[26];
};

struct AlarmState {
    // published 16-bit values
    uint16_t Alarm;
    uint16_t InhibitStatus;
    // private
    float range_low_copy;
    float range_high_copy;
    float rate_samples[3];
    uint32_t rate_index;
    float rate_last_pv;
    float rate_timer;
};

#pragma pack(pop)

static_assert(sizeof(AlarmParams) == 70);
static_assert(offsetof(AlarmParams, Value) == 6);
static_assert(offsetof(AlarmParams, RateMinTime) == 14);
static_assert(offsetof(AlarmParams, AlmLabel) == 18);
static_assert(offsetof(AlarmParams, AltAlmLabel) == 44);
static_assert(offsetof(AlarmState, range_low_copy) == 4);
