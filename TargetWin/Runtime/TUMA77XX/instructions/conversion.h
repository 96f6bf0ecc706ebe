// Conversion and gathering instructions: ConvXY from type X to type Y (rules in
// value_convert.h; booleans produced are 0 or 1), the N forms with an inline count,
// and the V16 gathers.
//   Plain forms: source, target.
//   N forms: count n (inline), source, target; a run of booleans is the address of
//   its first byte. Counts of 0 or below take no element; a Y operand has eight
//   elements, so ConvBNY and ConvYBN take at most 8.
//   V16 forms: count n (inline), target array, n references; at most 16 cells.
#pragma once

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

void mvl_op_ConvBB(TAddr record);
void mvl_op_ConvBY(TAddr record);
void mvl_op_ConvBNY(TAddr record);
void mvl_op_ConvBW(TAddr record);
void mvl_op_ConvBNW(TAddr record);
void mvl_op_ConvBL(TAddr record);
void mvl_op_ConvBNL(TAddr record);
void mvl_op_ConvBF(TAddr record);
void mvl_op_ConvBT(TAddr record);
void mvl_op_ConvYB(TAddr record);
void mvl_op_ConvYBN(TAddr record);
void mvl_op_ConvYY(TAddr record);
void mvl_op_ConvYW(TAddr record);
void mvl_op_ConvYNW(TAddr record);
void mvl_op_ConvYL(TAddr record);
void mvl_op_ConvYNL(TAddr record);
void mvl_op_ConvYF(TAddr record);
void mvl_op_ConvYT(TAddr record);
void mvl_op_ConvWB(TAddr record);
void mvl_op_ConvWBN(TAddr record);
void mvl_op_ConvWY(TAddr record);
void mvl_op_ConvWYN(TAddr record);
void mvl_op_ConvWW(TAddr record);
void mvl_op_ConvWL(TAddr record);
void mvl_op_ConvWNL(TAddr record);
void mvl_op_ConvWF(TAddr record);
void mvl_op_ConvWT(TAddr record);
void mvl_op_ConvLB(TAddr record);
void mvl_op_ConvLBN(TAddr record);
void mvl_op_ConvLY(TAddr record);
void mvl_op_ConvLYN(TAddr record);
void mvl_op_ConvLW(TAddr record);
void mvl_op_ConvLWN(TAddr record);
void mvl_op_ConvLL(TAddr record);
void mvl_op_ConvLF(TAddr record);
void mvl_op_ConvLT(TAddr record);
void mvl_op_ConvFB(TAddr record);
void mvl_op_ConvFY(TAddr record);
void mvl_op_ConvFW(TAddr record);
void mvl_op_ConvFL(TAddr record);
void mvl_op_ConvFF(TAddr record);
void mvl_op_ConvFT(TAddr record);
void mvl_op_ConvTB(TAddr record);
void mvl_op_ConvTY(TAddr record);
void mvl_op_ConvTW(TAddr record);
void mvl_op_ConvTL(TAddr record);
void mvl_op_ConvTF(TAddr record);
void mvl_op_ConvTT(TAddr record);
void mvl_op_V16B(TAddr record);
void mvl_op_V16Y(TAddr record);
void mvl_op_V16W(TAddr record);
void mvl_op_V16L(TAddr record);
void mvl_op_V16F(TAddr record);
void mvl_op_V16T(TAddr record);
