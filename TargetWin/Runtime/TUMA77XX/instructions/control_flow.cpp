#include "TargetWin/Runtime/TUMA77XX/instructions/control_flow.h"

#include "TargetWin/Runtime/TUMA77XX/d_shell/cycle_state.h"
#include "TargetWin/Runtime/TUMA77XX/instructions/instruction_table.h"

void mvl_op_JPZ(TAddr record) {
    const TAddr target = mvl_operand(record, 0);
    const TAddr condition = mvl_operand(record, 1);
    if (tgt_load8(condition) == 0) cycle_state.next_record = target;
}

void mvl_op_NOP(TAddr) {}

void mvl_op_BEG(TAddr) {}

void mvl_op_END(TAddr) { cycle_state.end_flag.store(kEndFlagEnd, std::memory_order_release); }
