/*
 * Runs gates, flip-flops, edge detectors, Init, shifts and rotations as small assembled programs
 * and checks the cells they leave behind. A typical test builds one instruction as text, loads it,
 * sets the input cells by name, runs a pass and compares the output cell. Loading comes before
 * setting because the cells are named by the program text. State that lasts from one pass to the
 * next lives in cells as well, so tests of such instructions run several passes or preset the
 * cell. The last test calls the vector packing function directly, without a pass.
 */
#include "TargetWin/Runtime/TUMA77XX/instructions/bit_logic.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/program_fixture.h"

namespace {

// One instruction between BEG and END of level 15.
std::string one_record(const std::string& instruction) {
    // The closing newline lets a caller append further lines, as the count-zero gate test does
    // with its .cell line.
    return ".level 15\nBEG\n" + instruction + "\nEND\n";
}

struct GateCase {
    const char* name;
    const char* mnemonic;
    // The low bits hold the number of inputs and bit 15 inverts the result: 0x8003 with three true
    // inputs makes AND true, then writes 0.
    uint16_t count_word;
    // Bit i inverts input i before the gate sees it, so mask 0x0004 turns {1, 1, 0} into three
    // true inputs. It reaches inputs 0 to 15 only.
    uint16_t mask;
    // Must hold as many values as count_word counts, since the test writes one operand per element
    // in front of out.
    std::vector<uint8_t> inputs;
    uint8_t expected;
};

class GateTest : public ProgramTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateTest, WritesTheGatesResult) {
    const GateCase& c = GetParam();
    std::string text = std::string(c.mnemonic) + " " + std::to_string(c.count_word) + " " + std::to_string(c.mask);
    for (size_t i = 0; i < c.inputs.size(); ++i) text += " in" + std::to_string(i);
    text += " out";
    // 0x55 is neither of the two results a gate can give, so a gate that writes nothing fails
    // whichever one is expected.
    load(".cell out B = 0x55\n" + one_record(text));
    for (size_t i = 0; i < c.inputs.size(); ++i) set_byte("in" + std::to_string(i), c.inputs[i]);

    run_pass();

    EXPECT_EQ(byte("out"), c.expected);
}

std::vector<uint8_t> all_true(size_t n) { return std::vector<uint8_t>(n, 0xFF); }

// With no inputs AND is true and OR is false, before any inversion. In the 17-input cases the mask
// turns the first sixteen zeros into true, so input 16 alone decides the result.
INSTANTIATE_TEST_SUITE_P(
    Gates, GateTest,
    ::testing::Values(
        GateCase{"AndOfNothingIsTrue", "AND", 0, 0, {}, 0xFF},
        GateCase{"AndOfNothingInvertedIsFalse", "AND", 0x8000, 0, {}, 0},
        GateCase{"OrOfNothingIsFalse", "OR", 0, 0, {}, 0},
        GateCase{"OrOfNothingInvertedIsTrue", "OR", 0x8000, 0, {}, 0xFF},
        GateCase{"AndTestsForNonZero", "AND", 3, 0, {1, 0xFF, 7}, 0xFF},
        GateCase{"AndWithOneFalseInput", "AND", 3, 0, {1, 0, 7}, 0},
        GateCase{"AndCountsAMaskedZeroAsTrue", "AND", 3, 0x0004, {1, 1, 0}, 0xFF},
        GateCase{"AndCountsAMaskedTrueAsFalse", "AND", 3, 0x0004, {1, 1, 1}, 0},
        GateCase{"AndInvertedWithAllTrue", "AND", 0x8003, 0, {1, 1, 1}, 0},
        GateCase{"OrWithOneTrueInput", "OR", 3, 0, {0, 0, 2}, 0xFF},
        GateCase{"OrWithAllFalse", "OR", 3, 0, {0, 0, 0}, 0},
        GateCase{"OrCountsAMaskedZeroAsTrue", "OR", 2, 0x0001, {0, 0}, 0xFF},
        GateCase{"OrInvertedWithOneTrue", "OR", 0x8002, 0, {0, 1}, 0},
        GateCase{"AndInputSixteenHasNoMaskBit", "AND", 17, 0xFFFF,
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        GateCase{"AndInputSixteenCountsAsItIs", "AND", 17, 0xFFFF,
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0xFF},
        GateCase{"AndOfTwentyTrueInputs", "AND", 20, 0, all_true(20), 0xFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, GateWithCountZeroWritesTheWordAfterTheTwoInlineWords) {
    load(one_record("AND 0 0 out") + ".cell after B\n");
    run_pass();
    EXPECT_EQ(byte("out"), 0xFF);
    // Offset 24 is made up of 8 bytes for BEG, 8 in front of the operands of AND, and 8 for the
    // count and mask words. With no inputs, the reference to out follows at once.
    EXPECT_EQ(tgt_load32(asm_level_start(program, 15) + 8 + 8 + 8), cell("out"));
}

struct UnaryCase {
    uint8_t in;
    uint8_t out;
};

class NotTest : public ProgramTest, public ::testing::WithParamInterface<UnaryCase> {};

TEST_P(NotTest, InvertsTheInput) {
    load(one_record("Not a q"));
    set_byte("a", GetParam().in);
    run_pass();
    EXPECT_EQ(byte("q"), GetParam().out);
}

// The input 1 tells a logical NOT from a bitwise one, which would give 0xFE instead of 0.
INSTANTIATE_TEST_SUITE_P(Values, NotTest, ::testing::Values(UnaryCase{0, 0xFF}, UnaryCase{1, 0}, UnaryCase{0xFF, 0}));

struct FlipFlopCase {
    const char* name;
    const char* mnemonic;
    uint8_t set;
    uint8_t reset;
    uint8_t before;
    uint8_t after;
};

class FlipFlopTest : public ProgramTest, public ::testing::WithParamInterface<FlipFlopCase> {};

TEST_P(FlipFlopTest, SetsResetsOrKeepsTheOutput) {
    const FlipFlopCase& c = GetParam();
    load(one_record(std::string(c.mnemonic) + " s r q"));
    set_byte("s", c.set);
    set_byte("r", c.reset);
    // The output cell is also the memory of the flip-flop, so its earlier value has to be set
    // before the pass.
    set_byte("q", c.before);
    run_pass();
    EXPECT_EQ(byte("q"), c.after);
}

// When both inputs are true, FFR gives 0 and FFS gives 0xFF. The 0x12 case shows that holding
// leaves the byte as it is and does not turn it into 0xFF.
INSTANTIATE_TEST_SUITE_P(FlipFlops, FlipFlopTest,
                         ::testing::Values(FlipFlopCase{"ResetWinsInFFR", "FFR", 1, 0xFF, 0xFF, 0},
                                           FlipFlopCase{"FFRSets", "FFR", 7, 0, 0, 0xFF},
                                           FlipFlopCase{"FFRResets", "FFR", 0, 1, 0xFF, 0},
                                           FlipFlopCase{"FFRKeepsTrue", "FFR", 0, 0, 0xFF, 0xFF},
                                           FlipFlopCase{"FFRKeepsAnyValue", "FFR", 0, 0, 0x12, 0x12},
                                           FlipFlopCase{"SetWinsInFFS", "FFS", 1, 1, 0, 0xFF},
                                           FlipFlopCase{"FFSResets", "FFS", 0, 2, 0xFF, 0},
                                           FlipFlopCase{"FFSKeepsFalse", "FFS", 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// inputs and outputs run in parallel, one element per pass, and need the same length.
struct EdgeCase {
    const char* name;
    const char* mnemonic;
    std::vector<uint8_t> inputs;
    std::vector<uint8_t> outputs;
};

class EdgeTest : public ProgramTest, public ::testing::WithParamInterface<EdgeCase> {};

// mem keeps the input of the previous pass, so the program is loaded once and the passes build on
// each other. The first expected output relies on mem being zero after loading.
TEST_P(EdgeTest, DetectsEdgesRunAfterRun) {
    const EdgeCase& c = GetParam();
    load(one_record(std::string(c.mnemonic) + " in q mem"));
    std::vector<uint8_t> seen;
    for (uint8_t in : c.inputs) {
        set_byte("in", in);
        run_pass();
        seen.push_back(byte("q"));
        EXPECT_EQ(byte("mem"), in);
    }
    EXPECT_EQ(seen, c.outputs);
}

// Going from 1 to 0xFF counts as a rising edge although both are true, so FD01 reacts to the byte
// value and not just to its truth.
INSTANTIATE_TEST_SUITE_P(Edges, EdgeTest,
                         ::testing::Values(EdgeCase{"RisingOnceThenNotAgain", "FD01", {1, 1, 0, 0}, {0xFF, 0, 0, 0}},
                                           EdgeCase{"RisingBetweenTwoTrueValues", "FD01", {1, 0xFF, 0xFF}, {0xFF, 0xFF, 0}},
                                           EdgeCase{"FallingOnce", "FD10", {1, 0, 0, 0xFF, 0}, {0, 0xFF, 0, 0, 0xFF}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, InitWritesItsOutputOnlyOnTheFirstRunAfterItsFlagWasCleared) {
    load(one_record("Init flag q"));
    run_pass();
    EXPECT_EQ(byte("flag"), 0xFF);
    EXPECT_EQ(byte("q"), 0xFF);

    // Clearing q by hand makes a second write of 0xFF visible. Clearing flag further down arms the
    // instruction again.
    set_byte("q", 0);
    run_pass();
    EXPECT_EQ(byte("q"), 0);

    set_byte("flag", 0);
    run_pass();
    EXPECT_EQ(byte("q"), 0xFF);
}

struct ShiftCase {
    const char* name;
    const char* mnemonic;
    int16_t count;
    std::array<uint8_t, 8> expected;
};

class ShiftTest : public ProgramTest, public ::testing::WithParamInterface<ShiftCase> {};

// Has to match the .cell in line of the test that compares against it.
constexpr std::array<uint8_t, 8> kShiftInput = {1, 2, 3, 4, 5, 6, 7, 8};

std::array<uint8_t, 8> read8(TAddr a) {
    std::array<uint8_t, 8> v{};
    tgt_read(a, v.data(), 8);
    return v;
}

// SHR and ROR move elements to lower indexes, SHL and ROL to higher ones. out starts as nines, so
// the zeros shifted in must really be written.
TEST_P(ShiftTest, MovesTheEightElements) {
    const ShiftCase& c = GetParam();
    load(".cell in B[8] = 1 2 3 4 5 6 7 8\n.cell out B[8] = 9 9 9 9 9 9 9 9\n" +
         one_record(std::string(c.mnemonic) + " in n out"));
    set_word("n", c.count);
    run_pass();
    EXPECT_EQ(read8(cell("out")), c.expected);
    EXPECT_EQ(read8(cell("in")), kShiftInput);
}

// Source and destination are the same cell here. A plain ascending copy would fail for SHL by 1:
// element 0 becomes 0 and is then copied on into every later element.
TEST_P(ShiftTest, MayWriteItsOwnInput) {
    const ShiftCase& c = GetParam();
    load(".cell in B[8] = 1 2 3 4 5 6 7 8\n" + one_record(std::string(c.mnemonic) + " in n in"));
    set_word("n", c.count);
    run_pass();
    EXPECT_EQ(read8(cell("in")), c.expected);
}

// Shifts clear the vector for the tested counts outside 0 to 7, including -1. Rotations take the
// count modulo 8: 9 acts as 1, -1 as 7, and -32768 as 0.
INSTANTIATE_TEST_SUITE_P(
    Shifts, ShiftTest,
    ::testing::Values(ShiftCase{"ShrByZeroCopies", "SHR", 0, {1, 2, 3, 4, 5, 6, 7, 8}},
                      ShiftCase{"ShrByOne", "SHR", 1, {2, 3, 4, 5, 6, 7, 8, 0}},
                      ShiftCase{"ShrBySeven", "SHR", 7, {8, 0, 0, 0, 0, 0, 0, 0}},
                      ShiftCase{"ShrByEightClears", "SHR", 8, {0, 0, 0, 0, 0, 0, 0, 0}},
                      ShiftCase{"ShrByMinusOneClears", "SHR", -1, {0, 0, 0, 0, 0, 0, 0, 0}},
                      ShiftCase{"ShlByOne", "SHL", 1, {0, 1, 2, 3, 4, 5, 6, 7}},
                      ShiftCase{"ShlBySeven", "SHL", 7, {0, 0, 0, 0, 0, 0, 0, 1}},
                      ShiftCase{"ShlByEightClears", "SHL", 8, {0, 0, 0, 0, 0, 0, 0, 0}},
                      ShiftCase{"RorByOne", "ROR", 1, {2, 3, 4, 5, 6, 7, 8, 1}},
                      ShiftCase{"RorByNineIsByOne", "ROR", 9, {2, 3, 4, 5, 6, 7, 8, 1}},
                      ShiftCase{"RorByMinusOneIsBySeven", "ROR", -1, {8, 1, 2, 3, 4, 5, 6, 7}},
                      ShiftCase{"RolByOne", "ROL", 1, {8, 1, 2, 3, 4, 5, 6, 7}},
                      ShiftCase{"RolByMinusOneIsBySeven", "ROL", -1, {2, 3, 4, 5, 6, 7, 8, 1}},
                      ShiftCase{"RolByMinus32768", "ROL", -32768, {1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

// Element i supplies bit i: elements 0 and 7 give 1 + 128 = 129, whatever their non-zero values
// are. Address 0 packs to 0. The level is empty because only the cells are needed.
TEST_F(ProgramTest, PackYSetsABitForEveryNonZeroElement) {
    load(".cell y Y = 1 0 0 0 0 0 0 0xFF\n.cell z Y = 0 2 0 0 0 0 0 0\n.level 15\nBEG\nEND\n");
    EXPECT_EQ(mvl_pack_y(cell("y")), 129);
    EXPECT_EQ(mvl_pack_y(cell("z")), 2);
    EXPECT_EQ(mvl_pack_y(0), 0);
}

}  // namespace
