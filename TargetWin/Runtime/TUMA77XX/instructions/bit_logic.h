// Bit-logic instructions: Init, the logic gates, flip-flops, edge detectors and the
// shifts and rotations of eight booleans. Booleans are tested for non-zero; every
// result is 0 or 0xFF.
#pragma once

#include <cstdint>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

constexpr uint8_t kMvlTrue = 0xFF;

// The packed value of a Y cell (eight booleans): bit i set when element i is non-zero.
uint8_t mvl_pack_y(TAddr cell);

// Init flag (B, state), output (B): on the first run after the flag was cleared,
// flag and output become true; otherwise nothing.
void mvl_op_Init(TAddr record);
// AND / OR: count word (low 15 bits n, bit 15 inverts the result), inversion mask
// (bit i inverts input i, i < 16), n inputs (B), output (B).
void mvl_op_AND(TAddr record);
void mvl_op_OR(TAddr record);
// Not input (B), output (B).
void mvl_op_Not(TAddr record);
// Flip-flops: set (B), reset (B), output (B). FFR: reset wins; FFS: set wins.
void mvl_op_FFR(TAddr record);
void mvl_op_FFS(TAddr record);
// Edge detectors: input (B), output (B), memory (B). FD01 rising, FD10 falling.
void mvl_op_FD01(TAddr record);
void mvl_op_FD10(TAddr record);
// Shifts and rotations of eight booleans: input (8 x B), count (W), output (8 x B).
void mvl_op_SHR(TAddr record);
void mvl_op_SHL(TAddr record);
void mvl_op_ROR(TAddr record);
void mvl_op_ROL(TAddr record);
