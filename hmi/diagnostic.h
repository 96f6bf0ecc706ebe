// DIAGNOSTIC (type 723): the device's identity for the menu and the tool, power-up
// bookkeeping, contact texts and the service-mode output.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct DiagnosticParams {
    // 16-bit configuration values
    int16_t FirstPwr;    // 409: 1 after a program load until the setup wizard ends
    int16_t RecovCount;  // 410: power recoveries
    int16_t Ctrl_Type;   // 411
    // 26-byte texts
    char Data1[26];      // 400..406: contact text lines
    char Data2[26];
    char Data3[26];
    char Data4[26];
    char Data5[26];
    char Data6[26];
    char Data7[26];
    char ProdID[26];     // 407
};

struct DiagnosticState {
    // published 16-bit values
    int16_t Order1Code;   // 360..367: order code characters 0-1 .. 14-15, big-endian pairs
    int16_t Order2Code;
    int16_t Order3Code;
    int16_t Order4Code;
    int16_t Order5Code;
    int16_t Order6Code;
    int16_t Order7Code;
    int16_t Order8Code;
    uint16_t DefaultData;  // 408: 1 invalidates the parameter store
    int16_t NumOfInps;     // 412
    int16_t ScrReset;      // 414: 1 sends the menu to the operation screen
    // published float value
    float ADCmV;           // 413
};

#pragma pack(pop)

static_assert(sizeof(DiagnosticParams) == 214);
static_assert(offsetof(DiagnosticParams, RecovCount) == 2);
static_assert(offsetof(DiagnosticParams, Ctrl_Type) == 4);
static_assert(offsetof(DiagnosticParams, Data1) == 6);
static_assert(offsetof(DiagnosticParams, Data2) == 32);
static_assert(offsetof(DiagnosticParams, Data3) == 58);
static_assert(offsetof(DiagnosticParams, Data4) == 84);
static_assert(offsetof(DiagnosticParams, Data5) == 110);
static_assert(offsetof(DiagnosticParams, Data6) == 136);
static_assert(offsetof(DiagnosticParams, Data7) == 162);
static_assert(offsetof(DiagnosticParams, ProdID) == 188);
static_assert(offsetof(DiagnosticState, Order8Code) == 14);
static_assert(offsetof(DiagnosticState, DefaultData) == 16);
static_assert(offsetof(DiagnosticState, NumOfInps) == 18);
static_assert(offsetof(DiagnosticState, ScrReset) == 20);
static_assert(offsetof(DiagnosticState, ADCmV) == 22);
static_assert(sizeof(DiagnosticState) == 26);
