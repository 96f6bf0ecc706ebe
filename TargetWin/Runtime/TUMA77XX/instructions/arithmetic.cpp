#include "TargetWin/Runtime/TUMA77XX/instructions/arithmetic.h"

#include <limits>
#include <type_traits>

#include "TargetWin/Runtime/TUMA77XX/instructions/value_cells.h"

namespace {

// Integer arithmetic runs on uint32_t, whose operations wrap and never promote to a
// signed type; the result keeps the low bits of the type's width.
template <typename S>
inline uint32_t wide(S v) {
    return static_cast<uint32_t>(static_cast<int32_t>(v));
}

template <typename S>
inline S narrow(uint32_t v) {
    return static_cast<S>(static_cast<std::make_unsigned_t<S>>(v));
}

template <typename S>
constexpr int32_t kBits = 8 * sizeof(S);

template <typename S>
S int_neg(S a) {
    return narrow<S>(0u - wide(a));
}

template <typename S>
S int_add(S a, S b) {
    return narrow<S>(wide(a) + wide(b));
}

template <typename S>
S int_sub(S a, S b) {
    return narrow<S>(wide(a) - wide(b));
}

template <typename S>
S int_mul(S a, S b) {
    return narrow<S>(wide(a) * wide(b));
}

template <typename S>
S int_div(S a, S b) {
    constexpr S kMax = std::numeric_limits<S>::max();
    if (b == 0) return a < 0 ? static_cast<S>(-kMax) : kMax;
    if (b == -1) return int_neg(a);  // MIN / -1 wraps to MIN
    return static_cast<S>(a / b);
}

template <typename S>
S int_mod(S a, S b) {
    if (b == 0 || b == -1) return 0;
    return static_cast<S>(a % b);
}

template <typename S>
S shift_right(S x, int16_t n) {
    if (n < 0 || n >= kBits<S>) return 0;
    const uint32_t u = static_cast<std::make_unsigned_t<S>>(x);
    return narrow<S>(u >> n);
}

template <typename S>
S shift_left(S x, int16_t n) {
    if (n < 0 || n >= kBits<S>) return 0;
    const uint32_t u = static_cast<std::make_unsigned_t<S>>(x);
    return narrow<S>(u << n);
}

template <typename S>
int32_t rotation(int16_t n) {
    const int32_t m = n % kBits<S>;
    return m < 0 ? m + kBits<S> : m;
}

template <typename S>
S rotate_right(S x, int16_t n) {
    const int32_t m = rotation<S>(n);
    if (m == 0) return x;
    const uint32_t u = static_cast<std::make_unsigned_t<S>>(x);
    return narrow<S>((u >> m) | (u << (kBits<S> - m)));
}

template <typename S>
S rotate_left(S x, int16_t n) {
    const int32_t m = rotation<S>(n);
    if (m == 0) return x;
    const uint32_t u = static_cast<std::make_unsigned_t<S>>(x);
    return narrow<S>((u << m) | (u >> (kBits<S> - m)));
}

float float_add(float a, float b) { return a + b; }
float float_sub(float a, float b) { return a - b; }
float float_mul(float a, float b) { return a * b; }

float float_div(float a, float b) {
    constexpr float kLimit = 3.4e38f;
    if (b == 0.0f) return a >= 0.0f ? kLimit : -kLimit;
    return a / b;
}

template <class C, typename C::Value (*op)(typename C::Value)>
void unary(TAddr record) {
    const typename C::Value a = C::load(mvl_operand(record, 0));
    C::store(mvl_operand(record, 1), op(a));
}

template <class C, typename C::Value (*op)(typename C::Value, typename C::Value)>
void binary(TAddr record) {
    const typename C::Value a = C::load(mvl_operand(record, 0));
    const typename C::Value b = C::load(mvl_operand(record, 1));
    C::store(mvl_operand(record, 2), op(a, b));
}

// Shifts and rotations take their count from a W cell for both widths.
template <class C, typename C::Value (*op)(typename C::Value, int16_t)>
void shift(TAddr record) {
    const typename C::Value x = C::load(mvl_operand(record, 0));
    const int16_t n = MvlCellW::load(mvl_operand(record, 1));
    C::store(mvl_operand(record, 2), op(x, n));
}

}  // namespace

void mvl_op_NEGW(TAddr r) { unary<MvlCellW, int_neg<int16_t>>(r); }
void mvl_op_ADDW(TAddr r) { binary<MvlCellW, int_add<int16_t>>(r); }
void mvl_op_SUBW(TAddr r) { binary<MvlCellW, int_sub<int16_t>>(r); }
void mvl_op_MULW(TAddr r) { binary<MvlCellW, int_mul<int16_t>>(r); }
void mvl_op_DIVW(TAddr r) { binary<MvlCellW, int_div<int16_t>>(r); }
void mvl_op_MODW(TAddr r) { binary<MvlCellW, int_mod<int16_t>>(r); }
void mvl_op_SHRW(TAddr r) { shift<MvlCellW, shift_right<int16_t>>(r); }
void mvl_op_SHLW(TAddr r) { shift<MvlCellW, shift_left<int16_t>>(r); }
void mvl_op_RORW(TAddr r) { shift<MvlCellW, rotate_right<int16_t>>(r); }
void mvl_op_ROLW(TAddr r) { shift<MvlCellW, rotate_left<int16_t>>(r); }

void mvl_op_NEGL(TAddr r) { unary<MvlCellL, int_neg<int32_t>>(r); }
void mvl_op_ADDL(TAddr r) { binary<MvlCellL, int_add<int32_t>>(r); }
void mvl_op_SUBL(TAddr r) { binary<MvlCellL, int_sub<int32_t>>(r); }
void mvl_op_MULL(TAddr r) { binary<MvlCellL, int_mul<int32_t>>(r); }
void mvl_op_DIVL(TAddr r) { binary<MvlCellL, int_div<int32_t>>(r); }
void mvl_op_MODL(TAddr r) { binary<MvlCellL, int_mod<int32_t>>(r); }
void mvl_op_SHRL(TAddr r) { shift<MvlCellL, shift_right<int32_t>>(r); }
void mvl_op_SHLL(TAddr r) { shift<MvlCellL, shift_left<int32_t>>(r); }
void mvl_op_RORL(TAddr r) { shift<MvlCellL, rotate_right<int32_t>>(r); }
void mvl_op_ROLL(TAddr r) { shift<MvlCellL, rotate_left<int32_t>>(r); }

void mvl_op_ADDF(TAddr r) { binary<MvlCellF, float_add>(r); }
void mvl_op_SUBF(TAddr r) { binary<MvlCellF, float_sub>(r); }
void mvl_op_MULF(TAddr r) { binary<MvlCellF, float_mul>(r); }
void mvl_op_DIVF(TAddr r) { binary<MvlCellF, float_div>(r); }

void mvl_op_VRZ(TAddr record) {
    const uint8_t up = tgt_load8(mvl_operand(record, 1));
    const uint8_t down = tgt_load8(mvl_operand(record, 2));
    const bool reset = tgt_load8(mvl_operand(record, 3)) != 0;
    const TAddr zero_out = mvl_operand(record, 4);
    const TAddr counter_cell = mvl_operand(record, 5);
    const TAddr memory = mvl_operand(record, 6);
    int16_t counter = MvlCellW::load(counter_cell);
    const uint8_t last_down = tgt_load8(memory);
    const uint8_t last_up = tgt_load8(memory + 1);

    if (reset) {
        MvlCellW::store(counter_cell, 0);
    } else {
        if (up != 0 && up != last_up) counter = int_add<int16_t>(counter, 1);
        if (down != 0 && down != last_down) counter = int_sub<int16_t>(counter, 1);
        MvlCellW::store(counter_cell, counter);
        tgt_store8(zero_out, mvl_bool(counter == 0));
    }
    const uint8_t edges[2] = {down, up};
    tgt_write(memory, edges, sizeof edges);
}
