// Tri-state logic and scaling on connector values: digital codes in which 128 means
// not connected (and 250 forced off), and floats in which kMvlNoValue (-FLT_MAX)
// means no value. Both marks pass through these instructions.
#pragma once

#include <cfloat>
#include <cstdint>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

constexpr uint8_t kMvlNotConnected = 128;
constexpr uint8_t kMvlForcedOff = 250;
constexpr float kMvlNoValue = -FLT_MAX;

// a, b, r (B): 128 when either is 128, else the bitwise AND / OR.
void mvl_op_ORLAAND(TAddr record);
void mvl_op_ORLAOR(TAddr record);
// a, r (B): 128 stays; otherwise 1 for 0, else 0.
void mvl_op_ORLANOT(TAddr record);
// a, b, r (B): AND in which 128 is neutral; both 128 give 0.
void mvl_op_ORLAANDSP(TAddr record);
// a, r (B): 128 becomes 0, anything else passes.
void mvl_op_LEDCLEAR(TAddr record);
// (not read), r (B): r := 250.
void mvl_op_CLEAR(TAddr record);
// a, b (F), r (B): 128 when either has no value, else 0xFF for a > b.
void mvl_op_COMPARE(TAddr record);
// x, low, high, r (F): (x - low) x 100 / (high - low), unlimited; equal bounds give
// the IEEE quotient (infinite or NaN).
void mvl_op_NORMALISE(TAddr record);
// x, input high, input low, output high, output low, r (F): linear scaling with x
// and the result clamped to their ranges, the low bound winning where they cross.
void mvl_op_SCALE(TAddr record);
// x, ref, r (F): no value when ref has none, else x.
void mvl_op_ORLARSP(TAddr record);
