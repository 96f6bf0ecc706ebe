/*
 * Checks that each FB instruction passes the address of its operands to the procedure registered
 * for its type. The tests register note_context, run the instruction through a program or call its
 * table handler directly, then inspect the addresses gathered in contexts_seen. That list and the
 * procedure table outlive a single test, so the fixture clears the list before each test and the
 * table after it.
 */
#include "TargetWin/Runtime/TUMA77XX/instructions/block_instructions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TargetWin/Runtime/TUMA77XX/instructions/instruction_table.h"
#include "tests/support/program_fixture.h"

namespace {

std::vector<TAddr> contexts_seen;
void note_context(const TAddr* context) { contexts_seen.push_back(*context); }

class BlockInstructionTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        contexts_seen.clear();
    }
    void TearDown() override {
        // A procedure left registered would still be called in later tests and would break the one
        // that needs an empty slot.
        for (uint32_t i = 0; i < kFbTypeCount; ++i) fb_task_table[i] = nullptr;
        ProgramTest::TearDown();
    }
};

TEST_F(BlockInstructionTest, TypeIndexesFollowTheRowsOfTheBlockInstructions) {
    EXPECT_EQ(fb_type_index(744), 0);
    EXPECT_EQ(fb_type_index(703), 1);
    EXPECT_EQ(fb_type_index(901), 39);
    EXPECT_EQ(fb_type_index(700), -1);
    EXPECT_EQ(fb_type_index(0), -1);
    // Type index i and table row kFbFirstRow + i must stay in step, so reordering either side
    // fails here.
    for (uint32_t i = 0; i < kFbTypeCount; ++i) {
        EXPECT_EQ("FB" + std::to_string(fb_type_id(i)), mvl_handler_table()[kFbFirstRow + i].name);
    }
    EXPECT_EQ(fb_type_id(kFbTypeCount), 0);
    EXPECT_EQ(fb_set_task(700, note_context), 0);
}

TEST_F(BlockInstructionTest, EachBlockInstructionCallsOnlyItsOwnTypesProcedureWithRecordPlusEight) {
    constexpr TAddr kRecord = kTgtPoolABase + 0x100;
    for (uint32_t type = 0; type < kFbTypeCount; ++type) {
        ASSERT_EQ(fb_set_task(fb_type_id(type), note_context), 1);
        contexts_seen.clear();
        // Every handler gets a different address, so the single address recorded also tells which
        // handler made the call.
        for (uint32_t i = 0; i < kFbTypeCount; ++i) mvl_handler_table()[kFbFirstRow + i].handler(kRecord + 4 * i);
        EXPECT_EQ(contexts_seen, std::vector<TAddr>{kRecord + 4 * type + 8}) << fb_type_id(type);
        fb_set_task(fb_type_id(type), nullptr);
    }
}

TEST_F(BlockInstructionTest, TheProcedureGetsAHostVariableAndTheRecordStaysAsItWas) {
    fb_set_task(901, note_context);
    load(".cell hdr X[40]\n.level 15\nBEG\nFB901 hdr a b q par\nEND\n");
    std::vector<uint32_t> before(program.words);
    for (uint32_t i = 0; i < program.words; ++i) before[i] = tgt_load32(program.program + 4 * i);

    run_pass();

    ASSERT_EQ(contexts_seen.size(), 1u);
    EXPECT_EQ(tgt_region_of(contexts_seen[0]), TgtRegion::pool_a);
    for (uint32_t i = 0; i < program.words; ++i) EXPECT_EQ(tgt_load32(program.program + 4 * i), before[i]) << i;
}

TEST_F(BlockInstructionTest, AnUnregisteredTypeDoesNothing) {
    // The Not behind the block shows that the chain goes on: zero is never set, so after becomes
    // 0xFF.
    load(".cell hdr X[40]\n.level 15\nBEG\nFB901 hdr a b q par\nNot zero after\nEND\n");
    run_pass();
    EXPECT_TRUE(contexts_seen.empty());
    EXPECT_EQ(byte("after"), 0xFF);
}

TEST_F(BlockInstructionTest, TheContextHoldsHeaderConnectorsAndParameterRecord) {
    fb_set_task(744, note_context);
    // ALARMS: 10 analog inputs, 4 digital inputs, 1 digital output; pin offset 64.
    load(R"(
.cell hdr X[64]
.level 15
        BEG
alarm:  FB744 hdr a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 d0 d1 d2 d3 out par
        END
)");
    run_pass();
    ASSERT_EQ(contexts_seen.size(), 1u);
    const TAddr context = contexts_seen[0];
    EXPECT_EQ(context, asm_label(program, "alarm") + 8);
    EXPECT_EQ(tgt_load32(context), cell("hdr"));
    EXPECT_EQ(tgt_load32(context + 4), cell("a0"));
    EXPECT_EQ(tgt_load32(context + 4 * 11), cell("d0"));
    EXPECT_EQ(tgt_load32(context + 4 * 15), cell("out"));
    // The header, 10 analog inputs, 4 digital inputs and 1 output make 16 references of 4 bytes,
    // which puts par at 64.
    EXPECT_EQ(tgt_load32(context + 64), cell("par"));
    EXPECT_EQ(program.cells[program.cell_index.at("par")].size, 70u);
}

}  // namespace
