// ORLA_CONTROL (type 703): one control loop (loop 1 object 5, loop 2 object 25).
// Record and published state as they lie in target memory: little-endian, packed.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One of the five gain-scheduling sets as it lies in the record (sets 2 to 5; set 1
// is spread over the configuration values).
struct ControlGainSet {
    float PB1;
    float PB2;
    float Reset;
    float Rate;
    float Overlap;
};

struct ControlParams {
    // 16-bit configuration values (offsets 0 .. 11, whole record saved)
    uint16_t CtrlType;
    uint16_t CtrlAction;
    int16_t Bias;
    uint16_t STEnable;
    uint16_t LpAlType;
    uint16_t GSSelect;
    // float configuration values (offsets 12 .. 183, whole record saved)
    float PB1_1;
    float PB2_1;
    float Reset_1;
    float Rate_1;
    float Overlap_1;
    float PriDiff_1;
    float SecDiff_1;
    float Diff_1;
    float PrePow;
    ControlGainSet set[4];  // sets 2 .. 5
    float BP0;
    float BP1;
    float BP2;
    float BP3;
    float BP4;
    float BP5;
    float VOPos;
    float VCPos;
    float VOLim;
    float VCLim;
    float Diff_2;
    float Diff_3;
    float Diff_4;
    float Diff_5;
    // 16-bit parameters (offsets 184 .. 199, queued)
    uint16_t UserManCtrl;
    uint16_t UserCtrlEnab;
    int16_t LpAlTime;
    uint16_t AutoPTEnable;
    uint16_t ControlSelect;
    uint16_t RatioType;
    uint16_t ControlMode;
    uint16_t CascMode;
    // float parameters (offsets 200 .. 247, queued)
    float PriPwrUpLim;
    float PriPwrLoLim;
    float SecPwrUpLim;
    float SecPwrLoLim;
    float CombinedPower;
    float MotTravelTime;
    float MinMotOnTime;
    float PwrMinScale;
    float PwrMaxScale;
    float NOConst;
    float SfacConst;
    float AntiWULimit;
};

struct PidTerms {
    float integral;
    float last_pv;
    float derivative;
};

struct ControlState {
    // published 16-bit values
    uint16_t PTEnable;
    uint16_t PTStatus;
    uint16_t STStatus;
    uint16_t LpAlActive;
    uint16_t PTSecStatus;
    uint16_t STSecStatus;
    int16_t GainSet;
    uint16_t ValveEdit;
    uint16_t ValveEditSt;
    uint16_t ValveSt;
    // published float values
    float PriPower;
    float SecPower;
    float PosDeviation;
    float NegDeviation;
    float PriPower_Graph;
    float SecPower_Graph;
    float EstValvePos;
    float CascMSP;
    // private: the control block's and algorithm A's memory; the valve model and
    // the tuning records of the algorithms follow it
    int16_t start_delay;
    uint8_t cycles_per_second;
    uint8_t sp_changed;
    float last_sp;
    float pb1_pct;
    float pb2_pct;
    float overlap_pct;
    float total_band;
    uint8_t saturated;
    uint8_t pri_at_high;
    float onoff_sec_power;
    PidTerms pid;
    uint8_t pri_active;
    uint8_t sec_active;
    uint8_t aw_hold;
    float lp_ref_pv;
    int16_t lp_count;
    uint8_t lp_alarm;
    uint32_t at_blink_count;
    uint8_t ratio_on;
    uint8_t casc_open;
    uint8_t setup_done;
    float casc_open_power;
    float casc_scaled_power;
    uint32_t applied_mode;
};

#pragma pack(pop)

static_assert(sizeof(ControlGainSet) == 20);
static_assert(sizeof(ControlParams) == 248);
static_assert(offsetof(ControlParams, PB1_1) == 12);
static_assert(offsetof(ControlParams, PrePow) == 44);
static_assert(offsetof(ControlParams, set) == 48);
static_assert(offsetof(ControlParams, BP0) == 128);
static_assert(offsetof(ControlParams, VOPos) == 152);
static_assert(offsetof(ControlParams, Diff_2) == 168);
static_assert(offsetof(ControlParams, UserManCtrl) == 184);
static_assert(offsetof(ControlParams, PriPwrUpLim) == 200);
static_assert(offsetof(ControlParams, AntiWULimit) == 244);
static_assert(offsetof(ControlState, PriPower) == 20);
static_assert(offsetof(ControlState, start_delay) == 52);
