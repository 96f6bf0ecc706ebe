#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

#include <cstring>

namespace {
// The reservations are never released; untouched pages cost nothing.
alignas(16) uint8_t statics_storage[kTgtStaticsSize];
alignas(16) uint8_t pool_a_storage[kTgtPoolReservation];
alignas(16) uint8_t pool_b_storage[kTgtPoolReservation];

TgtRegionView* pool_view(TgtRegion pool) {
    switch (pool) {
        case TgtRegion::pool_a: return &tgt_regions[1];
        case TgtRegion::pool_b: return &tgt_regions[2];
        default: return nullptr;
    }
}
}  // namespace

TgtRegionView tgt_regions[3] = {
    {kTgtStaticsBase, kTgtStaticsSize, statics_storage},
    {kTgtPoolABase, 0, pool_a_storage},
    {kTgtPoolBBase, 0, pool_b_storage},
};

TgtRegion tgt_region_of(TAddr addr) {
    static constexpr TgtRegion kinds[3] = {TgtRegion::statics, TgtRegion::pool_a, TgtRegion::pool_b};
    for (int i = 0; i < 3; ++i) {
        if (addr - tgt_regions[i].base < tgt_regions[i].size) return kinds[i];
    }
    return TgtRegion::none;
}

bool tgt_copy(TAddr dst, TAddr src, uint32_t len) {
    uint8_t* d = tgt_span(dst, len);
    const uint8_t* s = tgt_span(src, len);
    if (d == nullptr || s == nullptr) return false;
    if (len != 0) std::memmove(d, s, len);
    return true;
}

bool tgt_fill(TAddr dst, uint8_t value, uint32_t len) {
    uint8_t* d = tgt_span(dst, len);
    if (d == nullptr) return false;
    if (len != 0) std::memset(d, value, len);
    return true;
}

bool tgt_pool_resize(TgtRegion pool, uint32_t size) {
    TgtRegionView* v = pool_view(pool);
    if (v == nullptr || size > kTgtPoolReservation) return false;
    // Zero what the pool held before and what it holds now.
    const uint32_t dirty = v->size > size ? v->size : size;
    std::memset(v->host, 0, dirty);
    v->size = size;
    return true;
}

uint32_t tgt_pool_size(TgtRegion pool) {
    const TgtRegionView* v = pool_view(pool);
    return v ? v->size : 0;
}

TAddr tgt_pool_base(TgtRegion pool) {
    const TgtRegionView* v = pool_view(pool);
    return v ? v->base : 0;
}
