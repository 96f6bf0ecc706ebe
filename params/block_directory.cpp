#include "params/block_directory.h"

namespace {
TAddr directory = 0;
uint32_t directory_capacity = 0;
TAddr program_address = 0;
TAddr system_context = 0;
}  // namespace

void fb_set_block_directory(TAddr addr, uint32_t capacity) {
    directory = addr;
    directory_capacity = addr != 0 ? capacity : 0;
}

void fb_set_program_address(TAddr program) { program_address = program; }

void fb_set_system_context(TAddr context) { system_context = context; }

TAddr fb_block_directory() { return directory; }

uint32_t fb_block_count() {
    if (directory == 0) return 0;
    const uint32_t count = tgt_load32(directory);
    return count < directory_capacity ? count : directory_capacity;
}

TAddr fb_context_by_index(uint32_t index) {
    if (directory == 0) return 0;
    if (program_address != 0 && index >= 1 && index <= fb_block_count()) {
        const uint32_t slot = tgt_load32(directory + 8 * index + 4);
        return program_address + 4 * slot + 8;
    }
    return index == 0 ? system_context : 0;
}
