#include "TargetWin/Runtime/TUMA77XX/instructions/bit_logic.h"

#include <bit>
#include <cstring>

#include "TargetWin/Runtime/TUMA77XX/instructions/instruction_table.h"
#include "TargetWin/Runtime/TUMA77XX/instructions/value_cells.h"

namespace {

inline bool is_true(TAddr cell) { return tgt_load8(cell) != 0; }

// AND and OR differ only in the start value and in the value an input forces.
template <bool is_and>
void gate(TAddr record) {
    const MvlOperands<2> head = mvl_operands<2>(record);
    const uint16_t count_word = static_cast<uint16_t>(head.w[0]);
    const uint16_t mask = static_cast<uint16_t>(head.w[1]);
    const uint32_t n = count_word & 0x7FFFu;
    // The n input references and the output reference, read in one piece when they can be.
    const TAddr refs = mvl_operand_address(record, 2);
    const uint8_t* span = tgt_span(refs, 4 * (n + 1));
    auto ref = [&](uint32_t i) {
        uint32_t v = 0;
        if (span != nullptr) {
            std::memcpy(&v, span + 4 * i, 4);
        } else {
            v = tgt_load32(refs + 4 * i);
        }
        return v;
    };
    bool result = is_and;
    for (uint32_t i = 0; i < n && result == is_and; ++i) {
        bool input = is_true(ref(i));
        if (i < 16 && (mask & (1u << i)) != 0) input = !input;
        if (input != is_and) result = !is_and;
    }
    if ((count_word & 0x8000u) != 0) result = !result;
    tgt_store8(ref(n), mvl_bool(result));
}

inline uint32_t modulo8(int16_t n) { return static_cast<uint32_t>(((n % 8) + 8) % 8); }

// Shifts and rotations: input (8 x B), count (W), output (8 x B). The eight elements
// are taken as one little-endian 64-bit value, element 0 its low byte, so moving
// the elements by n is moving the value by 8 x n bits. The input is read whole
// first, so the output may be the input.
template <typename Move>
void move8(TAddr record, Move move) {
    const MvlOperands<3> op = mvl_operands<3>(record);
    uint64_t in = 0;
    tgt_read(op.w[0], &in, sizeof in);
    const int16_t n = static_cast<int16_t>(tgt_load16(op.w[1]));
    const uint64_t out = move(in, n);
    tgt_write(op.w[2], &out, sizeof out);
}

// Edge detectors: input, output, memory; the output is true when the input changed
// from the memory and now is (rising) or is not (falling) true.
void edge(TAddr record, bool rising) {
    const MvlOperands<3> op = mvl_operands<3>(record);
    const uint8_t in = tgt_load8(op.w[0]);
    const uint8_t last = tgt_load8(op.w[2]);
    tgt_store8(op.w[1], mvl_bool(in != last && (in != 0) == rising));
    tgt_store8(op.w[2], in);
}

}  // namespace

uint8_t mvl_pack_y(TAddr cell) {
    const MvlY b = MvlCellY::load(cell);
    uint8_t packed = 0;
    for (uint32_t i = 0; i < 8; ++i) {
        if (b.e[i] != 0) packed = static_cast<uint8_t>(packed | (1u << i));
    }
    return packed;
}

void mvl_op_Init(TAddr record) {
    const MvlOperands<2> op = mvl_operands<2>(record);
    if (tgt_load8(op.w[0]) != 0) return;
    tgt_store8(op.w[0], kMvlTrue);
    tgt_store8(op.w[1], kMvlTrue);
}

void mvl_op_AND(TAddr record) { gate<true>(record); }

void mvl_op_OR(TAddr record) { gate<false>(record); }

void mvl_op_Not(TAddr record) {
    const MvlOperands<2> op = mvl_operands<2>(record);
    tgt_store8(op.w[1], mvl_bool(!is_true(op.w[0])));
}

void mvl_op_FFR(TAddr record) {
    const MvlOperands<3> op = mvl_operands<3>(record);
    if (is_true(op.w[1])) {
        tgt_store8(op.w[2], 0);
    } else if (is_true(op.w[0])) {
        tgt_store8(op.w[2], kMvlTrue);
    }
}

void mvl_op_FFS(TAddr record) {
    const MvlOperands<3> op = mvl_operands<3>(record);
    if (is_true(op.w[0])) {
        tgt_store8(op.w[2], kMvlTrue);
    } else if (is_true(op.w[1])) {
        tgt_store8(op.w[2], 0);
    }
}

void mvl_op_FD01(TAddr record) { edge(record, true); }

void mvl_op_FD10(TAddr record) { edge(record, false); }

void mvl_op_SHR(TAddr record) {
    move8(record, [](uint64_t in, int16_t n) -> uint64_t { return n < 0 || n > 7 ? 0 : in >> (8 * n); });
}

void mvl_op_SHL(TAddr record) {
    move8(record, [](uint64_t in, int16_t n) -> uint64_t { return n < 0 || n > 7 ? 0 : in << (8 * n); });
}

void mvl_op_ROR(TAddr record) {
    move8(record, [](uint64_t in, int16_t n) { return std::rotr(in, static_cast<int>(8 * modulo8(n))); });
}

void mvl_op_ROL(TAddr record) {
    move8(record, [](uint64_t in, int16_t n) { return std::rotl(in, static_cast<int>(8 * modulo8(n))); });
}
