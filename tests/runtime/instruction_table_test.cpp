#include "TargetWin/Runtime/TUMA77XX/instructions/instruction_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(InstructionTableTest, Holds312RowsWith298DistinctMnemonics) {
    ASSERT_EQ(mvl_handler_count(), 312u);
    std::set<std::string> names;
    for (uint32_t r = 0; r < mvl_handler_count(); ++r) {
        const InstructionRow& row = mvl_handler_table()[r];
        ASSERT_LT(std::char_traits<char>::length(row.name), 12u) << r;
        names.insert(row.name);
    }
    EXPECT_EQ(names.size(), 298u);
}

struct PairCase {
    const char* name;
    uint32_t first;
    uint32_t second;
};

class DoubledMnemonicTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(DoubledMnemonicTest, BothRowsShareTheFirstRowsToken) {
    const PairCase& c = GetParam();
    EXPECT_STREQ(instruction_table[c.first].name, c.name);
    EXPECT_STREQ(instruction_table[c.second].name, c.name);
    EXPECT_EQ(mvl_find_row(c.name), static_cast<int32_t>(c.first));
    EXPECT_EQ(mvl_handler_token(c.second), mvl_handler_token(c.first));
    EXPECT_EQ(mvl_handler_token(c.first), tgt_handler_token(c.first));
    EXPECT_EQ(instruction_table[c.second].handler, instruction_table[c.first].handler);
}

INSTANTIATE_TEST_SUITE_P(Pairs, DoubledMnemonicTest,
                         ::testing::Values(PairCase{"SCHB", 5, 225}, PairCase{"CMPW", 24, 208},
                                           PairCase{"BGW", 25, 188}, PairCase{"SCHW", 26, 223},
                                           PairCase{"MUXW", 27, 176}, PairCase{"CMPF", 36, 194},
                                           PairCase{"BGF", 37, 186}, PairCase{"GMF", 38, 190},
                                           PairCase{"SCHF", 39, 221}, PairCase{"MUXF", 40, 174},
                                           PairCase{"CMPL", 77, 201}, PairCase{"BGL", 78, 187},
                                           PairCase{"SCHL", 79, 222}, PairCase{"MUXL", 80, 175}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstructionTableTest, LookupByNameIsExactAndCaseSensitive) {
    EXPECT_EQ(mvl_find_row("JPZ"), 0);
    EXPECT_EQ(mvl_find_row("Abs"), 46);
    EXPECT_EQ(mvl_find_row("ABS"), 228);
    EXPECT_EQ(mvl_find_row("FB901"), 301);
    EXPECT_EQ(mvl_find_row("ORLARSP"), 311);
    EXPECT_EQ(mvl_find_row("jpz"), -1);
    EXPECT_EQ(mvl_find_row("JP"), -1);
    EXPECT_EQ(mvl_find_row(""), -1);
}

TEST(InstructionTableTest, OnlyTokensInsideTheTableDecodeToHandlers) {
    EXPECT_EQ(mvl_handler_for_word(tgt_handler_token(3)), instruction_table[3].handler);
    EXPECT_EQ(mvl_handler_for_word(tgt_handler_token(311)), instruction_table[311].handler);
    EXPECT_EQ(mvl_handler_for_word(tgt_handler_token(312)), nullptr);
    EXPECT_EQ(mvl_handler_for_word(tgt_handler_token(3) + 1), nullptr);
    EXPECT_EQ(mvl_handler_for_word(0), nullptr);
    EXPECT_EQ(mvl_handler_for_word(kTgtStaticsBase), nullptr);
    EXPECT_EQ(mvl_handler_token(312), 0u);
}

}  // namespace
