// Assignment and packing instructions, run through the chain runner. Booleans that
// an assignment produces are 0xFF (not 1); masks select one reference per set bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/instruction_cases.h"

namespace {

// True as the AWB, AWY and AFY rows expect it for each set bit. As an input it is only one of
// several true values: the ABW rows also feed 1 and 7, and each of them sets its bit.
constexpr uint8_t kT = 0xFF;
// -2147483648 has only the sign bit set, so a copy that kept just the low 16 bits would give 0.
// The rows for ALL and for the last slot of AL8V use it.
constexpr int32_t kMinL = std::numeric_limits<int32_t>::min();
// NaN has no integer value, and a plain C++ cast of it to an integer type is undefined behaviour.
// The AFL and AFY rows fix the result at zero, and they start r with non-zero values so that an
// instruction that writes nothing fails too.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Adds nothing to its base class; the separate type gives the table below a suite name of its own.
class AssignmentTest : public InstructionCaseTest {};

// Runs once per table row. The row carries both the starting cells and the expected ones, so a new
// case needs a new row and no new test body.
TEST_P(AssignmentTest, GivesTheDefinedResult) { run_case(GetParam()); }

// Each row gives a test name, the instruction text, the cells set beforehand and the cells
// expected afterwards. In the text, sources come before destinations, and a mask comes before
// both. Several expected numbers follow from wrapping or rounding. AFW cuts -70000.7 to -70000,
// and its low 16 bits read as signed are -70000 + 65536 = -4464. Mask 0x8001 with both inputs true
// gives 32769, which is -32767 in a signed word. AW2L with lo 1 and hi -1 gives -65536 + 1 =
// -65535. ALF gets 16777219, halfway between two floats, and the tie goes to the even one,
// 16777220.
const InstructionCase kAssignmentCases[] = {
    // Copies.
    {"ABB", "ABB a r", {B("a", 0x5A)}, {B("r", 0x5A)}},
    {"AYY", "AYY a r", {Y("a", {1, 2, 3, 4, 5, 6, 7, 8})}, {Y("r", {1, 2, 3, 4, 5, 6, 7, 8})}},
    {"AFF", "AFF a r", {F("a", -1.25f)}, {F("r", -1.25f)}},
    {"AWW", "AWW a r", {W("a", -32768)}, {W("r", -32768)}},
    {"ALL", "ALL a r", {L("a", kMinL)}, {L("r", kMinL)}},
    {"ASS", "ASS a r", {T("a", "Setpoint 1"), T("r", "ABCDEFGHIJKLMNOPQ")}, {T("r", "Setpoint 1")}},
    {"ASS_full_text", "ASS a r", {T("a", "ABCDEFGHIJKLMNOPQ")}, {T("r", "ABCDEFGHIJKLMNOPQ")}},
    // Masked packing into a word.
    {"ABW_mask_5", "ABW 0x0005 x0 x2 r", {B("x0", 0), B("x2", 7), W("r", -1)}, {W("r", 4)}},
    {"ABW_mask_0_reads_nothing", "ABW 0 r", {W("r", -1)}, {W("r", 0)}},
    {"ABW_bits_0_and_15", "ABW 0x8001 x0 x15 r", {B("x0", kT), B("x15", 1)}, {W("r", -32767)}},
    {"ABW_full_mask", "ABW 0xFFFF b0 b1 b2 b3 b4 b5 b6 b7 b8 b9 b10 b11 b12 b13 b14 b15 r",
     {B("b0", 1), B("b1", 0), B("b2", 1), B("b3", 0), B("b4", 0), B("b5", 0), B("b6", 0), B("b7", 0), B("b8", 0),
      B("b9", 0), B("b10", 0), B("b11", 0), B("b12", 0), B("b13", 0), B("b14", 0), B("b15", kT)},
     {W("r", static_cast<int16_t>(0x8005))}},
    // Masked unpacking of a word.
    {"AWB_mask_0x8001", "AWB 0x8001 a r0 r15", {W("a", -32768), B("r0", 9), B("r15", 9)}, {B("r0", 0), B("r15", kT)}},
    {"AWB_writes_0xFF_for_true", "AWB 0x0006 a r1 r2", {W("a", 2)}, {B("r1", kT), B("r2", 0)}},
    // Masked elements of a vector.
    {"ABY_mask_2_keeps_the_other_elements", "ABY 0x0002 x r", {B("x", 1), Y("r", {9, 9, 9, 9, 9, 9, 9, 9})},
     {Y("r", {9, 1, 9, 9, 9, 9, 9, 9})}},
    {"ABY_bytes_unchanged", "ABY 0x0081 x0 x7 r", {B("x0", 0x42), B("x7", 0), Y("r", {1, 1, 1, 1, 1, 1, 1, 1})},
     {Y("r", {0x42, 1, 1, 1, 1, 1, 1, 0})}},
    {"ABY_ignores_mask_bits_above_7", "ABY 0xFF01 x r", {B("x", 3), Y("r", {0, 0, 0, 0, 0, 0, 0, 0})},
     {Y("r", {3, 0, 0, 0, 0, 0, 0, 0})}},
    {"AYB_mask_5", "AYB 0x0005 a r0 r2", {Y("a", {7, 8, 9, 10, 11, 12, 13, 14})}, {B("r0", 7), B("r2", 9)}},
    {"AYB_ignores_mask_bits_above_7", "AYB 0x0180 a r7", {Y("a", {0, 0, 0, 0, 0, 0, 0, 5})}, {B("r7", 5)}},
    // Vector packing and unpacking.
    {"AYW_packed_value", "AYW a r", {Y("a", {1, 0, 0, 0, 0, 0, 0, 1})}, {W("r", 129)}},
    {"AYF_packed_value", "AYF a r", {Y("a", {0, 0, 0, 0, 0, 0, 0, 0xFF})}, {F("r", 128.0f)}},
    {"AWY_0xFF_per_bit", "AWY a r", {W("a", 0x0181)}, {Y("r", {kT, 0, 0, 0, 0, 0, 0, kT})}},
    {"AFY_3_9", "AFY a r", {F("a", 3.9f)}, {Y("r", {kT, kT, 0, 0, 0, 0, 0, 0})}},
    {"AFY_NaN_gives_zeros", "AFY a r", {F("a", kNaN), Y("r", {1, 1, 1, 1, 1, 1, 1, 1})}, {Y("r", {0, 0, 0, 0, 0, 0, 0, 0})}},
    // Numbers.
    {"AFW_truncated_low_16_bits", "AFW a r", {F("a", -70000.7f)}, {W("r", -4464)}},
    {"AFL_truncated", "AFL a r", {F("a", 1e9f + 0.5f)}, {L("r", 1000000000)}},
    {"AFL_NaN_gives_0", "AFL a r", {F("a", kNaN), L("r", 9)}, {L("r", 0)}},
    {"AWL_sign_extends", "AWL a r", {W("a", -1)}, {L("r", -1)}},
    {"AW2L_low_word_unsigned", "AW2L lo hi r", {W("lo", -1), W("hi", 0)}, {L("r", 65535)}},
    {"AW2L_high_word", "AW2L lo hi r", {W("lo", 1), W("hi", -1)}, {L("r", -65535)}},
    {"AWF", "AWF a r", {W("a", -300)}, {F("r", -300.0f)}},
    {"ALW_low_16_bits", "ALW a r", {L("a", 0x12345678)}, {W("r", 0x5678)}},
    {"ALW2_splits", "ALW2 a lo hi", {L("a", -65536)}, {W("lo", 0), W("hi", -1)}},
    {"ALW2_high_is_arithmetic", "ALW2 a lo hi", {L("a", static_cast<int32_t>(0x8000FFFFu))}, {W("lo", -1), W("hi", -32768)}},
    {"ALF_rounds_to_nearest", "ALF a r", {L("a", 16777219)}, {F("r", 16777220.0f)}},
    // Fixed gathers.
    {"AB8V", "AB8V a b c d e f g h r",
     {B("a", 1), B("b", 2), B("c", 3), B("d", 4), B("e", 5), B("f", 6), B("g", 7), B("h", 8)},
     {Bs("r", {1, 2, 3, 4, 5, 6, 7, 8})}},
    {"AW8V", "AW8V a b c d e f g h r",
     {W("a", 1), W("b", -2), W("c", 3), W("d", -4), W("e", 5), W("f", -6), W("g", 7), W("h", -8)},
     {Ws("r", {1, -2, 3, -4, 5, -6, 7, -8})}},
    {"AL8V", "AL8V a b c d e f g h r",
     {L("a", 1), L("b", -2), L("c", 3), L("d", -4), L("e", 5), L("f", -6), L("g", 7), L("h", kMinL)},
     {Ls("r", {1, -2, 3, -4, 5, -6, 7, kMinL})}},
    {"AF8V", "AF8V a b c d e f g h r",
     {F("a", 1.5f), F("b", -2), F("c", 3), F("d", -4), F("e", 5), F("f", -6), F("g", 7), F("h", 0.25f)},
     {Fs("r", {1.5f, -2, 3, -4, 5, -6, 7, 0.25f})}},
    {"AT8V", "AT8V a b c d e f g h r",
     {T("a", "a"), T("b", "bb"), T("c", ""), T("d", "dddd"), T("e", "e"), T("f", "f"), T("g", "g"),
      T("h", "ABCDEFGHIJKLMNOPQ")},
     {Ts("r", {"a", "bb", "", "dddd", "e", "f", "g", "ABCDEFGHIJKLMNOPQ"})}},
    {"AB16", "AB16 a b c d e f g h i j k l m n o p r",
     {B("a", 1), B("b", 2), B("c", 3), B("d", 4), B("e", 5), B("f", 6), B("g", 7), B("h", 8), B("i", 9), B("j", 10),
      B("k", 11), B("l", 12), B("m", 13), B("n", 14), B("o", 15), B("p", 16)},
     {Bs("r", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})}},
    {"AW16", "AW16 a b c d e f g h i j k l m n o p r",
     {W("a", 1), W("b", 2), W("c", 3), W("d", 4), W("e", 5), W("f", 6), W("g", 7), W("h", 8), W("i", 9), W("j", 10),
      W("k", 11), W("l", 12), W("m", 13), W("n", 14), W("o", 15), W("p", -16)},
     {Ws("r", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -16})}},
    {"AT16", "AT16 a b c d e f g h i j k l m n o p r",
     {T("a", "1"), T("b", "2"), T("c", "3"), T("d", "4"), T("e", "5"), T("f", "6"), T("g", "7"), T("h", "8"),
      T("i", "9"), T("j", "10"), T("k", "11"), T("l", "12"), T("m", "13"), T("n", "14"), T("o", "15"), T("p", "16")},
     {Ts("r", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"})}},
};

// Makes one test per row, named by instruction_case_name. gtest stops the test program if a
// generated name repeats within the suite or contains anything but letters, digits and
// underscores, so keep to that when naming a row.
INSTANTIATE_TEST_SUITE_P(Cases, AssignmentTest, ::testing::ValuesIn(kAssignmentCases), instruction_case_name);

}  // namespace
