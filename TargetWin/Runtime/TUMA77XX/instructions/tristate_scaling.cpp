#include "TargetWin/Runtime/TUMA77XX/instructions/tristate_scaling.h"

#include <cmath>
#include <limits>

#include "TargetWin/Runtime/TUMA77XX/instructions/value_cells.h"

namespace {

// n / d with the IEEE result for d = 0 (signed infinity, NaN for 0 / 0 and NaN / 0),
// written out because a division by zero is undefined in C++.
float ieee_quotient(float n, float d) {
    if (d != 0.0f) return n / d;
    if (n == 0.0f || std::isnan(n)) return std::numeric_limits<float>::quiet_NaN();
    const bool negative = std::signbit(n) != std::signbit(d);
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
}

template <uint8_t (*op)(uint8_t, uint8_t)>
void tristate_binary(TAddr record) {
    const uint8_t a = tgt_load8(mvl_operand(record, 0));
    const uint8_t b = tgt_load8(mvl_operand(record, 1));
    tgt_store8(mvl_operand(record, 2), op(a, b));
}

template <uint8_t (*op)(uint8_t)>
void tristate_unary(TAddr record) {
    const uint8_t a = tgt_load8(mvl_operand(record, 0));
    tgt_store8(mvl_operand(record, 1), op(a));
}

uint8_t orla_and(uint8_t a, uint8_t b) {
    if (a == kMvlNotConnected || b == kMvlNotConnected) return kMvlNotConnected;
    return a & b;
}

uint8_t orla_or(uint8_t a, uint8_t b) {
    if (a == kMvlNotConnected || b == kMvlNotConnected) return kMvlNotConnected;
    return a | b;
}

uint8_t orla_and_neutral(uint8_t a, uint8_t b) {
    if (a == kMvlNotConnected && b == kMvlNotConnected) return 0;
    if (a == kMvlNotConnected) return b;
    if (b == kMvlNotConnected) return a;
    return a & b;
}

uint8_t orla_not(uint8_t a) {
    if (a == kMvlNotConnected) return kMvlNotConnected;
    return a == 0 ? 1 : 0;
}

uint8_t led_clear(uint8_t a) { return a == kMvlNotConnected ? 0 : a; }

}  // namespace

void mvl_op_ORLAAND(TAddr r) { tristate_binary<orla_and>(r); }
void mvl_op_ORLAOR(TAddr r) { tristate_binary<orla_or>(r); }
void mvl_op_ORLAANDSP(TAddr r) { tristate_binary<orla_and_neutral>(r); }
void mvl_op_ORLANOT(TAddr r) { tristate_unary<orla_not>(r); }
void mvl_op_LEDCLEAR(TAddr r) { tristate_unary<led_clear>(r); }

void mvl_op_CLEAR(TAddr record) { tgt_store8(mvl_operand(record, 1), kMvlForcedOff); }

void mvl_op_COMPARE(TAddr record) {
    const float a = MvlCellF::load(mvl_operand(record, 0));
    const float b = MvlCellF::load(mvl_operand(record, 1));
    uint8_t r = mvl_bool(a > b);
    if (a == kMvlNoValue || b == kMvlNoValue) r = kMvlNotConnected;
    tgt_store8(mvl_operand(record, 2), r);
}

void mvl_op_NORMALISE(TAddr record) {
    const float x = MvlCellF::load(mvl_operand(record, 0));
    const float low = MvlCellF::load(mvl_operand(record, 1));
    const float high = MvlCellF::load(mvl_operand(record, 2));
    float r = kMvlNoValue;
    if (x != kMvlNoValue) r = ieee_quotient((x - low) * 100.0f, high - low);
    MvlCellF::store(mvl_operand(record, 3), r);
}

void mvl_op_SCALE(TAddr record) {
    const float x = MvlCellF::load(mvl_operand(record, 0));
    const float in_high = MvlCellF::load(mvl_operand(record, 1));
    const float in_low = MvlCellF::load(mvl_operand(record, 2));
    const float out_high = MvlCellF::load(mvl_operand(record, 3));
    const float out_low = MvlCellF::load(mvl_operand(record, 4));
    float r = kMvlNoValue;
    if (x != kMvlNoValue) {
        float v = x;
        if (x >= in_high) v = in_high;
        if (x <= in_low) v = in_low;
        r = (v - in_low) * ieee_quotient(out_high - out_low, in_high - in_low) + out_low;
        if (!(out_high > r)) r = out_high;
        if (out_low >= r) r = out_low;
    }
    MvlCellF::store(mvl_operand(record, 5), r);
}

void mvl_op_ORLARSP(TAddr record) {
    const float x = MvlCellF::load(mvl_operand(record, 0));
    const float ref = MvlCellF::load(mvl_operand(record, 1));
    MvlCellF::store(mvl_operand(record, 2), ref == kMvlNoValue ? kMvlNoValue : x);
}
