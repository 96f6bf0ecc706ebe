// Fixed addresses inside the kernel statics region of target memory. Entries are
// listed in address order; the check below keeps them apart and inside the region.
#pragma once

#include <cstdint>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

// DSPMain, the runtime's main structure (layout in scheduler.h).
constexpr TAddr kDspMainAddr = kTgtStaticsBase;
constexpr uint32_t kDspMainSize = 180;
// The word the program pointer names while no program is bound (it stays 0).
constexpr TAddr kDummyProgramWordAddr = kDspMainAddr + kDspMainSize;
// The device information block, the system object's state area (params/device_info.h).
constexpr TAddr kDeviceInfoAddr = kDummyProgramWordAddr + 4;
constexpr uint32_t kDeviceInfoSize = 62;
// The system object's block context (one word: its header's address) and header
// (params/block_directory.h).
constexpr TAddr kSystemContextAddr = (kDeviceInfoAddr + kDeviceInfoSize + 3) & ~TAddr{3};
constexpr uint32_t kSystemContextSize = 4;
constexpr TAddr kSystemHeaderAddr = kSystemContextAddr + kSystemContextSize;
constexpr uint32_t kSystemHeaderSize = 40;

namespace statics_layout_check {

struct Entry {
    TAddr addr;
    uint32_t size;
};

constexpr Entry kEntries[] = {
    {kDspMainAddr, kDspMainSize},
    {kDummyProgramWordAddr, 4},
    {kDeviceInfoAddr, kDeviceInfoSize},
    {kSystemContextAddr, kSystemContextSize},
    {kSystemHeaderAddr, kSystemHeaderSize},
};

constexpr bool entries_apart_and_inside() {
    TAddr end = kTgtStaticsBase;
    for (const Entry& e : kEntries) {
        if (e.addr < end || e.size == 0) return false;
        end = e.addr + e.size;
    }
    return end <= kTgtStaticsBase + kTgtStaticsSize;
}

static_assert(entries_apart_and_inside(), "statics entries overlap or leave the statics region");

}  // namespace statics_layout_check
