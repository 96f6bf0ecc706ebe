// The analogue and digital routers (group 712): selectors pass one of n inputs,
// combiners form the AND or OR of the connected inputs chosen by a mask.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// A_ROUTER_4/8/12 and D_ROUTER_4/8/16/24: no published state.
struct RouterSelectParams {
    uint16_t IPSel;  // 16-bit configuration value: value v selects input v + 1
};

// D_AND_ROUTER_12 and D_OR_ROUTER_12.
struct RouterMask12Params {
    uint16_t IPSelect;  // 16-bit configuration value: bits 0..11 select IP1..IP12
};

struct DAndRouter12State {
    int16_t Sel_Enable;  // connected-input mask
};

struct DOrRouter12State {
    int16_t Select_Enable;
};

// D_AND_ROUTER_16 and D_OR_ROUTER_16.
struct RouterMask16Params {
    uint16_t IP2Select;  // 16-bit configuration value: bits 0..7 select IP9..IP16
    uint16_t IP1Select;  // 16-bit parameter (queued): bits 0..7 select IP1..IP8
};

struct DAndRouter16State {
    int16_t Sel1Enable;  // group 1 connected-input mask
    int16_t Sel2Enable;  // group 2
};

struct DOrRouter16State {
    int16_t Select_Enable;  // group 1
    int16_t Sel_1_Enable;   // group 2
};

#pragma pack(pop)

static_assert(sizeof(RouterSelectParams) == 2);
static_assert(sizeof(RouterMask12Params) == 2);
static_assert(sizeof(RouterMask16Params) == 4);
static_assert(offsetof(RouterMask16Params, IP1Select) == 2);
static_assert(offsetof(DOrRouter16State, Sel_1_Enable) == 2);
