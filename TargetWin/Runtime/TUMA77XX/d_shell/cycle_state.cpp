#include "TargetWin/Runtime/TUMA77XX/d_shell/cycle_state.h"

CycleState cycle_state;
