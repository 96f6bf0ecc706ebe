// Arithmetic, shift and counter instructions on W (16-bit), L (32-bit) and F.
// Operands are references, inputs first and the result last. Integer results wrap
// in two's complement at the type's width; what mathematics leaves undefined has a
// fixed result:
//   DIV  b = 0 gives the type's maximum, negated for a negative a; MIN / -1 gives MIN
//   MOD  remainder with the dividend's sign; 0 for b = 0 (and for b = -1)
//   DIVF b = 0.0 (or -0.0) gives 3.4e38 for a >= 0, else -3.4e38
//   SHR/SHL  count (W) outside 0..width-1 gives 0; zeros enter on either side
//   ROR/ROL  count taken modulo the width in the mathematical sense (-1 acts as width-1)
#pragma once

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

// a -> r
void mvl_op_NEGW(TAddr record);
void mvl_op_NEGL(TAddr record);
// a, b -> r
void mvl_op_ADDW(TAddr record);
void mvl_op_SUBW(TAddr record);
void mvl_op_MULW(TAddr record);
void mvl_op_DIVW(TAddr record);
void mvl_op_MODW(TAddr record);
void mvl_op_ADDL(TAddr record);
void mvl_op_SUBL(TAddr record);
void mvl_op_MULL(TAddr record);
void mvl_op_DIVL(TAddr record);
void mvl_op_MODL(TAddr record);
void mvl_op_ADDF(TAddr record);
void mvl_op_SUBF(TAddr record);
void mvl_op_MULF(TAddr record);
void mvl_op_DIVF(TAddr record);
// x, count n (W) -> r
void mvl_op_SHRW(TAddr record);
void mvl_op_SHLW(TAddr record);
void mvl_op_RORW(TAddr record);
void mvl_op_ROLW(TAddr record);
void mvl_op_SHRL(TAddr record);
void mvl_op_SHLL(TAddr record);
void mvl_op_RORL(TAddr record);
void mvl_op_ROLL(TAddr record);
// Up/down counter: (not read), up (B), down (B), reset (B), zero output (B),
// counter (W), edge memory (2 bytes: last down, last up). Counts changes of a true
// input against its memory; reset clears the counter and leaves the zero output.
void mvl_op_VRZ(TAddr record);
