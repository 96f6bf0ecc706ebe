// UNIVERSAL_IP (type 704): one universal process input. Record and published state
// as they lie in target memory: little-endian, packed, no padding.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct UniversalIpParams {
    // 16-bit configuration values
    uint16_t InputRng;
    uint16_t EngUnits;
    uint16_t DecPoint;
    uint16_t CJC_Enab;
    uint16_t R_Enab;
    uint16_t EnbMPS;
    uint16_t IP_Usage;
    // float configuration values
    float RngMin;
    float RngMax;
    float Cal_R;
    // 16-bit parameters
    uint16_t UserCalType;
    // float parameters
    float PVOffset;
    float PVFilterTime;
    struct LinPoint {
        float LinIP;  // scaling point in % of the range
        float LinOP;  // its display value
    } Lin[15];
    float UserCalLTemp;
    float UserCalLOff;
    float UserCalHTemp;
    float UserCalHOff;
};

struct UniversalIpCalEntry {
    int16_t constant;
    uint16_t status;
};

struct UniversalIpState {
    // published 16-bit values
    uint16_t SensorBreak;
    uint16_t UnderRng;
    uint16_t OverRng;
    int16_t CalStart;
    uint16_t LastCalStat;
    uint16_t mVCalStat;
    uint16_t VCalStat;
    uint16_t mACalStat;
    uint16_t RTDCalStat;
    uint16_t CJCCalStat;
    int16_t mVCal;
    int16_t Vcal;
    int16_t mACal;
    int16_t RTDCal;
    int16_t CJCCal;
    uint16_t CalRState;
    uint16_t IP_Status;
    // published float values
    float ScaledPV;
    float Raw_Main;
    float Raw_HK1;
    float RatioPer;
    float RatioErr;
    // private; other blocks read range_high .. over_flag, value, norm_pv and
    // ratio_active through the input's context
    uint8_t cal_step;
    uint8_t cal_busy;
    float reminder_date;
    float range_high;
    float range_low;
    float norm_pv;
    uint16_t usage_copy;
    uint8_t valid;
    uint8_t under_flag;
    uint8_t over_flag;
    uint8_t break_flag;
    float value;
    uint8_t filter_bypass;
    uint8_t filter_threshold;
    int8_t filter_level;
    float filter_out;
    uint8_t sensor_index;
    float lin_x[15];
    float lin_y[15];
    UniversalIpCalEntry cal_table[5];
    uint16_t cal_sum;
    float ratio_value;
    float ratio_den;
    float ratio_scale;
    float ratio_low;
    float ratio_sfac;
    float ratio_sfac_inv;
    uint8_t ratio_active;
};

#pragma pack(pop)

static_assert(sizeof(UniversalIpParams) == 172);
static_assert(offsetof(UniversalIpParams, RngMin) == 14);
static_assert(offsetof(UniversalIpParams, UserCalType) == 26);
static_assert(offsetof(UniversalIpParams, PVOffset) == 28);
static_assert(offsetof(UniversalIpParams, Lin) == 36);
static_assert(offsetof(UniversalIpParams, UserCalLTemp) == 156);
static_assert(offsetof(UniversalIpState, ScaledPV) == 34);
static_assert(offsetof(UniversalIpState, cal_step) == 54);
