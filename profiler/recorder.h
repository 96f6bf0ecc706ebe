// RECORDER (type 736): samples analogue channels and logs binary channels into the
// data-flash page ring.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Channel codes of the records and of the CSV columns; the enables below follow them.
enum RecorderChannelCode : uint8_t {
    RCH_PV1, RCH_MAX_PV1, RCH_MIN_PV1, RCH_SP1, RCH_HEAT_P1, RCH_COOL_P1,
    RCH_PV2, RCH_MAX_PV2, RCH_MIN_PV2, RCH_SP2, RCH_HEAT_P2, RCH_COOL_P2,
    RCH_AUXA_INP,
    RCH_ALARM1, RCH_ALARM7 = RCH_ALARM1 + 6,
    RCH_POWER,
    RCH_EVENT1, RCH_EVENT5 = RCH_EVENT1 + 4,
    RCH_UNUSED,
    RCH_COUNT = RCH_UNUSED,  // channels with an enable
};

struct RecorderParams {
    // 16-bit configuration values (whole record saved)
    uint16_t Fitted;       // 7553
    uint16_t Type;         // 7590: option byte 8 as last seen
    uint16_t IntervalLog;  // 7550: sample interval index 0..11
    uint16_t LogMode;      // 7551: 0 until memory used, 1 continuous FIFO
    uint16_t OptrTrig;     // 7552: operator start (1) / stop (0)
    uint16_t LogTrigger;   // 7563
    uint16_t Enable[RCH_COUNT];  // per channel code: rPV1 .. rEvent5
    uint16_t tAlarm[7];    // alarm n starts a triggered recording
    uint16_t reserved[2];
    // 16-bit parameter (queued)
    uint16_t Abort;        // 7589: 1 stops the running recording
    // float parameters (queued): ring positions, 1048576.0 in both = empty
    float WritePos;        // 7592
    float ReadPos;         // 7593
};

// Published state one byte into the state area (the framework's phase word covers
// the first byte). The recorder's private working fields follow the published ones;
// the recorder's code adds them here.
struct RecorderState {
    uint8_t phase_overlap;
    // published 16-bit values
    uint16_t Status;       // 7591: 1 while samples are being written
    uint16_t RecLength;    // 7595: bytes of a sample record
    uint16_t EraseConf1;   // 7597: erase confirmations, both 1 empties the ring
    uint16_t EraseConf2;   // 7598
    uint16_t MemFull;      // 7596: memory full (what the MemoryFull output carries)
    uint16_t Recording;    // 7599: a recording runs (continuous, or armed/triggered)
    uint16_t TrigState;    // 7600: triggered recording: 0 idle, 1 armed, 2 triggered, 3 post-trigger
    int16_t HeaderCode;    // 7601: header byte of the current sample records
    int16_t IntervalCount; // 7602: runs left to the next sample
    int16_t PreTrigCount;  // 7603: records held in the pre-trigger ring
    // published float values
    float FreeBytes;       // 7554
    float RemainTime;      // 7555: seconds of recording left
    float MemUsed;         // 7605: percent of the ring in use
};

#pragma pack(pop)

static_assert(RCH_COUNT == 26);
static_assert(sizeof(RecorderParams) == 92);
static_assert(offsetof(RecorderParams, Enable) == 12);
static_assert(offsetof(RecorderParams, tAlarm) == 64);
static_assert(offsetof(RecorderParams, Abort) == 82);
static_assert(offsetof(RecorderParams, WritePos) == 84);
static_assert(offsetof(RecorderState, Status) == 1);
static_assert(offsetof(RecorderState, FreeBytes) == 21);
static_assert(sizeof(RecorderState) == 33);
