#include "TargetWin/Runtime/TUMA77XX/instructions/control_flow.h"

#include <gtest/gtest.h>

#include <string>

#include "TargetWin/Runtime/TUMA77XX/instructions/block_instructions.h"
#include "tests/support/program_fixture.h"

namespace {

constexpr const char* kJumpProgram = R"(
.level 15
start:  BEG
        JPZ skip cond
        Not zero a          ; runs only when the jump is not taken
skip:   Not zero b
        END
)";

struct JumpCase {
    uint8_t condition;
    uint8_t a;
};

class JumpTest : public ProgramTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpTest, JumpsOnlyWhenTheConditionIsZero) {
    load(kJumpProgram);
    set_byte("cond", GetParam().condition);
    run_pass();
    EXPECT_EQ(byte("a"), GetParam().a);
    EXPECT_EQ(byte("b"), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Conditions, JumpTest,
                         ::testing::Values(JumpCase{0, 0}, JumpCase{1, 0xFF}, JumpCase{0xFF, 0xFF}));

TEST_F(ProgramTest, EndStopsThePassAndAnswersItsSuccessorTheLevelsBeg) {
    load(kJumpProgram);
    EXPECT_EQ(run_pass(), asm_label(program, "start"));
    EXPECT_EQ(cycle_state.end_flag.load(), kEndFlagEnd);
}

TEST_F(ProgramTest, NopAndBegDoNothing) {
    load(".level 15\nBEG\nNOP\nNOP\nNot zero a\nEND\n");
    run_pass();
    EXPECT_EQ(byte("a"), 0xFF);
}

TEST_F(ProgramTest, JumpBackwardsRunsTheLoopBodyAgain) {
    load(R"(
.cell toggle B = 0xFF
.level 15
        BEG
again:  FD01 toggle pulse mem
        Not toggle toggle
        JPZ again toggle     ; back once: the first Not makes toggle 0
        END
)");
    run_pass();
    EXPECT_EQ(byte("toggle"), 0xFF);
    EXPECT_EQ(byte("mem"), 0);  // the edge detector saw 0xFF, then 0
}

// A level-14 chain whose middle instruction lets the cycle timer tick, so that
// level 15 becomes pending while level 14 runs.
plat::ManualPeriodicTimer* ticking_timer = nullptr;
void tick_from_block(const TAddr*) { ticking_timer->fire(1); }

class PreemptionTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ticking_timer = &timer;
        fb_set_task(901, tick_from_block);
    }
    void TearDown() override {
        fb_set_task(901, nullptr);
        ProgramTest::TearDown();
    }
};

TEST_F(PreemptionTest, AHigherLevelStopsAChainAfterTheCurrentInstructionAndItResumesThere) {
    load(R"(
.cell hdr X[40]
.level 15 period=4
        BEG
        Not zero high
        END
.level 14 period=2
        BEG
        Not zero first
        FB901 hdr ai1 ai2 do1 par
after:  Not zero second
        END
)");
    start_cycle(2);
    go_online();

    tick();  // level 14 pending
    step();  // level 14 runs up to the block, whose tick makes level 15 pending
    EXPECT_EQ(byte("first"), 0xFF);
    EXPECT_EQ(byte("second"), 0);
    EXPECT_EQ(byte("high"), 0);

    set_byte("first", 0);
    step();  // level 15
    EXPECT_EQ(byte("high"), 0xFF);
    EXPECT_EQ(byte("second"), 0);

    step();  // level 14 goes on after the block
    EXPECT_EQ(byte("second"), 0xFF);
    EXPECT_EQ(byte("first"), 0);
}

}  // namespace
