// RTC (type 735): the instrument's clock as a block.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct RtcParams {
    uint16_t DateFormat;  // 7868: 16-bit configuration value, 0 day first, 1 month first
};

struct RtcState {
    // published 16-bit values
    uint16_t Fitted;     // 7871
    uint16_t DayofWeek;  // 7872: Monday = 1
    // published float values
    float CurTime;       // 7869: seconds since midnight
    float CurDate;       // 7870: packed date
};

#pragma pack(pop)

static_assert(sizeof(RtcParams) == 2);
static_assert(offsetof(RtcState, CurTime) == 4);
static_assert(offsetof(RtcState, CurDate) == 8);
static_assert(sizeof(RtcState) == 12);
