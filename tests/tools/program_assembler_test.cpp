#include "tools/assembler/program_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TargetWin/Runtime/TUMA77XX/d_shell/structure_directory.h"
#include "TargetWin/Runtime/TUMA77XX/instructions/instruction_table.h"
#include "tests/support/program_fixture.h"

namespace {

struct FaultCase {
    const char* name;
    const char* text;
    const char* message;
};

class AssemblerFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AssemblerFaultTest, FailsLoudlyNamingTheLine) {
    AsmProgram program;
    std::string error;
    EXPECT_FALSE(asm_parse(GetParam().text, &program, &error));
    EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AssemblerFaultTest,
    ::testing::Values(
        FaultCase{"TooFewOperands", ".level 15\nADDW a b\n", "line 2: ADDW takes 3 operands (W W W), got 2"},
        FaultCase{"TooManyOperands", ".level 15\nNot a b c\n", "line 2: Not takes 2 operands (B B), got 3"},
        FaultCase{"CountedOperands", ".level 15\nAND 3 0 a b q\n", "line 2: AND takes 6 operands (#c # B*c B), got 5"},
        FaultCase{"MaskedOperands", ".level 15\nABW 5 a b\n", "line 2: ABW takes 4 operands (#m B*m W), got 3"},
        FaultCase{"UnknownInstruction", ".level 15\nADWD a b r\n", "line 2: unknown instruction 'ADWD'"},
        FaultCase{"CaseCounts", ".level 15\nabs a r\n", "line 2: unknown instruction 'abs'"},
        FaultCase{"KindMismatch", ".level 15\nADDW a b r\nADDF a b r\n",
                  "line 3: 'a' is a cell of kind W (line 2), the operand wants F"},
        FaultCase{"ConstantOutOfRange", ".level 15\nAND 70000 0 q\n",
                  "line 2: operand 1 of AND wants a 16-bit constant, not '70000'"},
        FaultCase{"UndefinedLabel", ".level 15\nJPZ nowhere c\n", "line 2: label 'nowhere' is not defined"},
        FaultCase{"DoubleLabel", ".level 15\nx: NOP\nx: NOP\n", "line 3: label 'x' is already defined in line 2"},
        FaultCase{"LabelWithoutRecord", ".level 15\nNOP\nend:\n", "line 3: label 'end' names no record"},
        FaultCase{"OutsideALevel", "NOP\n", "line 1: instruction 'NOP' stands outside a .level"},
        FaultCase{"UndeclaredRawMemory", ".level 15\nFB901 hdr a b q p\n",
                  "line 2: 'hdr' names memory of no fixed size: declare it with .cell"},
        FaultCase{"RawCellTooSmallForItsView", ".cell m X[2]\n.level 15\nADDF m m r\n",
                  "line 3: 'm' holds 2 bytes; the operand needs 4 from byte 0"},
        FaultCase{"ArrayTooShort", ".cell in B[4]\n.level 15\nSHR in n out\n",
                  "line 3: 'in' holds 4 bytes; the operand needs 8 from byte 0"},
        FaultCase{"ElementPastTheArray", ".cell v W[4]\n.level 15\nADDW v[3] v[4] r\n",
                  "line 3: 'v[4]' holds 8 bytes; the operand needs 2 from byte 8"},
        FaultCase{"StructureTooSmall", ".struct S size=2\n.cell a L in S\n",
                  "line 1: structure 'S' holds 2 bytes, its cells need 4"},
        FaultCase{"CellsInAStructureWithoutMemory", ".struct U flags=0x20\n.cell a L in U\n",
                  "line 1: structure 'U' gets no memory and can hold no cells"},
        FaultCase{"UnknownStructure", ".cell a L in S\n", "line 1: structure 'S' is not declared"},
        FaultCase{"LevelTwice", ".level 3\n.level 3\n", "line 2: level 3 already has a chain (line 1)"},
        FaultCase{"BadInitialValue", ".cell a B = 300\n", "line 1: bad initial value '300' for a cell of kind B"},
        FaultCase{"TooManyInitialValues", ".cell a W[2] = 1 2 3\n", "line 1: cell 'a' holds 2 values, 3 given"},
        FaultCase{"LongStructureName", ".struct ABCDEFGHIJKLMNOPQ\n",
                  "line 1: structure name 'ABCDEFGHIJKLMNOPQ' must have 1 to 16 characters"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AssemblerLayoutTest, HigherLevelsComeFirstAndRecordsLieBackToBack) {
    AsmProgram p;
    std::string error;
    ASSERT_TRUE(asm_parse(R"(
.level 3
low:   BEG
       END
.level 14
high:  BEG
       AND 2 0 a b q     ; 7 words
       END
)", &p, &error)) << error;
    EXPECT_EQ(asm_label_word(p, "high"), 0);
    EXPECT_EQ(asm_label_word(p, "low"), 2 + 7 + 2);
    EXPECT_EQ(p.words, 2u + 7 + 2 + 2 + 2 + 1);
    EXPECT_EQ(p.levels[0].level, 14);
}

TEST(AssemblerLayoutTest, CellsAreAlignedInsideTheirStructure) {
    AsmProgram p;
    std::string error;
    ASSERT_TRUE(asm_parse(".struct S flags=2\n.cell b B in S\n.cell l L in S\n.cell w W in S\n.cell t T in S\n", &p, &error))
        << error;
    EXPECT_EQ(p.cells[p.cell_index["l"]].offset, 4u);
    EXPECT_EQ(p.cells[p.cell_index["w"]].offset, 8u);
    EXPECT_EQ(p.cells[p.cell_index["t"]].offset, 10u);
    EXPECT_EQ(p.structures[0].element_size, 28u);
}

TEST(AssemblerLayoutTest, ARawCellServesOperandsOfEveryKind) {
    AsmProgram p;
    std::string error;
    ASSERT_TRUE(asm_parse(".cell m X[4]\n.level 15\nADDF m m f\nNot m b\n", &p, &error)) << error;
    const size_t m = p.cell_index["m"];
    EXPECT_EQ(p.records[0].operands[0].cell, m);
    EXPECT_EQ(p.records[0].operands[1].cell, m);
    EXPECT_EQ(p.records[1].operands[0].cell, m);
    EXPECT_EQ(p.cells[p.cell_index["f"]].kind, 'F');
}

class AssemblerInstallTest : public ProgramTest {};

TEST_F(AssemblerInstallTest, WritesWordsCodesInitialValuesAndTaskSlots) {
    load(R"(
.struct KEEP flags=0x10
.cell k L in KEEP = -2
.cell f F = 1.5
.cell t T = "hello"
.level 15 period=20
top:    BEG
        JPZ top c
        END
)");
    const TAddr top = asm_label(program, "top");
    EXPECT_EQ(top, program.program);
    // BEG | JPZ top c | END | end word
    const std::vector<uint32_t> expected = {
        mvl_handler_token(2), top + 8,
        mvl_handler_token(0), top + 24, top, cell("c"),
        mvl_handler_token(3), top,
        0};
    std::vector<uint32_t> words(expected.size());
    for (size_t i = 0; i < words.size(); ++i) words[i] = tgt_load32(program.program + 4 * static_cast<uint32_t>(i));
    EXPECT_EQ(words, expected);
    std::string codes;
    for (uint32_t i = 0; i < program.words; ++i) codes += static_cast<char>(tgt_load8(program.item_ids + i));
    EXPECT_EQ(codes, "121224125");

    EXPECT_EQ(static_cast<int32_t>(tgt_load32(cell("k"))), -2);
    EXPECT_EQ(tgt_loadf(cell("f")), 1.5f);
    char text[18] = {};
    tgt_read(cell("t"), text, sizeof text);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(tgt_load32(sched_task_slot(15)), 20u);
    EXPECT_EQ(tgt_load32(sched_task_slot(15) + 4), top);
    EXPECT_EQ(tgt_load32(sched_task_slot(14) + 4), 0u);
    EXPECT_EQ(res_get_list()[1].flags, 0x10);
    EXPECT_EQ(asm_structure(program, "KEEP"), cell("k"));
}

TEST_F(AssemblerInstallTest, TheSameProgramInstalledTwiceKeepsItsData) {
    const char* text = ".level 15\nBEG\nNot a b\nEND\n";
    load(text);
    set_byte("a", 0x42);
    const TAddr a = cell("a");
    load(text);
    EXPECT_EQ(cell("a"), a);
    EXPECT_EQ(byte("a"), 0x42);
}

TEST_F(AssemblerInstallTest, AProgramThatDoesNotFitTheChannelBufferFails) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += ".struct S" + std::to_string(i) + " size=4\n";
    AsmProgram p;
    std::string error;
    EXPECT_FALSE(asm_load(text, &p, &error));
    EXPECT_EQ(error, "the runtime built no self-description (it does not fit a channel buffer)");
}

TEST_F(AssemblerInstallTest, ARestOfWordsTakesConstantsAndCells) {
    // ABS with one transition from step 1 to step 2 on condition go.
    load(R"(
.cell steps B[2] = 1 0
.level 15
        BEG
chart:  ABS 1 2 steps fire err acts deacts always 1 1 1 2 go
        END
)");
    const TAddr chart = asm_label(program, "chart");
    EXPECT_EQ(tgt_load32(chart + 8), 1u);
    EXPECT_EQ(tgt_load32(chart + 16), cell("steps"));
    EXPECT_EQ(tgt_load32(chart + 8 + 4 * 8), 1u);
    EXPECT_EQ(tgt_load32(chart + 8 + 4 * 12), cell("go"));
    EXPECT_EQ(program.cells[program.cell_index["fire"]].size, 2u);  // W[t], t = 1
    EXPECT_EQ(program.cells[program.cell_index["acts"]].size, 4u);  // W[s], s = 2
}

}  // namespace
