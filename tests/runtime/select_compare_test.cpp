// Select, compare, limit and multiplex instructions, run through the chain runner.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/instruction_cases.h"

namespace {

constexpr uint8_t kT = 0xFF;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class SelectCompareTest : public InstructionCaseTest {};

TEST_P(SelectCompareTest, GivesTheDefinedResult) { run_case(GetParam()); }

const InstructionCase kSelectCompareCases[] = {
    // Multiplexers clamp the index into the array.
    {"MUXW_index_below_0", "MUXW 4 arr i r", {Ws("arr", {10, 11, 12, 13}), W("i", -3)}, {W("r", 10)}},
    {"MUXW_index_2", "MUXW 4 arr i r", {Ws("arr", {10, 11, 12, 13}), W("i", 2)}, {W("r", 12)}},
    {"MUXW_index_at_count", "MUXW 4 arr i r", {Ws("arr", {10, 11, 12, 13}), W("i", 4)}, {W("r", 13)}},
    {"MUXW_index_far_above", "MUXW 4 arr i r", {Ws("arr", {10, 11, 12, 13}), W("i", 100)}, {W("r", 13)}},
    {"MUXW_count_0_writes_0", "MUXW 0 arr i r", {W("i", 0), W("r", 77)}, {W("r", 0)}},
    {"MUXW_negative_count_writes_0", "MUXW -2 arr i r", {W("i", 1), W("r", 77)}, {W("r", 0)}},
    {"MUXF_index_1", "MUXF 3 arr i r", {Fs("arr", {1.5f, -2.5f, 3.5f}), W("i", 1)}, {F("r", -2.5f)}},
    {"MUXL_index_last", "MUXL 3 arr i r", {Ls("arr", {1, 2, -3}), W("i", 2)}, {L("r", -3)}},
    {"MUXY_copies_the_whole_element", "MUXY 2 arr i r",
     {Bs("arr", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), W("i", 1)},
     {Y("r", {9, 10, 11, 12, 13, 14, 15, 16})}},
    {"MUXY_count_0_writes_zeros", "MUXY 0 arr i r", {W("i", 0), Y("r", {1, 1, 1, 1, 1, 1, 1, 1})},
     {Y("r", {0, 0, 0, 0, 0, 0, 0, 0})}},
    {"MUXT_index_0", "MUXT 2 arr i r", {Ts("arr", {"first", "second"}), W("i", 0)}, {T("r", "first")}},
    {"MUXT_index_1", "MUXT 2 arr i r", {Ts("arr", {"first", "second"}), W("i", 1)}, {T("r", "second")}},
    {"MUXT_index_below_0", "MUXT 2 arr i r", {Ts("arr", {"first", "second"}), W("i", -1)}, {T("r", "first")}},
    {"MUXT_count_0_writes_the_empty_text", "MUXT 0 arr i r", {W("i", 0), T("r", "old")}, {T("r", "")}},
    // Minimum and maximum: first of equals, 0 for no elements.
    {"MINW", "MINW 3 arr r", {Ws("arr", {3, -1, -1})}, {W("r", -1)}},
    {"MAXW", "MAXW 3 arr r", {Ws("arr", {3, -1, 7})}, {W("r", 7)}},
    {"MINL", "MINL 4 arr r", {Ls("arr", {5, -2147483647 - 1, 0, 9})}, {L("r", -2147483647 - 1)}},
    {"MAXL", "MAXL 2 arr r", {Ls("arr", {-5, -6})}, {L("r", -5)}},
    {"MINF", "MINF 3 arr r", {Fs("arr", {2.0f, -0.5f, 1.0f})}, {F("r", -0.5f)}},
    {"MAXF", "MAXF 3 arr r", {Fs("arr", {2.0f, -0.5f, 1.0f})}, {F("r", 2.0f)}},
    {"MINF_count_0", "MINF 0 arr r", {F("r", 9.0f)}, {F("r", 0.0f)}},
    {"MAXW_count_0", "MAXW 0 arr r", {W("r", 9)}, {W("r", 0)}},
    {"MAXW_negative_count", "MAXW -1 arr r", {W("r", 9)}, {W("r", 0)}},
    {"MINY_count_0", "MINY 0 arr r", {Y("r", {1, 1, 1, 1, 1, 1, 1, 1})}, {Y("r", {0, 0, 0, 0, 0, 0, 0, 0})}},
    {"MAXY_by_packed_value", "MAXY 2 arr r", {Bs("arr", {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5})},
     {Y("r", {0, 0, 0, 0, 0, 0, 0, 5})}},
    {"MINY_by_packed_value", "MINY 2 arr r", {Bs("arr", {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5})},
     {Y("r", {1, 1, 1, 1, 1, 1, 1, 0})}},
    {"MINY_first_of_equal_packed_values", "MINY 2 arr r", {Bs("arr", {1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0})},
     {Y("r", {1, 0, 0, 0, 0, 0, 0, 0})}},
    // Limiters.
    {"BGF_crossed_limits", "BGF x r lo hi low high", {F("x", 5.0f), F("lo", 10.0f), F("hi", 0.0f)},
     {F("r", 0.0f), B("low", kT), B("high", kT)}},
    {"BGF_at_lower_limit", "BGF x r lo hi low high", {F("x", 0.0f), F("lo", 0.0f), F("hi", 10.0f), B("high", kT)},
     {F("r", 0.0f), B("low", kT), B("high", 0)}},
    {"BGF_at_upper_limit", "BGF x r lo hi low high", {F("x", 10.0f), F("lo", 0.0f), F("hi", 10.0f), B("low", kT)},
     {F("r", 10.0f), B("low", 0), B("high", kT)}},
    {"BGF_inside", "BGF x r lo hi low high", {F("x", 5.0f), F("lo", 0.0f), F("hi", 10.0f), B("low", kT), B("high", kT)},
     {F("r", 5.0f), B("low", 0), B("high", 0)}},
    {"BGW_below", "BGW x r lo hi low high", {W("x", -50), W("lo", -10), W("hi", 10)},
     {W("r", -10), B("low", kT), B("high", 0)}},
    {"BGL_above", "BGL x r lo hi low high", {L("x", 100000), L("lo", -10), L("hi", 99999)},
     {L("r", 99999), B("low", 0), B("high", kT)}},
    {"BGY_above_gives_the_whole_upper_element", "BGY x r lo hi low high",
     {Y("x", {0, 0, 0, 1, 0, 0, 0, 0}), Y("lo", {1, 0, 0, 0, 0, 0, 0, 0}), Y("hi", {0, 7, 0, 0, 0, 0, 0, 0})},
     {Y("r", {0, 7, 0, 0, 0, 0, 0, 0}), B("low", 0), B("high", kT)}},
    {"BGY_inside", "BGY x r lo hi low high",
     {Y("x", {0, 3, 0, 0, 0, 0, 0, 0}), Y("lo", {1, 0, 0, 0, 0, 0, 0, 0}), Y("hi", {0, 0, 1, 0, 0, 0, 0, 0})},
     {Y("r", {0, 3, 0, 0, 0, 0, 0, 0}), B("low", 0), B("high", 0)}},
    {"BGW_result_into_the_value", "BGW x x lo hi low high", {W("x", 50), W("lo", 0), W("hi", 10)},
     {W("x", 10), B("high", kT)}},
    // Greater-than.
    {"GMF_greater", "GMF a b r", {F("a", 2.0f), F("b", 1.0f)}, {B("r", kT)}},
    {"GMF_equal", "GMF a b r", {F("a", 1.0f), F("b", 1.0f), B("r", kT)}, {B("r", 0)}},
    {"GML", "GML a b r", {L("a", -1), L("b", -2)}, {B("r", kT)}},
    {"GMW", "GMW a b r", {W("a", -3), W("b", 2)}, {B("r", 0)}},
    {"GMY_by_packed_value", "GMY a b r", {Y("a", {0, 0, 0, 0, 0, 0, 0, 1}), Y("b", {1, 1, 1, 1, 1, 1, 1, 0})}, {B("r", kT)}},
    // Four-result comparisons: equal, unequal, greater, less.
    {"CMPW_less", "CMPW a b r", {W("a", 5), W("b", 7)}, {Bs("r", {0, kT, 0, kT})}},
    {"CMPW_greater", "CMPW a b r", {W("a", 7), W("b", 5)}, {Bs("r", {0, kT, kT, 0})}},
    {"CMPW_equal", "CMPW a b r", {W("a", 5), W("b", 5)}, {Bs("r", {kT, 0, 0, 0})}},
    {"CMPL_signed", "CMPL a b r", {L("a", -1), L("b", 1)}, {Bs("r", {0, kT, 0, kT})}},
    {"CMPF_greater", "CMPF a b r", {F("a", 0.5f), F("b", -0.5f)}, {Bs("r", {0, kT, kT, 0})}},
    {"CMPF_zero_equals_minus_zero", "CMPF a b r", {F("a", 0.0f), F("b", -0.0f)}, {Bs("r", {kT, 0, 0, 0})}},
    {"CMPF_NaN_is_only_unequal", "CMPF a b r", {F("a", kNaN), F("b", 1.0f)}, {Bs("r", {0, kT, 0, 0})}},
    {"CMPT_equal", "CMPT a b r", {T("a", "abc"), T("b", "abc")}, {Bs("r", {kT, 0, 0, 0})}},
    {"CMPT_first_difference_decides", "CMPT a b r", {T("a", "abd"), T("b", "abcz")}, {Bs("r", {0, kT, kT, 0})}},
    {"CMPT_prefix_is_smaller", "CMPT a b r", {T("a", "ab"), T("b", "abc")}, {Bs("r", {0, kT, 0, kT})}},
    {"CMPT_bytes_are_unsigned", "CMPT a b r", {T("a", "\xE4"), T("b", "z")}, {Bs("r", {0, kT, kT, 0})}},
    {"CMPT_empty_texts_are_equal", "CMPT a b r", {T("a", ""), T("b", "")}, {Bs("r", {kT, 0, 0, 0})}},
    {"CMPT_full_texts", "CMPT a b r", {T("a", "ABCDEFGHIJKLMNOPQ"), T("b", "ABCDEFGHIJKLMNOPR")}, {Bs("r", {0, kT, 0, kT})}},
    {"CMPT_unterminated_cell_reads_17_characters", "CMPT a b r",
     {Bs("a", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R'}),
      T("b", "ABCDEFGHIJKLMNOPQ")},
     {Bs("r", {kT, 0, 0, 0})}},
    // One-result comparisons.
    {"CMPNEW", "CMPNEW a b r", {W("a", 1), W("b", 2)}, {B("r", kT)}},
    {"CMPLW", "CMPLW a b r", {W("a", -2), W("b", 1)}, {B("r", kT)}},
    {"CMPEW", "CMPEW a b r", {W("a", 1), W("b", 2), B("r", kT)}, {B("r", 0)}},
    {"CMPGW", "CMPGW a b r", {W("a", 1), W("b", 2), B("r", kT)}, {B("r", 0)}},
    {"CMPLEW_equal", "CMPLEW a b r", {W("a", 2), W("b", 2)}, {B("r", kT)}},
    {"CMPGEW_less", "CMPGEW a b r", {W("a", 1), W("b", 2), B("r", kT)}, {B("r", 0)}},
    {"CMPNEL_equal", "CMPNEL a b r", {L("a", 9), L("b", 9), B("r", kT)}, {B("r", 0)}},
    {"CMPLL", "CMPLL a b r", {L("a", -100000), L("b", 100000)}, {B("r", kT)}},
    {"CMPEL", "CMPEL a b r", {L("a", 9), L("b", 9)}, {B("r", kT)}},
    {"CMPGL", "CMPGL a b r", {L("a", 10), L("b", 9)}, {B("r", kT)}},
    {"CMPLEL", "CMPLEL a b r", {L("a", 10), L("b", 9), B("r", kT)}, {B("r", 0)}},
    {"CMPGEL", "CMPGEL a b r", {L("a", 9), L("b", 9)}, {B("r", kT)}},
    {"CMPNEF", "CMPNEF a b r", {F("a", 1.0f), F("b", 1.5f)}, {B("r", kT)}},
    {"CMPLF", "CMPLF a b r", {F("a", 1.0f), F("b", 1.5f)}, {B("r", kT)}},
    {"CMPEF", "CMPEF a b r", {F("a", 1.5f), F("b", 1.5f)}, {B("r", kT)}},
    {"CMPGF", "CMPGF a b r", {F("a", 1.0f), F("b", 1.5f), B("r", kT)}, {B("r", 0)}},
    {"CMPLEF", "CMPLEF a b r", {F("a", 1.5f), F("b", 1.5f)}, {B("r", kT)}},
    {"CMPGEF", "CMPGEF a b r", {F("a", 1.0f), F("b", 1.5f), B("r", kT)}, {B("r", 0)}},
    {"CMPEY_same_packed_value", "CMPEY a b r", {Y("a", {1, 0, 0, 0, 0, 0, 0, 0}), Y("b", {0xFF, 0, 0, 0, 0, 0, 0, 0})}, {B("r", kT)}},
    {"CMPNEY", "CMPNEY a b r", {Y("a", {1, 0, 0, 0, 0, 0, 0, 0}), Y("b", {0, 1, 0, 0, 0, 0, 0, 0})}, {B("r", kT)}},
    {"CMPLY", "CMPLY a b r", {Y("a", {1, 0, 0, 0, 0, 0, 0, 0}), Y("b", {0, 1, 0, 0, 0, 0, 0, 0})}, {B("r", kT)}},
    {"CMPGY", "CMPGY a b r", {Y("a", {1, 0, 0, 0, 0, 0, 0, 0}), Y("b", {0, 1, 0, 0, 0, 0, 0, 0}), B("r", kT)}, {B("r", 0)}},
    {"CMPLEY", "CMPLEY a b r", {Y("a", {0, 0, 0, 0, 0, 0, 0, 1}), Y("b", {1, 1, 1, 1, 1, 1, 1, 0}), B("r", kT)}, {B("r", 0)}},
    {"CMPGEY", "CMPGEY a b r", {Y("a", {0, 0, 0, 0, 0, 0, 0, 1}), Y("b", {1, 1, 1, 1, 1, 1, 1, 0})}, {B("r", kT)}},
    // Two-way selects.
    {"SCHF_select_false_takes_a", "SCHF a b s r", {F("a", 1.0f), F("b", 2.0f), B("s", 0)}, {F("r", 1.0f)}},
    {"SCHF_select_true_takes_b", "SCHF a b s r", {F("a", 1.0f), F("b", 2.0f), B("s", 1)}, {F("r", 2.0f)}},
    {"SCHL", "SCHL a b s r", {L("a", -7), L("b", 7), B("s", kT)}, {L("r", 7)}},
    {"SCHW", "SCHW a b s r", {W("a", -7), W("b", 7), B("s", 0)}, {W("r", -7)}},
    {"SCHY", "SCHY a b s r", {Y("a", {1, 2, 3, 4, 5, 6, 7, 8}), Y("b", {8, 7, 6, 5, 4, 3, 2, 1}), B("s", 2)},
     {Y("r", {8, 7, 6, 5, 4, 3, 2, 1})}},
    {"SCHB_changes_exactly_one_byte", ".cell r B[3]\nSCHB a b s r[1]", {B("a", 0x11), B("b", 0x22), B("s", kT), Bs("r", {7, 7, 7})},
     {Bs("r", {7, 0x22, 7})}},
    {"SCHB_select_false", "SCHB a b s r", {B("a", 0x11), B("b", 0x22), B("s", 0)}, {B("r", 0x11)}},
    {"SCHT", "SCHT a b s r", {T("a", "left"), T("b", "right"), B("s", 1)}, {T("r", "right")}},
    {"SCHT_full_text", "SCHT a b s r", {T("a", "ABCDEFGHIJKLMNOPQ"), T("b", "x"), B("s", 0)}, {T("r", "ABCDEFGHIJKLMNOPQ")}},
    // Joining texts stops at 17 characters.
    {"ADDT_fits", "ADDT a b r", {T("a", "Temp"), T("b", " 1")}, {T("r", "Temp 1")}},
    {"ADDT_cut_to_17", "ADDT a b r", {T("a", "0123456789"), T("b", "abcdefghi")}, {T("r", "0123456789abcdefg")}},
    {"ADDT_full_first_text", "ADDT a b r", {T("a", "ABCDEFGHIJKLMNOPQ"), T("b", "xyz")}, {T("r", "ABCDEFGHIJKLMNOPQ")}},
    {"ADDT_empty_texts", "ADDT a b r", {T("a", ""), T("b", ""), T("r", "old")}, {T("r", "")}},
    {"ADDT_into_its_first_input", "ADDT a b a", {T("a", "ab"), T("b", "cd")}, {T("a", "abcd")}},
    {"ADDT_to_itself", "ADDT a a a", {T("a", "abcdefghij")}, {T("a", "abcdefghijabcdefg")}},
    // Block copy of destination - third bytes, ascending.
    {"CouplerDest_copies_the_length", ".cell buf X[16]\nCouplerDest buf buf+8 buf+4",
     {Bs("buf", {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0})},
     {Bs("buf", {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 0, 0})}},
    {"CouplerDest_between_cells", ".cell src X[4]\n.cell dst X[8]\nCouplerDest src dst+4 dst",
     {Bs("src", {9, 8, 7, 6}), Bs("dst", {0, 0, 0, 0, 5, 5, 5, 5})}, {Bs("dst", {0, 0, 0, 0, 9, 8, 7, 6})}},
    {"CouplerDest_overlap_repeats_like_a_byte_copy", ".cell buf X[12]\nCouplerDest buf+4 buf+6 buf",
     {Bs("buf", {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0})}, {Bs("buf", {0, 0, 0, 0, 1, 2, 1, 2, 1, 2, 1, 2})}},
    {"CouplerDest_third_equal_to_destination_copies_nothing", ".cell buf X[8]\nCouplerDest buf buf+4 buf+4",
     {Bs("buf", {1, 2, 3, 4, 0, 0, 0, 0})}, {Bs("buf", {1, 2, 3, 4, 0, 0, 0, 0})}},
    {"CouplerDest_third_above_destination_copies_nothing", ".cell buf X[8]\nCouplerDest buf buf+2 buf+6",
     {Bs("buf", {1, 2, 3, 4, 0, 0, 0, 0})}, {Bs("buf", {1, 2, 3, 4, 0, 0, 0, 0})}},
    {"CouplerDest_destination_outside_memory_copies_nothing", ".cell buf X[8]\nCouplerDest buf 4294967295 0",
     {Bs("buf", {1, 2, 3, 4, 5, 6, 7, 8})}, {Bs("buf", {1, 2, 3, 4, 5, 6, 7, 8})}},
    {"CouplerDest_source_outside_memory_copies_nothing", ".cell buf X[8]\nCouplerDest 16 buf+4 buf",
     {Bs("buf", {1, 2, 3, 4, 5, 6, 7, 8})}, {Bs("buf", {1, 2, 3, 4, 5, 6, 7, 8})}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SelectCompareTest, ::testing::ValuesIn(kSelectCompareCases), instruction_case_name);

}  // namespace
