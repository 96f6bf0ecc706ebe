#include "TargetWin/Runtime/TUMA77XX/instructions/bit_logic.h"

#include "TargetWin/Runtime/TUMA77XX/instructions/instruction_table.h"

namespace {

inline bool is_true(TAddr cell) { return tgt_load8(cell) != 0; }

inline uint8_t as_bool(bool v) { return v ? kMvlTrue : 0; }

// AND and OR differ only in the start value and in the value an input forces.
void gate(TAddr record, bool is_and) {
    const uint16_t count_word = static_cast<uint16_t>(mvl_operand(record, 0));
    const uint16_t mask = static_cast<uint16_t>(mvl_operand(record, 1));
    const uint32_t n = count_word & 0x7FFFu;
    bool result = is_and;
    for (uint32_t i = 0; i < n && result == is_and; ++i) {
        bool input = is_true(mvl_operand(record, 2 + i));
        if (i < 16 && (mask & (1u << i)) != 0) input = !input;
        if (input != is_and) result = !is_and;
    }
    if ((count_word & 0x8000u) != 0) result = !result;
    tgt_store8(mvl_operand(record, 2 + n), as_bool(result));
}

struct Bits8 {
    uint8_t v[8];
};

// Eight booleans read whole, so that the output may be the input.
Bits8 load_bits8(TAddr cell) {
    Bits8 b{};
    tgt_read(cell, b.v, sizeof b.v);
    return b;
}

inline int16_t shift_count(TAddr record) { return static_cast<int16_t>(tgt_load16(mvl_operand(record, 1))); }

inline uint32_t modulo8(int16_t n) { return static_cast<uint32_t>(((n % 8) + 8) % 8); }

}  // namespace

uint8_t mvl_pack_y(TAddr cell) {
    const Bits8 b = load_bits8(cell);
    uint8_t packed = 0;
    for (uint32_t i = 0; i < 8; ++i) {
        if (b.v[i] != 0) packed = static_cast<uint8_t>(packed | (1u << i));
    }
    return packed;
}

void mvl_op_Init(TAddr record) {
    const TAddr flag = mvl_operand(record, 0);
    if (tgt_load8(flag) != 0) return;
    tgt_store8(flag, kMvlTrue);
    tgt_store8(mvl_operand(record, 1), kMvlTrue);
}

void mvl_op_AND(TAddr record) { gate(record, true); }

void mvl_op_OR(TAddr record) { gate(record, false); }

void mvl_op_Not(TAddr record) { tgt_store8(mvl_operand(record, 1), as_bool(!is_true(mvl_operand(record, 0)))); }

void mvl_op_FFR(TAddr record) {
    const TAddr q = mvl_operand(record, 2);
    if (is_true(mvl_operand(record, 1))) {
        tgt_store8(q, 0);
    } else if (is_true(mvl_operand(record, 0))) {
        tgt_store8(q, kMvlTrue);
    }
}

void mvl_op_FFS(TAddr record) {
    const TAddr q = mvl_operand(record, 2);
    if (is_true(mvl_operand(record, 0))) {
        tgt_store8(q, kMvlTrue);
    } else if (is_true(mvl_operand(record, 1))) {
        tgt_store8(q, 0);
    }
}

void mvl_op_FD01(TAddr record) {
    const uint8_t in = tgt_load8(mvl_operand(record, 0));
    const TAddr memory = mvl_operand(record, 2);
    const uint8_t last = tgt_load8(memory);
    tgt_store8(mvl_operand(record, 1), as_bool(in != last && in != 0));
    tgt_store8(memory, in);
}

void mvl_op_FD10(TAddr record) {
    const uint8_t in = tgt_load8(mvl_operand(record, 0));
    const TAddr memory = mvl_operand(record, 2);
    const uint8_t last = tgt_load8(memory);
    tgt_store8(mvl_operand(record, 1), as_bool(in != last && in == 0));
    tgt_store8(memory, in);
}

void mvl_op_SHR(TAddr record) {
    const Bits8 in = load_bits8(mvl_operand(record, 0));
    const int16_t n = shift_count(record);
    Bits8 out{};
    if (n >= 0 && n <= 7) {
        for (int i = 0; i + n < 8; ++i) out.v[i] = in.v[i + n];
    }
    tgt_write(mvl_operand(record, 2), out.v, sizeof out.v);
}

void mvl_op_SHL(TAddr record) {
    const Bits8 in = load_bits8(mvl_operand(record, 0));
    const int16_t n = shift_count(record);
    Bits8 out{};
    if (n >= 0 && n <= 7) {
        for (int i = 0; i + n < 8; ++i) out.v[i + n] = in.v[i];
    }
    tgt_write(mvl_operand(record, 2), out.v, sizeof out.v);
}

void mvl_op_ROR(TAddr record) {
    const Bits8 in = load_bits8(mvl_operand(record, 0));
    const uint32_t n = modulo8(shift_count(record));
    Bits8 out{};
    for (uint32_t i = 0; i < 8; ++i) out.v[i] = in.v[(i + n) % 8];
    tgt_write(mvl_operand(record, 2), out.v, sizeof out.v);
}

void mvl_op_ROL(TAddr record) {
    const Bits8 in = load_bits8(mvl_operand(record, 0));
    const uint32_t n = modulo8(shift_count(record));
    Bits8 out{};
    for (uint32_t i = 0; i < 8; ++i) out.v[(i + n) % 8] = in.v[i];
    tgt_write(mvl_operand(record, 2), out.v, sizeof out.v);
}
