// PROFILER (type 718): the set-point programmer's record and state (object 19).
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct ProfilerParams {
    // 16-bit configuration value (whole record saved)
    uint16_t Control;        // 8234: 0 controller, 1 profiler owns the set point
    // 16-bit parameters (queued)
    int16_t SgLoopsRun;      // 8240
    uint16_t PrStatus;       // 8241: ProfilerStatus
    int16_t ActivePro;       // 8243
    int16_t ActiveSeg;       // 8244
    int16_t PrLoopsRun;      // 8247
    int16_t StartSeqNo;      // 8254
    int16_t SeqLoops;        // 8255
    uint16_t CtrlInOp;       // 8260
    uint16_t EditRun;        // 8262
    // float parameters (queued)
    float DelayTime;         // 8233
    float CurrentPrTime;     // 8235
    float RemainPrTime;      // 8236
    float CurrentSgTime;     // 8237
    float RemainSgTime;      // 8238
    float HoldTime;          // 8239
    float CurrentSP1;        // 8256
    float CurrentSP2;        // 8269
    // 26-byte texts
    char reserved[26];       // not used by the profiler
    char PrName[26];         // 8203: name of the profile being edited
    char CurPrName[26];      // 8259: name of the selected profile
};

struct ProfilerState {
    // published 16-bit values: the editor's selection, header and segment fields,
    // commands and status
    uint16_t ProFitted;      // 8199
    int16_t EditPrSel;       // 8201
    int16_t EditSgSel;       // 8202
    uint16_t StartSP;        // 8204
    uint16_t PrStart;        // 8205
    uint16_t PrDay;          // 8207
    uint16_t PrRec;          // 8208
    uint16_t AbortAct;       // 8210
    int16_t PrCycles;        // 8211
    uint16_t SgTyp;          // 8212
    uint16_t SgAutHld;       // 8215
    uint16_t Hold;           // 8217
    uint16_t End;            // 8218
    int16_t SgLoops;         // 8219
    uint16_t SgEvent1;       // 8220..8224
    uint16_t SgEvent2;
    uint16_t SgEvent3;
    uint16_t SgEvent4;
    uint16_t SgEvent5;
    uint16_t SecStatus;      // 8232
    uint16_t Command;        // 8245
    uint16_t EditCtrl;       // 8246
    uint16_t StatsEv1;       // 8249..8253
    uint16_t StatsEv2;
    uint16_t StatsEv3;
    uint16_t StatsEv4;
    uint16_t StatsEv5;
    uint16_t Confirm;        // 8257
    uint16_t SgTypeStatus;   // 8258
    uint16_t StatusSingle;   // 8261
    int16_t Tracks;          // 8263
    uint16_t SgAutHld2;      // 8265
    // published float values
    float PrStTime;          // 8206
    float PrRecTime;         // 8209
    float SgDataA;           // 8213
    float SgDataB;           // 8214
    float SgAutHldBnd;       // 8216
    float TargetSP1;         // 8225
    float RampRate;          // 8226
    float EditSP1;           // 8248
    float SgDataB2;          // 8264
    float SgAutHldBnd2;      // 8266
    float EditSP2;           // 8267
    float TargetSP2;         // 8268
    // private, in this order
    uint8_t prev_run;        // previous Run level
    uint8_t prev_abort;      // previous Abort level
    uint32_t run_mode;       // 0 idle, 1 run, 2 hold, 3 delayed start
    uint32_t hold_kind;      // 0 none, 1 hold segment, 2 auto-hold band
    uint32_t last_slot;      // slot of the segment last loaded
    uint8_t ramp_steps_known;
    uint8_t prev_alarm;      // previous Alarm level
    uint32_t startup_count;
    uint16_t last_status;    // last reported PrStatus
    uint8_t prev_man_ctrl;   // previous ManCtrl level
};

#pragma pack(pop)

static_assert(sizeof(ProfilerParams) == 130);
static_assert(offsetof(ProfilerParams, SgLoopsRun) == 2);
static_assert(offsetof(ProfilerParams, DelayTime) == 20);
static_assert(offsetof(ProfilerParams, CurrentSP2) == 48);
static_assert(offsetof(ProfilerParams, reserved) == 52);
static_assert(offsetof(ProfilerParams, PrName) == 78);
static_assert(offsetof(ProfilerParams, CurPrName) == 104);
static_assert(offsetof(ProfilerState, SgAutHld2) == 62);
static_assert(offsetof(ProfilerState, PrStTime) == 64);
static_assert(offsetof(ProfilerState, TargetSP2) == 108);
static_assert(offsetof(ProfilerState, prev_run) == 112);
static_assert(sizeof(ProfilerState) == 135);
