// Arithmetic, shift and counter instructions, run through the chain runner.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/instruction_cases.h"

namespace {

constexpr int32_t kMinL = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxL = std::numeric_limits<int32_t>::max();

class ArithmeticTest : public InstructionCaseTest {};

TEST_P(ArithmeticTest, GivesTheDefinedResult) { run_case(GetParam()); }

const InstructionCase kArithmeticCases[] = {
    // Division truncates toward zero; the remainder has the dividend's sign.
    {"DIVW_7_by_minus_2", "DIVW a b r", {W("a", 7), W("b", -2)}, {W("r", -3)}},
    {"DIVW_minus_7_by_2", "DIVW a b r", {W("a", -7), W("b", 2)}, {W("r", -3)}},
    {"MODW_7_by_minus_2", "MODW a b r", {W("a", 7), W("b", -2)}, {W("r", 1)}},
    {"MODW_minus_7_by_2", "MODW a b r", {W("a", -7), W("b", 2)}, {W("r", -1)}},
    // Division by zero has fixed results.
    {"DIVW_5_by_0", "DIVW a b r", {W("a", 5), W("b", 0)}, {W("r", 32767)}},
    {"DIVW_minus_5_by_0", "DIVW a b r", {W("a", -5), W("b", 0)}, {W("r", -32767)}},
    {"DIVW_0_by_0", "DIVW a b r", {W("a", 0), W("b", 0)}, {W("r", 32767)}},
    {"MODW_by_0", "MODW a b r", {W("a", 5), W("b", 0)}, {W("r", 0)}},
    {"DIVL_5_by_0", "DIVL a b r", {L("a", 5), L("b", 0)}, {L("r", kMaxL)}},
    {"DIVL_minus_5_by_0", "DIVL a b r", {L("a", -5), L("b", 0)}, {L("r", -kMaxL)}},
    {"DIVL_0_by_0", "DIVL a b r", {L("a", 0), L("b", 0)}, {L("r", kMaxL)}},
    {"MODL_by_0", "MODL a b r", {L("a", -5), L("b", 0)}, {L("r", 0)}},
    // The one quotient that does not fit wraps.
    {"DIVW_min_by_minus_1", "DIVW a b r", {W("a", -32768), W("b", -1)}, {W("r", -32768)}},
    {"DIVL_min_by_minus_1", "DIVL a b r", {L("a", kMinL), L("b", -1)}, {L("r", kMinL)}},
    {"MODW_min_by_minus_1", "MODW a b r", {W("a", -32768), W("b", -1)}, {W("r", 0)}},
    {"MODL_min_by_minus_1", "MODL a b r", {L("a", kMinL), L("b", -1)}, {L("r", 0)}},
    {"DIVL_7_by_minus_2", "DIVL a b r", {L("a", 7), L("b", -2)}, {L("r", -3)}},
    {"MODL_minus_7_by_2", "MODL a b r", {L("a", -7), L("b", 2)}, {L("r", -1)}},
    // Overflow wraps at the type's width.
    {"NEGW_min_stays", "NEGW a r", {W("a", -32768)}, {W("r", -32768)}},
    {"NEGW_5", "NEGW a r", {W("a", 5)}, {W("r", -5)}},
    {"NEGL_min_stays", "NEGL a r", {L("a", kMinL)}, {L("r", kMinL)}},
    {"ADDW_wraps", "ADDW a b r", {W("a", 32767), W("b", 1)}, {W("r", -32768)}},
    {"SUBW_wraps", "SUBW a b r", {W("a", -32768), W("b", 1)}, {W("r", 32767)}},
    {"MULW_keeps_low_16_bits", "MULW a b r", {W("a", 300), W("b", 300)}, {W("r", 24464)}},
    {"MULW_min_by_minus_1", "MULW a b r", {W("a", -32768), W("b", -1)}, {W("r", -32768)}},
    {"ADDL_wraps", "ADDL a b r", {L("a", kMaxL), L("b", 1)}, {L("r", kMinL)}},
    {"SUBL_wraps", "SUBL a b r", {L("a", kMinL), L("b", 1)}, {L("r", kMaxL)}},
    {"MULL_keeps_low_32_bits", "MULL a b r", {L("a", 65536), L("b", 65536)}, {L("r", 0)}},
    {"MULL_max_by_2", "MULL a b r", {L("a", kMaxL), L("b", 2)}, {L("r", -2)}},
    // The result cell may be an input cell.
    {"ADDW_into_its_input", "ADDW a b a", {W("a", 40), W("b", 2)}, {W("a", 42)}},
    {"SUBL_from_itself", "SUBL a a a", {L("a", 123456)}, {L("a", 0)}},
    // Floats follow IEEE, except a divisor of zero.
    {"ADDF", "ADDF a b r", {F("a", 1.25f), F("b", 2.5f)}, {F("r", 3.75f)}},
    {"SUBF", "SUBF a b r", {F("a", 1.25f), F("b", 2.5f)}, {F("r", -1.25f)}},
    {"MULF", "MULF a b r", {F("a", 1.5f), F("b", -4.0f)}, {F("r", -6.0f)}},
    {"DIVF", "DIVF a b r", {F("a", 6.0f), F("b", 4.0f)}, {F("r", 1.5f)}},
    {"DIVF_1_by_0", "DIVF a b r", {F("a", 1.0f), F("b", 0.0f)}, {F("r", 3.4e38f)}},
    {"DIVF_minus_1_by_0", "DIVF a b r", {F("a", -1.0f), F("b", 0.0f)}, {F("r", -3.4e38f)}},
    {"DIVF_0_by_0", "DIVF a b r", {F("a", 0.0f), F("b", 0.0f)}, {F("r", 3.4e38f)}},
    {"DIVF_1_by_minus_0", "DIVF a b r", {F("a", 1.0f), F("b", -0.0f)}, {F("r", 3.4e38f)}},
    {"DIVF_minus_1_by_minus_0", "DIVF a b r", {F("a", -1.0f), F("b", -0.0f)}, {F("r", -3.4e38f)}},
    {"DIVF_minus_0_by_0", "DIVF a b r", {F("a", -0.0f), F("b", 0.0f)}, {F("r", 3.4e38f)}},
    {"DIVF_limit_is_the_float_nearest_3_4e38", "DIVF a b r", {F("a", 1.0f), F("b", 0.0f)}, {F("r", 3.39999995e38f)}},
    // Shifts: zeros enter, counts outside the width give 0.
    {"SHRW_minus_2_by_1", "SHRW x n r", {W("x", -2), W("n", 1)}, {W("r", 32767)}},
    {"SHRW_by_0_copies", "SHRW x n r", {W("x", -2), W("n", 0)}, {W("r", -2)}},
    {"SHRW_by_15", "SHRW x n r", {W("x", -2), W("n", 15)}, {W("r", 1)}},
    {"SHRW_by_16", "SHRW x n r", {W("x", -2), W("n", 16)}, {W("r", 0)}},
    {"SHRW_by_minus_1", "SHRW x n r", {W("x", -2), W("n", -1)}, {W("r", 0)}},
    {"SHLW_1_by_15", "SHLW x n r", {W("x", 1), W("n", 15)}, {W("r", -32768)}},
    {"SHLW_by_16", "SHLW x n r", {W("x", 1), W("n", 16)}, {W("r", 0)}},
    {"SHLW_by_minus_1", "SHLW x n r", {W("x", 1), W("n", -1)}, {W("r", 0)}},
    {"SHLW_by_0_copies", "SHLW x n r", {W("x", -1), W("n", 0)}, {W("r", -1)}},
    {"SHRL_min_by_31", "SHRL x n r", {L("x", kMinL), W("n", 31)}, {L("r", 1)}},
    {"SHRL_by_32", "SHRL x n r", {L("x", -1), W("n", 32)}, {L("r", 0)}},
    {"SHRL_by_0_copies", "SHRL x n r", {L("x", -1), W("n", 0)}, {L("r", -1)}},
    {"SHLL_1_by_31", "SHLL x n r", {L("x", 1), W("n", 31)}, {L("r", kMinL)}},
    {"SHLL_by_32", "SHLL x n r", {L("x", 1), W("n", 32)}, {L("r", 0)}},
    {"SHLL_by_minus_1", "SHLL x n r", {L("x", 1), W("n", -1)}, {L("r", 0)}},
    // Rotations take the count modulo the width.
    {"RORW_1_by_1", "RORW x n r", {W("x", 1), W("n", 1)}, {W("r", -32768)}},
    {"RORW_1_by_17", "RORW x n r", {W("x", 1), W("n", 17)}, {W("r", -32768)}},
    {"RORW_1_by_minus_1", "RORW x n r", {W("x", 1), W("n", -1)}, {W("r", 2)}},
    {"RORW_by_0_copies", "RORW x n r", {W("x", 0x1234), W("n", 0)}, {W("r", 0x1234)}},
    {"RORW_by_16_copies", "RORW x n r", {W("x", 0x1234), W("n", 16)}, {W("r", 0x1234)}},
    {"ROLW_min_by_1", "ROLW x n r", {W("x", -32768), W("n", 1)}, {W("r", 1)}},
    {"ROLW_by_minus_1", "ROLW x n r", {W("x", 1), W("n", -1)}, {W("r", -32768)}},
    {"ROLL_min_by_1", "ROLL x n r", {L("x", kMinL), W("n", 1)}, {L("r", 1)}},
    {"ROLL_by_33_is_by_1", "ROLL x n r", {L("x", 0x40000001), W("n", 33)}, {L("r", static_cast<int32_t>(0x80000002u))}},
    {"RORL_1_by_1", "RORL x n r", {L("x", 1), W("n", 1)}, {L("r", kMinL)}},
    {"RORL_1_by_minus_1", "RORL x n r", {L("x", 1), W("n", -1)}, {L("r", 2)}},
    {"RORL_by_32_copies", "RORL x n r", {L("x", 0x12345678), W("n", 32)}, {L("r", 0x12345678)}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArithmeticTest, ::testing::ValuesIn(kArithmeticCases), instruction_case_name);

// The integer instructions against a 64-bit reference over edge values and a
// pseudo-random spread.
std::vector<int64_t> sweep_values(int bits) {
    const int64_t min = -(int64_t{1} << (bits - 1));
    const int64_t max = (int64_t{1} << (bits - 1)) - 1;
    std::vector<int64_t> v = {min, min + 1, -256, -255, -3, -2, -1, 0, 1, 2, 3, 255, 256, max - 1, max};
    uint32_t x = 12345;
    for (int i = 0; i < 40; ++i) {
        x = x * 1103515245u + 12345u;
        const uint64_t span = static_cast<uint64_t>(max - min) + 1;
        v.push_back(min + static_cast<int64_t>(((uint64_t{x} << 16) ^ (x >> 3)) % span));
    }
    return v;
}

int64_t wrap(int64_t v, int bits) {
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    uint64_t u = static_cast<uint64_t>(v) & mask;
    if (u >> (bits - 1)) u |= ~mask;
    return static_cast<int64_t>(u);
}

int64_t reference(const std::string& op, int64_t a, int64_t b, int bits) {
    const int64_t max = (int64_t{1} << (bits - 1)) - 1;
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    const uint64_t u = static_cast<uint64_t>(a) & mask;
    if (op == "ADD") return wrap(a + b, bits);
    if (op == "SUB") return wrap(a - b, bits);
    if (op == "MUL") return wrap(static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)), bits);
    if (op == "DIV") return b == 0 ? (a < 0 ? -max : max) : wrap(a / b, bits);
    if (op == "MOD") return b == 0 ? 0 : wrap(a % b, bits);
    if (op == "SHR") return (b < 0 || b >= bits) ? 0 : wrap(static_cast<int64_t>(u >> b), bits);
    if (op == "SHL") return (b < 0 || b >= bits) ? 0 : wrap(static_cast<int64_t>((u << b) & mask), bits);
    const int64_t m = ((b % bits) + bits) % bits;
    if (op == "ROR") return wrap(static_cast<int64_t>(((u >> m) | (u << (bits - m))) & mask), bits);
    if (op == "ROL") return wrap(static_cast<int64_t>(((u << m) | (u >> (bits - m))) & mask), bits);
    ADD_FAILURE() << op;
    return 0;
}

struct SweepCase {
    const char* op;
    char type;  // W or L
    bool count;  // the second operand is a W shift count
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.op << c.type; }

class IntegerSweepTest : public InstructionTest<SweepCase> {
protected:
    void set_int(const char* name, char type, int64_t v) {
        if (type == 'W') set_value<int16_t>(name, static_cast<int16_t>(v));
        else set_value<int32_t>(name, static_cast<int32_t>(v));
    }
    int64_t result(char type) { return type == 'W' ? value<int16_t>("r") : value<int32_t>("r"); }
};

TEST_P(IntegerSweepTest, MatchesA64BitReference) {
    const SweepCase& c = GetParam();
    const int bits = c.type == 'W' ? 16 : 32;
    const std::string mnemonic = std::string(c.op) + c.type;
    load_chain(mnemonic + " a b r");
    ASSERT_FALSE(HasFatalFailure());
    std::vector<int64_t> seconds = sweep_values(c.count ? 16 : bits);
    if (c.count) {
        for (int n = -40; n <= 40; ++n) seconds.push_back(n);
    }
    for (int64_t a : sweep_values(bits)) {
        for (int64_t b : seconds) {
            set_int("a", c.type, a);
            if (c.count) set_value<int16_t>("b", static_cast<int16_t>(b));
            else set_int("b", c.type, b);
            run();
            ASSERT_EQ(result(c.type), reference(c.op, a, b, bits)) << mnemonic << " " << a << " " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, IntegerSweepTest,
                         ::testing::Values(SweepCase{"ADD", 'W', false}, SweepCase{"SUB", 'W', false},
                                           SweepCase{"MUL", 'W', false}, SweepCase{"DIV", 'W', false},
                                           SweepCase{"MOD", 'W', false}, SweepCase{"SHR", 'W', true},
                                           SweepCase{"SHL", 'W', true}, SweepCase{"ROR", 'W', true},
                                           SweepCase{"ROL", 'W', true}, SweepCase{"ADD", 'L', false},
                                           SweepCase{"SUB", 'L', false}, SweepCase{"MUL", 'L', false},
                                           SweepCase{"DIV", 'L', false}, SweepCase{"MOD", 'L', false},
                                           SweepCase{"SHR", 'L', true}, SweepCase{"SHL", 'L', true},
                                           SweepCase{"ROR", 'L', true}, SweepCase{"ROL", 'L', true}),
                         [](const auto& info) { return std::string(info.param.op) + info.param.type; });

class NegationSweepTest : public IntegerSweepTest {};

TEST_P(NegationSweepTest, MatchesA64BitReference) {
    const char type = GetParam().type;
    const int bits = type == 'W' ? 16 : 32;
    load_chain(std::string("NEG") + type + " a r");
    ASSERT_FALSE(HasFatalFailure());
    for (int64_t a : sweep_values(bits)) {
        set_int("a", type, a);
        run();
        ASSERT_EQ(result(type), wrap(-a, bits)) << type << " " << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, NegationSweepTest, ::testing::Values(SweepCase{"NEG", 'W', false}, SweepCase{"NEG", 'L', false}),
                         [](const auto& info) { return std::string(info.param.op) + info.param.type; });

// VRZ keeps its state in its own cells; a step is one run with the inputs given.
struct CounterStep {
    uint8_t up;
    uint8_t down;
    uint8_t reset;
    int16_t counter;  // expected after the run
    uint8_t zero;     // expected zero output after the run
};

struct CounterCase {
    const char* title;
    int16_t start;
    uint8_t zero_start;
    std::vector<CounterStep> steps;
};

void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.title; }

class CounterTest : public InstructionTest<CounterCase> {};

TEST_P(CounterTest, CountsEdgesOfUpAndDown) {
    const CounterCase& c = GetParam();
    load_chain("VRZ up down reset zero counter memory");
    ASSERT_FALSE(HasFatalFailure());
    set_value<int16_t>("counter", c.start);
    set_value<uint8_t>("zero", c.zero_start);
    int step = 0;
    for (const CounterStep& s : c.steps) {
        set_value<uint8_t>("up", s.up);
        set_value<uint8_t>("down", s.down);
        set_value<uint8_t>("reset", s.reset);
        run();
        EXPECT_EQ(value<int16_t>("counter"), s.counter) << "step " << step;
        EXPECT_EQ(value<uint8_t>("zero"), s.zero) << "step " << step;
        const uint16_t memory = value<uint16_t>("memory");
        EXPECT_EQ(memory & 0xFF, s.down) << "step " << step;
        EXPECT_EQ(memory >> 8, s.up) << "step " << step;
        ++step;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, CounterTest,
    ::testing::Values(
        CounterCase{"UpHeldCountsOnce", 0, 0, {{0xFF, 0, 0, 1, 0}, {0xFF, 0, 0, 1, 0}, {0xFF, 0, 0, 1, 0}}},
        CounterCase{"UpAndDownTogetherCancel", 0, 0, {{0xFF, 0xFF, 0, 0, 0xFF}}},
        CounterCase{"UpAndDownTogetherLeaveTheCount", 5, 0, {{1, 1, 0, 5, 0}}},
        CounterCase{"ChangeBetweenTrueValuesCounts", 0, 0, {{1, 0, 0, 1, 0}, {0xFF, 0, 0, 2, 0}}},
        CounterCase{"DownBelowZero", 0, 0xFF, {{0, 1, 0, -1, 0}, {0, 0, 0, -1, 0}, {0, 1, 0, -2, 0}}},
        CounterCase{"BackToZeroSetsTheZeroOutput", 1, 0, {{0, 1, 0, 0, 0xFF}}},
        CounterCase{"ResetLeavesTheZeroOutput", 7, 0, {{0, 0, 0xFF, 0, 0}, {0, 0, 0, 0, 0xFF}}},
        CounterCase{"ResetIgnoresEdgesButRemembersThem", 3, 0, {{0xFF, 0, 1, 0, 0}, {0xFF, 0, 0, 0, 0xFF}}},
        CounterCase{"WrapsAt16Bits", 32767, 0, {{1, 0, 0, -32768, 0}}}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
