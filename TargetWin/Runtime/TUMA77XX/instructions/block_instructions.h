// Block instructions: one instruction per block type, "FB" and the type id. A block
// instance is one record of the program; its operand words (record + 8) are the
// instance's block context, element 0 the instance header. The handler hands the
// context to its type's task procedure, which the block framework registers in
// fb_task_table; until a type is registered its instruction does nothing.
#pragma once

#include <cstdint>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"
#include "TargetWin/Runtime/TUMA77XX/instructions/instruction_list.h"

// A task procedure gets the address of a variable that holds the context address.
using FbTaskProc = void (*)(const TAddr* context);

constexpr uint32_t kFbTypeCount = 40;
constexpr uint32_t kFbFirstRow = 262;  // type index i is instruction-table row 262 + i

// The registry: one task procedure per type index (row order of the block
// instructions: FB744, FB703, FB719, ...), nullptr while the type is not registered.
extern FbTaskProc fb_task_table[kFbTypeCount];

// The type index of a block type id (744 -> 0), -1 when no block instruction names it.
int32_t fb_type_index(uint16_t type_id);
// The type id of a type index, 0 past the table.
uint16_t fb_type_id(uint32_t index);
// Registers (or with nullptr removes) a type's task procedure; 1 done, 0 unknown type.
int fb_set_task(uint16_t type_id, FbTaskProc proc);

namespace fb_detail {

// "FB744" -> 744; 0 for any other mnemonic.
constexpr uint16_t type_id_of(const char* name) {
    if (name[0] != 'F' || name[1] != 'B' || name[2] == '\0') return 0;
    uint32_t id = 0;
    for (const char* p = name + 2; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return 0;
        id = id * 10 + static_cast<uint32_t>(*p - '0');
    }
    return static_cast<uint16_t>(id);
}

#define MVL_FB_ID_ROW(row, name, handler, signature) type_id_of(name),
inline constexpr uint16_t row_type_ids[] = {MVL_INSTRUCTION_ROWS(MVL_FB_ID_ROW)};
#undef MVL_FB_ID_ROW

constexpr uint32_t index_of(uint16_t type_id) {
    for (uint32_t i = 0; i < kFbTypeCount; ++i) {
        if (row_type_ids[kFbFirstRow + i] == type_id) return i;
    }
    return kFbTypeCount;
}

}  // namespace fb_detail

// The handler of block instruction "FB<TypeId>".
template <uint16_t TypeId>
void mvl_op_FB(TAddr record) {
    constexpr uint32_t index = fb_detail::index_of(TypeId);
    static_assert(index < kFbTypeCount, "a block instruction names a block type of the row list");
    if (FbTaskProc proc = fb_task_table[index]) {
        const TAddr context = record + 8;
        proc(&context);
    }
}
