// Table-driven tests of single instructions: a case names an instruction line in
// the assembler's text, the cells to set before the run and the cells expected
// after it. The line is assembled into a chain BEG, the line, END and run once
// through the chain runner.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

enum class CellKind : uint8_t {
    bytes,  // raw bytes, compared exactly
    f,      // floats, compared bit for bit, printed as floats
    f_nan,  // one float expected to be NaN
    texts,  // 18-byte text slots, compared up to and including the NUL
};

struct CellValue {
    std::string name;
    CellKind kind;
    std::vector<uint8_t> bytes;       // bytes and f: the cell's content
    std::vector<std::string> texts;   // texts: one per 18-byte slot
};

template <typename V>
inline void append_le(std::vector<uint8_t>& out, V v) {
    uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.insert(out.end(), b, b + sizeof v);
}

inline CellValue Bs(const std::string& name, std::initializer_list<uint8_t> v) { return {name, CellKind::bytes, v, {}}; }
inline CellValue B(const std::string& name, uint8_t v) { return Bs(name, {v}); }
// Eight booleans.
inline CellValue Y(const std::string& name, std::initializer_list<uint8_t> v) { return Bs(name, v); }

inline CellValue Ws(const std::string& name, std::initializer_list<int16_t> v) {
    CellValue c{name, CellKind::bytes, {}, {}};
    for (int16_t x : v) append_le(c.bytes, x);
    return c;
}
inline CellValue W(const std::string& name, int16_t v) { return Ws(name, {v}); }

inline CellValue Ls(const std::string& name, std::initializer_list<int32_t> v) {
    CellValue c{name, CellKind::bytes, {}, {}};
    for (int32_t x : v) append_le(c.bytes, x);
    return c;
}
inline CellValue L(const std::string& name, int32_t v) { return Ls(name, {v}); }

inline CellValue Fs(const std::string& name, std::initializer_list<float> v) {
    CellValue c{name, CellKind::f, {}, {}};
    for (float x : v) append_le(c.bytes, x);
    return c;
}
inline CellValue F(const std::string& name, float v) { return Fs(name, {v}); }
inline CellValue FNaN(const std::string& name) { return {name, CellKind::f_nan, {}, {}}; }

inline CellValue Ts(const std::string& name, std::initializer_list<std::string> v) { return {name, CellKind::texts, {}, v}; }
inline CellValue T(const std::string& name, const std::string& v) { return Ts(name, {v}); }

struct InstructionCase {
    const char* title;     // the test's name: letters, digits and underscores
    const char* line;      // one instruction in the assembler's text
    std::vector<CellValue> given;
    std::vector<CellValue> expected;
};

inline void PrintTo(const InstructionCase& c, std::ostream* os) { *os << c.line; }

// One assembled chain and its cells, in the pools of target memory.
class InstructionBench {
public:
    // Assembles BEG, the lines, END; fails the test when the text does not assemble.
    explicit InstructionBench(const std::string& lines);
    ~InstructionBench();
    InstructionBench(const InstructionBench&) = delete;
    InstructionBench& operator=(const InstructionBench&) = delete;

    bool ok() const { return ok_; }
    // The address of a named cell (0 when the program has none of that name).
    TAddr cell(const std::string& name) const;
    // One pass of the chain through the chain runner.
    void run();

    void set(const CellValue& v) const;
    void set(const std::vector<CellValue>& values) const {
        for (const CellValue& v : values) set(v);
    }
    // Checks each expected cell, reporting the case's line on a mismatch.
    void expect(const std::vector<CellValue>& values) const;

    template <typename V>
    V load(const std::string& name) const {
        V v{};
        EXPECT_TRUE(tgt_read(cell(name), &v, sizeof v)) << name;
        return v;
    }
    template <typename V>
    void store(const std::string& name, V v) const {
        EXPECT_TRUE(tgt_write(cell(name), &v, sizeof v)) << name;
    }

private:
    bool ok_ = false;
    TAddr first_ = 0;
    std::string lines_;
};

// Runs one case: assemble, set, run once, compare.
inline void run_instruction_case(const InstructionCase& c) {
    InstructionBench bench(c.line);
    ASSERT_TRUE(bench.ok()) << c.line;
    bench.set(c.given);
    bench.run();
    bench.expect(c.expected);
}

// A gtest name from a case's title.
inline std::string instruction_case_name(const ::testing::TestParamInfo<InstructionCase>& info) { return info.param.title; }
