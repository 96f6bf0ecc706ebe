// Target memory: the one 32-bit address space that programs, restart data, the
// self-description and the links name things by. Addresses are never host pointers.
//
//   below 0x00400000   nothing; 0 is null
//   0x00401000 ...     handler tokens, 16 x instruction-table row (decoded, never memory)
//   0x00403000 ...     load-hook and class-descriptor tokens (decoded, never memory)
//   0x00410000 ...     kernel statics (DSPMain, the dummy program word, system object data)
//   0x01000000         pool A, exactly its current size
//   0x02000000         pool B, exactly its current size
//
// Every access goes through the checked calls below: a range is admitted only when
// it lies wholly inside one memory region. Values are little-endian and may be
// unaligned. A refused load reads 0; a refused store changes nothing.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "target memory is little-endian like the host");

using TAddr = uint32_t;

constexpr TAddr kTgtHandlerTokenBase = 0x00401000;
constexpr TAddr kTgtHandlerTokenEnd = 0x00403000;
constexpr TAddr kTgtDescriptorTokenBase = 0x00403000;
constexpr TAddr kTgtDescriptorTokenEnd = 0x00410000;
constexpr uint32_t kTgtTokenStride = 16;

constexpr TAddr kTgtStaticsBase = 0x00410000;
constexpr uint32_t kTgtStaticsSize = 0x00040000;
constexpr TAddr kTgtPoolABase = 0x01000000;
constexpr TAddr kTgtPoolBBase = 0x02000000;
constexpr uint32_t kTgtPoolReservation = 0x01000000;  // the most a pool can grow to

enum class TgtRegion : uint8_t { none, statics, pool_a, pool_b };

// Host storage behind the memory regions; use the calls below, not these.
struct TgtRegionView {
    TAddr base;
    uint32_t size;
    uint8_t* host;
};
extern TgtRegionView tgt_regions[3];  // statics, pool A, pool B

// The regions lie in the first three 16 MiB blocks of the space, one each, so the
// top byte of an address selects the only region it can lie in.
static_assert(kTgtStaticsBase + kTgtStaticsSize <= kTgtPoolABase, "the statics lie in block 0");
static_assert(kTgtPoolABase == 1u << 24 && kTgtPoolBBase == 2u << 24, "pool A is block 1, pool B block 2");
static_assert(kTgtPoolReservation <= 1u << 24, "a pool stays inside its block");

// The host bytes of [addr, addr + len) when the range lies in one memory region,
// else nullptr. Valid until the region is resized.
inline uint8_t* tgt_span(TAddr addr, uint32_t len) {
    const uint32_t block = addr >> 24;
    // A branch per region (most accesses go to the pools) lets the view be read before
    // the address is known; an indexed read would wait for it.
    const TgtRegionView* r;
    if (block == 1) {
        r = &tgt_regions[1];
    } else if (block == 2) {
        r = &tgt_regions[2];
    } else if (block == 0) {
        r = &tgt_regions[0];
    } else {
        return nullptr;
    }
    const uint32_t off = addr - r->base;  // wraps below the base, far past any size
    if (uint64_t{off} + len > r->size) return nullptr;
    return r->host + off;
}

inline bool tgt_valid(TAddr addr, uint32_t len) { return tgt_span(addr, len) != nullptr; }

TgtRegion tgt_region_of(TAddr addr);

inline bool tgt_read(TAddr src, void* dst, uint32_t len) {
    const uint8_t* p = tgt_span(src, len);
    if (p == nullptr) return false;
    if (len != 0) std::memcpy(dst, p, len);
    return true;
}

inline bool tgt_write(TAddr dst, const void* src, uint32_t len) {
    uint8_t* p = tgt_span(dst, len);
    if (p == nullptr) return false;
    if (len != 0) std::memcpy(p, src, len);
    return true;
}

// Copies between two admitted ranges; they may overlap.
bool tgt_copy(TAddr dst, TAddr src, uint32_t len);
bool tgt_fill(TAddr dst, uint8_t value, uint32_t len);

template <typename T>
inline T tgt_load(TAddr addr) {
    T v{};
    if (!tgt_read(addr, &v, sizeof v)) return T{};
    return v;
}

template <typename T>
inline bool tgt_store(TAddr addr, T v) {
    return tgt_write(addr, &v, sizeof v);
}

inline uint8_t tgt_load8(TAddr a) { return tgt_load<uint8_t>(a); }
inline uint16_t tgt_load16(TAddr a) { return tgt_load<uint16_t>(a); }
inline uint32_t tgt_load32(TAddr a) { return tgt_load<uint32_t>(a); }
inline float tgt_loadf(TAddr a) { return tgt_load<float>(a); }
inline bool tgt_store8(TAddr a, uint8_t v) { return tgt_store(a, v); }
inline bool tgt_store16(TAddr a, uint16_t v) { return tgt_store(a, v); }
inline bool tgt_store32(TAddr a, uint32_t v) { return tgt_store(a, v); }
inline bool tgt_storef(TAddr a, float v) { return tgt_store(a, v); }

// Pools: a pool holds exactly its current size, zero-filled when it is (re)sized.
// Sizes above the reservation are refused and leave the pool as it was.
bool tgt_pool_resize(TgtRegion pool, uint32_t size);
uint32_t tgt_pool_size(TgtRegion pool);
TAddr tgt_pool_base(TgtRegion pool);

// Tokens: addresses that name a handler or a descriptor. Decoding answers false for
// anything but an exact token inside its range.
inline TAddr tgt_handler_token(uint32_t row) { return kTgtHandlerTokenBase + row * kTgtTokenStride; }
inline bool tgt_decode_handler_token(TAddr addr, uint32_t* row) {
    const uint32_t off = addr - kTgtHandlerTokenBase;
    if (off >= kTgtHandlerTokenEnd - kTgtHandlerTokenBase || off % kTgtTokenStride != 0) return false;
    *row = off / kTgtTokenStride;
    return true;
}
inline TAddr tgt_descriptor_token(uint32_t index) { return kTgtDescriptorTokenBase + index * kTgtTokenStride; }
inline bool tgt_decode_descriptor_token(TAddr addr, uint32_t* index) {
    const uint32_t off = addr - kTgtDescriptorTokenBase;
    if (off >= kTgtDescriptorTokenEnd - kTgtDescriptorTokenBase || off % kTgtTokenStride != 0) return false;
    *index = off / kTgtTokenStride;
    return true;
}
