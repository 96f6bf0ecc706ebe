// Assignment and packing instructions: A followed by the source and target type
// letters. They convert like the conversion family (value_convert.h) but write 0xFF
// for a true boolean, and the packing members select bits with an inline mask: the
// record holds one B reference per set mask bit, from bit 0 up (bits 0..7 only for a
// Y operand), and a single-cell target's reference right after them.
#pragma once

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

void mvl_op_ABB(TAddr record);
// mask, references, target Y: masked elements := the referenced bytes unchanged.
void mvl_op_ABY(TAddr record);
// 8 / 16 references, target array: element i := cell i.
void mvl_op_AB8V(TAddr record);
void mvl_op_AB16(TAddr record);
// mask, references, target W: bit i := referenced byte non-zero; other bits 0.
void mvl_op_ABW(TAddr record);
// mask, source Y, references: referenced bytes := masked elements unchanged.
void mvl_op_AYB(TAddr record);
void mvl_op_AYY(TAddr record);
void mvl_op_AYW(TAddr record);
void mvl_op_AYF(TAddr record);
void mvl_op_AFY(TAddr record);
void mvl_op_AFW(TAddr record);
void mvl_op_AFL(TAddr record);
void mvl_op_AFF(TAddr record);
void mvl_op_AF8V(TAddr record);
// mask, source W, references: referenced byte := 0xFF when bit i is set, else 0.
void mvl_op_AWB(TAddr record);
void mvl_op_AWY(TAddr record);
void mvl_op_AWW(TAddr record);
void mvl_op_AW8V(TAddr record);
void mvl_op_AW16(TAddr record);
void mvl_op_AWL(TAddr record);
// low word (W), high word (W), target L.
void mvl_op_AW2L(TAddr record);
void mvl_op_AWF(TAddr record);
void mvl_op_ALW(TAddr record);
// source L, low word (W), high word (W).
void mvl_op_ALW2(TAddr record);
void mvl_op_ALL(TAddr record);
void mvl_op_AL8V(TAddr record);
void mvl_op_ALF(TAddr record);
void mvl_op_ASS(TAddr record);
void mvl_op_AT8V(TAddr record);
void mvl_op_AT16(TAddr record);
