// Select, compare, limit and multiplex instructions on F, L, W, Y and, where listed,
// T and B. Y values are compared by their packed value and copied whole; T values
// compare byte by byte as unsigned, a prefix being the smaller. Boolean results are
// 0 or 0xFF.
#pragma once

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

// Multiplexers: count n (inline), array, index (W), result. The index is clamped to
// 0..n-1; a count of 0 or below selects nothing and writes the zero value (0, eight
// zero bytes, the empty text). MUXT reads its count as a whole 32-bit word.
void mvl_op_MUXF(TAddr record);
void mvl_op_MUXL(TAddr record);
void mvl_op_MUXW(TAddr record);
void mvl_op_MUXY(TAddr record);
void mvl_op_MUXT(TAddr record);
// Minimum and maximum: count n (inline), array, result. The first of equal elements
// wins; n of 0 or below gives the zero value.
void mvl_op_MINF(TAddr record);
void mvl_op_MINL(TAddr record);
void mvl_op_MINW(TAddr record);
void mvl_op_MINY(TAddr record);
void mvl_op_MAXF(TAddr record);
void mvl_op_MAXL(TAddr record);
void mvl_op_MAXW(TAddr record);
void mvl_op_MAXY(TAddr record);
// Limiters: x, result, lo, hi, low flag (B), high flag (B). Crossed limits give hi
// and both flags; reaching a limit counts.
void mvl_op_BGF(TAddr record);
void mvl_op_BGL(TAddr record);
void mvl_op_BGW(TAddr record);
void mvl_op_BGY(TAddr record);
// a, b, result (B): a > b.
void mvl_op_GMF(TAddr record);
void mvl_op_GML(TAddr record);
void mvl_op_GMW(TAddr record);
void mvl_op_GMY(TAddr record);
// a, b, result (4 x B): a = b, a != b, a > b, a < b.
void mvl_op_CMPF(TAddr record);
void mvl_op_CMPL(TAddr record);
void mvl_op_CMPW(TAddr record);
void mvl_op_CMPT(TAddr record);
// a, b, result (B): one relation each.
void mvl_op_CMPNEF(TAddr record);
void mvl_op_CMPLF(TAddr record);
void mvl_op_CMPEF(TAddr record);
void mvl_op_CMPGF(TAddr record);
void mvl_op_CMPLEF(TAddr record);
void mvl_op_CMPGEF(TAddr record);
void mvl_op_CMPNEL(TAddr record);
void mvl_op_CMPLL(TAddr record);
void mvl_op_CMPEL(TAddr record);
void mvl_op_CMPGL(TAddr record);
void mvl_op_CMPLEL(TAddr record);
void mvl_op_CMPGEL(TAddr record);
void mvl_op_CMPNEW(TAddr record);
void mvl_op_CMPLW(TAddr record);
void mvl_op_CMPEW(TAddr record);
void mvl_op_CMPGW(TAddr record);
void mvl_op_CMPLEW(TAddr record);
void mvl_op_CMPGEW(TAddr record);
void mvl_op_CMPNEY(TAddr record);
void mvl_op_CMPLY(TAddr record);
void mvl_op_CMPEY(TAddr record);
void mvl_op_CMPGY(TAddr record);
void mvl_op_CMPLEY(TAddr record);
void mvl_op_CMPGEY(TAddr record);
// Two-way selects: a, b, select (B), result := b when select is true, else a.
void mvl_op_SCHF(TAddr record);
void mvl_op_SCHL(TAddr record);
void mvl_op_SCHW(TAddr record);
void mvl_op_SCHY(TAddr record);
void mvl_op_SCHB(TAddr record);
void mvl_op_SCHT(TAddr record);
// a, b, result (T): a followed by as much of b as fits in 17 characters.
void mvl_op_ADDT(TAddr record);
// Block copy: source, destination, third address (all inline addresses). Copies
// destination - third bytes in ascending order, byte by byte; a third address at or
// above the destination copies nothing, and so does a range outside target memory.
void mvl_op_CouplerDest(TAddr record);
