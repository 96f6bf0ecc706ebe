// HMI (type 734): packs the panel's inputs into the menu's flags word and drives the
// menu once per run.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct HmiParams {
    // 16-bit configuration values (whole record saved)
    uint16_t Language;     // 7675: menu text language, 0 German, 1 English
    int16_t Disp_Cont;     // 7676: display contrast 10..100
    uint16_t DispInvert;   // 7677
    int16_t SetupLock;     // 7678: lock codes 0..9999
    int16_t ConfLock;      // 7679
    int16_t TuneLock;      // 7680
    int16_t SupLock;       // 7681
    int16_t ProfLock;      // 7682
    int16_t USBLock;       // 7683
    int16_t RecLock;       // 7684
    uint16_t OpReadOnly;   // 7685
    uint16_t BarFormat;    // 7686
    int16_t ProfRunLock;   // 7688
};

struct HmiState {
    // published 16-bit value
    int16_t DisabHMI;  // 7687: 1 freezes the menu and the display
};

#pragma pack(pop)

static_assert(sizeof(HmiParams) == 26);
static_assert(offsetof(HmiParams, BarFormat) == 22);
static_assert(offsetof(HmiParams, ProfRunLock) == 24);
static_assert(sizeof(HmiState) == 2);
