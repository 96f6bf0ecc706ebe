#include "TargetWin/Runtime/TUMA77XX/instructions/block_instructions.h"

namespace {

constexpr bool block_rows_are_contiguous() {
    for (uint32_t r = 0; r < sizeof fb_detail::row_type_ids / sizeof fb_detail::row_type_ids[0]; ++r) {
        const bool is_block = fb_detail::row_type_ids[r] != 0;
        if (is_block != (r >= kFbFirstRow && r < kFbFirstRow + kFbTypeCount)) return false;
    }
    return true;
}
static_assert(block_rows_are_contiguous(), "the block instructions are rows 262 to 301");

}  // namespace

FbTaskProc fb_task_table[kFbTypeCount] = {};

int32_t fb_type_index(uint16_t type_id) {
    if (type_id == 0) return -1;
    const uint32_t index = fb_detail::index_of(type_id);
    return index < kFbTypeCount ? static_cast<int32_t>(index) : -1;
}

uint16_t fb_type_id(uint32_t index) {
    return index < kFbTypeCount ? fb_detail::row_type_ids[kFbFirstRow + index] : 0;
}

int fb_set_task(uint16_t type_id, FbTaskProc proc) {
    const int32_t index = fb_type_index(type_id);
    if (index < 0) return 0;
    fb_task_table[index] = proc;
    return 1;
}
