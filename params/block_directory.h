// The block directory: object index -> the instance's block context. The directory
// is the data of the loaded program's structure "KVOFBID" (u32 count, u32 unused,
// then rows 1..count of {u32 block identifier, u32 word slot in the program}); the
// context of row i lies at program + 4 x slot + 8. Object 0 is the system object,
// reachable while a directory exists. The block framework installs the directory,
// the program address and the system context as resources come and go.
#pragma once

#include <cstdint>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

// Installs the directory at `addr` with room for `capacity` rows (0, 0 forgets it).
void fb_set_block_directory(TAddr addr, uint32_t capacity);
// The loaded program's address (0 while none is loaded).
void fb_set_program_address(TAddr program);
// The context of object 0.
void fb_set_system_context(TAddr context);

TAddr fb_block_directory();
// The directory's count, never more than its capacity; 0 without a directory.
uint32_t fb_block_count();
// Context of object `index`, or 0.
TAddr fb_context_by_index(uint32_t index);
