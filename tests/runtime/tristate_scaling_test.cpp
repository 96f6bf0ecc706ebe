// Tri-state logic and scaling instructions, run through the chain runner. 128 is
// "not connected" on a digital code, -FLT_MAX "no value" on a float.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/instruction_cases.h"

namespace {

// Plain bit logic would lose this code: 128 & 0 is 0 and 1 | 128 is 129. The AND, OR and NOT rows
// therefore expect exactly 128 whenever an input holds it. ORLAANDSP differs: it returns the other
// input, or 0 when both are 128.
constexpr uint8_t kNc = 128;
// This is an ordinary finite number that comparisons and arithmetic accept, so it has to be tested
// for first. Otherwise COMPARE of 1.0 with it would report greater, 0xFF, where 128 is expected.
constexpr float kNoValue = -FLT_MAX;
const float kInf = std::numeric_limits<float>::infinity();
// Serves as an input only. A NaN result is expected through FNaN, because NaN does not compare
// equal even to itself.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class TristateScalingTest : public InstructionCaseTest {};

// Each row gives a test name, the instruction text, the cells set beforehand and the cells
// expected afterwards. Where r is preset to 9, an instruction that writes nothing cannot pass on a
// 0 already in the cell.
TEST_P(TristateScalingTest, GivesTheDefinedResult) { run_case(GetParam()); }

// NORMALISE gives a percentage, (75 - 50) / (150 - 50) * 100 = 25, without limiting it; equal
// bounds divide by zero, giving an infinity by sign or NaN for 0 / 0. SCALE maps 50 to 50 / 100 *
// (20 - 4) + 4 = 12. Its rows fit limiting both input and output by the high bound first and the
// low bound last, so the low one wins when they cross: in the falling row 25 maps to 75, is cut to
// 0, then raised to 100. With crossed input bounds 50 becomes 100, which maps to 4.
const InstructionCase kTristateScalingCases[] = {
    {"ORLAAND_bitwise", "ORLAAND a b r", {B("a", 255), B("b", 1)}, {B("r", 1)}},
    {"ORLAAND_not_connected_propagates", "ORLAAND a b r", {B("a", kNc), B("b", 0)}, {B("r", kNc)}},
    {"ORLAAND_not_connected_second", "ORLAAND a b r", {B("a", 255), B("b", kNc)}, {B("r", kNc)}},
    {"ORLAOR_bitwise", "ORLAOR a b r", {B("a", 0), B("b", 250)}, {B("r", 250)}},
    {"ORLAOR_not_connected_propagates", "ORLAOR a b r", {B("a", 1), B("b", kNc)}, {B("r", kNc)}},
    {"ORLANOT_of_255", "ORLANOT a r", {B("a", 255)}, {B("r", 0)}},
    {"ORLANOT_of_0_is_1", "ORLANOT a r", {B("a", 0)}, {B("r", 1)}},
    {"ORLANOT_of_128", "ORLANOT a r", {B("a", kNc)}, {B("r", kNc)}},
    {"ORLAANDSP_both_not_connected", "ORLAANDSP a b r", {B("a", kNc), B("b", kNc), B("r", 9)}, {B("r", 0)}},
    {"ORLAANDSP_first_not_connected", "ORLAANDSP a b r", {B("a", kNc), B("b", 255)}, {B("r", 255)}},
    {"ORLAANDSP_second_not_connected", "ORLAANDSP a b r", {B("a", 250), B("b", kNc)}, {B("r", 250)}},
    {"ORLAANDSP_bitwise", "ORLAANDSP a b r", {B("a", 1), B("b", 255)}, {B("r", 1)}},
    {"LEDCLEAR_not_connected_becomes_0", "LEDCLEAR a r", {B("a", kNc), B("r", 9)}, {B("r", 0)}},
    {"LEDCLEAR_passes", "LEDCLEAR a r", {B("a", 250)}, {B("r", 250)}},
    {"CLEAR_forces_off", "CLEAR r", {B("r", 1)}, {B("r", 250)}},
    {"COMPARE_equal_is_0", "COMPARE a b r", {F("a", 1.0f), F("b", 1.0f), B("r", 9)}, {B("r", 0)}},
    {"COMPARE_greater", "COMPARE a b r", {F("a", 2.0f), F("b", 1.0f)}, {B("r", 0xFF)}},
    {"COMPARE_no_value_first", "COMPARE a b r", {F("a", kNoValue), F("b", 1.0f)}, {B("r", kNc)}},
    {"COMPARE_no_value_second", "COMPARE a b r", {F("a", 1.0f), F("b", kNoValue)}, {B("r", kNc)}},
    {"NORMALISE_75_in_50_to_150", "NORMALISE x lo hi r", {F("x", 75.0f), F("lo", 50.0f), F("hi", 150.0f)}, {F("r", 25.0f)}},
    {"NORMALISE_is_not_limited", "NORMALISE x lo hi r", {F("x", 250.0f), F("lo", 50.0f), F("hi", 150.0f)}, {F("r", 200.0f)}},
    {"NORMALISE_no_value", "NORMALISE x lo hi r", {F("x", kNoValue), F("lo", 0.0f), F("hi", 1.0f)}, {F("r", kNoValue)}},
    {"NORMALISE_equal_bounds_give_infinity", "NORMALISE x lo hi r", {F("x", 75.0f), F("lo", 50.0f), F("hi", 50.0f)}, {F("r", kInf)}},
    {"NORMALISE_equal_bounds_below_give_minus_infinity", "NORMALISE x lo hi r",
     {F("x", 25.0f), F("lo", 50.0f), F("hi", 50.0f)}, {F("r", -kInf)}},
    {"NORMALISE_equal_bounds_at_the_bound_give_NaN", "NORMALISE x lo hi r",
     {F("x", 50.0f), F("lo", 50.0f), F("hi", 50.0f)}, {FNaN("r")}},
    {"SCALE_middle", "SCALE x ih il oh ol r", {F("x", 50.0f), F("ih", 100.0f), F("il", 0.0f), F("oh", 20.0f), F("ol", 4.0f)},
     {F("r", 12.0f)}},
    {"SCALE_above_the_input_range", "SCALE x ih il oh ol r",
     {F("x", 150.0f), F("ih", 100.0f), F("il", 0.0f), F("oh", 20.0f), F("ol", 4.0f)}, {F("r", 20.0f)}},
    {"SCALE_below_the_input_range", "SCALE x ih il oh ol r",
     {F("x", -5.0f), F("ih", 100.0f), F("il", 0.0f), F("oh", 20.0f), F("ol", 4.0f)}, {F("r", 4.0f)}},
    {"SCALE_no_value", "SCALE x ih il oh ol r", {F("x", kNoValue), F("ih", 100.0f), F("il", 0.0f), F("oh", 20.0f), F("ol", 4.0f)},
     {F("r", kNoValue)}},
    {"SCALE_equal_input_bounds_give_output_high", "SCALE x ih il oh ol r",
     {F("x", 7.0f), F("ih", 5.0f), F("il", 5.0f), F("oh", 20.0f), F("ol", 4.0f)}, {F("r", 20.0f)}},
    {"SCALE_equal_input_bounds_with_crossed_output", "SCALE x ih il oh ol r",
     {F("x", 7.0f), F("ih", 5.0f), F("il", 5.0f), F("oh", 4.0f), F("ol", 20.0f)}, {F("r", 20.0f)}},
    {"SCALE_crossed_input_bounds_low_wins", "SCALE x ih il oh ol r",
     {F("x", 50.0f), F("ih", 0.0f), F("il", 100.0f), F("oh", 20.0f), F("ol", 4.0f)}, {F("r", 4.0f)}},
    {"SCALE_falling_output", "SCALE x ih il oh ol r",
     {F("x", 25.0f), F("ih", 100.0f), F("il", 0.0f), F("oh", 0.0f), F("ol", 100.0f)}, {F("r", 100.0f)}},
    {"SCALE_NaN_gives_output_high", "SCALE x ih il oh ol r",
     {F("x", kNaN), F("ih", 100.0f), F("il", 0.0f), F("oh", 20.0f), F("ol", 4.0f)}, {F("r", 20.0f)}},
    {"ORLARSP_passes_x", "ORLARSP x ref r", {F("x", 3.5f), F("ref", 0.0f)}, {F("r", 3.5f)}},
    {"ORLARSP_no_reference", "ORLARSP x ref r", {F("x", 3.5f), F("ref", kNoValue)}, {F("r", kNoValue)}},
    {"ORLARSP_into_its_input", "ORLARSP x ref x", {F("x", 3.5f), F("ref", kNoValue)}, {F("x", kNoValue)}},
};

// ValuesIn takes the whole array, so a new row becomes a test without another edit. Row names must
// stay unique, since gtest rejects duplicate test names.
INSTANTIATE_TEST_SUITE_P(Cases, TristateScalingTest, ::testing::ValuesIn(kTristateScalingCases), instruction_case_name);

}  // namespace
