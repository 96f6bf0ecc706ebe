// Control-flow instructions: JPZ, NOP, BEG, END.
#pragma once

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

// JPZ target (inline address), condition (B reference): jumps when the byte is 0.
void mvl_op_JPZ(TAddr record);
void mvl_op_NOP(TAddr record);
// Marks the start of a level's chain; does nothing.
void mvl_op_BEG(TAddr record);
// Ends the level's pass: the runner stops after this record.
void mvl_op_END(TAddr record);
