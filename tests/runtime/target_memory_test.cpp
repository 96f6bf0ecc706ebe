/*
 * Checks bounded access to target memory: which address ranges are admitted, how loads, stores,
 * copies and fills behave at the edges, and how handler and descriptor tokens decode. Tests that
 * touch the pools run in a fixture that sizes both before each test and empties them afterwards,
 * since pool sizes outlive a test. One parameter table drives the range checks through tgt_valid,
 * tgt_read and tgt_write together, so the three must agree. The region test uses no fixture and
 * needs the pools empty.
 */
#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

#include <gtest/gtest.h>

namespace {

class TargetMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The offsets in the range table and the tests below are worked out from these sizes, 100
        // and 64 bytes, so a change here moves their boundaries. A failed assertion in SetUp keeps
        // the test body from running.
        ASSERT_TRUE(tgt_pool_resize(TgtRegion::pool_a, 100));
        ASSERT_TRUE(tgt_pool_resize(TgtRegion::pool_b, 64));
    }
    void TearDown() override {
        tgt_pool_resize(TgtRegion::pool_a, 0);
        tgt_pool_resize(TgtRegion::pool_b, 0);
    }
};

struct RangeCase {
    const char* name;
    TAddr addr;
    uint32_t len;
    bool admitted;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from TargetMemoryTest.
class TargetRangeTest : public TargetMemoryTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(TargetRangeTest, AdmitsOnlyRangesInsideOneRegion) {
    const RangeCase& c = GetParam();
    EXPECT_EQ(tgt_valid(c.addr, c.len), c.admitted);
    uint8_t buf[8] = {};
    // Rows of length 100 and 0xFFFFFFFF do not fit the buffer and check tgt_valid alone. A zero
    // length does go through, and both accesses are expected to succeed. For an admitted row the
    // write puts back the bytes just read.
    if (c.len <= sizeof buf) {
        EXPECT_EQ(tgt_read(c.addr, buf, c.len), c.admitted);
        EXPECT_EQ(tgt_write(c.addr, buf, c.len), c.admitted);
    }
}

// With pool A at 100 bytes, 96 + 4 = 100 still fits and 97 + 4 = 101 does not. The wrapping row
// guards the end calculation: in 32 bits, base + 8 + 0xFFFFFFFF is base + 7, which would look like
// a small end.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, TargetRangeTest,
    ::testing::Values(
        RangeCase{"Null", 0, 4, false},
        RangeCase{"NullGuard", 0x003FFFFC, 4, false},
        RangeCase{"HandlerTokenIsNotMemory", kTgtHandlerTokenBase, 4, false},
        RangeCase{"DescriptorTokenIsNotMemory", kTgtDescriptorTokenBase + 16, 4, false},
        RangeCase{"StaticsStart", kTgtStaticsBase, 4, true},
        RangeCase{"StaticsEndExactly", kTgtStaticsBase + kTgtStaticsSize - 4, 4, true},
        RangeCase{"StaticsOneBytePast", kTgtStaticsBase + kTgtStaticsSize - 3, 4, false},
        RangeCase{"BeforeStatics", kTgtStaticsBase - 1, 2, false},
        RangeCase{"PoolAEndExactly", kTgtPoolABase + 96, 4, true},
        RangeCase{"PoolAOneBytePast", kTgtPoolABase + 97, 4, false},
        RangeCase{"PoolAWholeSize", kTgtPoolABase, 100, true},
        RangeCase{"PoolAPastItsSizeInsideTheReservation", kTgtPoolABase + 100, 1, false},
        RangeCase{"PoolBEndExactly", kTgtPoolBBase + 63, 1, true},
        RangeCase{"PoolBOneBytePast", kTgtPoolBBase + 64, 1, false},
        RangeCase{"CrossingPoolAIntoPoolB", kTgtPoolBBase - 4, 8, false},
        RangeCase{"ZeroLengthAtTheEnd", kTgtPoolABase + 100, 0, true},
        RangeCase{"LengthThatWrapsTheAddress", kTgtStaticsBase + 8, 0xFFFFFFFFu, false},
        RangeCase{"TopOfTheSpace", 0xFFFFFFFCu, 4, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargetMemoryTest, LoadsAndStoresAreLittleEndianAndMayBeUnaligned) {
    // The bytes from a upwards are 44 33 22 11, so the 16-bit load at a + 1 joins 33 and 22 into
    // 0x2233.
    const TAddr a = kTgtPoolABase + 1;
    EXPECT_TRUE(tgt_store32(a, 0x11223344u));
    EXPECT_EQ(tgt_load8(a), 0x44);
    EXPECT_EQ(tgt_load8(a + 3), 0x11);
    EXPECT_EQ(tgt_load16(a + 1), 0x2233);
    EXPECT_EQ(tgt_load32(a), 0x11223344u);
    EXPECT_TRUE(tgt_storef(a + 5, 1.5f));
    EXPECT_EQ(tgt_loadf(a + 5), 1.5f);
}

TEST_F(TargetMemoryTest, RefusedLoadReadsZeroAndRefusedStoreChangesNothing) {
    EXPECT_EQ(tgt_load32(0), 0u);
    EXPECT_EQ(tgt_load32(kTgtPoolABase + 98), 0u);
    // Bytes 98 and 99 are the pool's last two. The 32-bit store would cover 98 to 101, so it must
    // be refused whole, without writing the half that fits.
    ASSERT_TRUE(tgt_store16(kTgtPoolABase + 98, 0xBEEF));
    EXPECT_FALSE(tgt_store32(kTgtPoolABase + 98, 0x12345678u));
    EXPECT_EQ(tgt_load16(kTgtPoolABase + 98), 0xBEEF);
}

TEST_F(TargetMemoryTest, CopyAllowsOverlapAndRefusesARangeOutsideEitherSide) {
    for (uint8_t i = 0; i < 8; ++i) tgt_store8(kTgtPoolABase + i, i);
    // Bytes 0 to 7 become 0 1 0 1 2 3 4 5. A plain forward byte loop would reread what it had just
    // written and leave 1 at offset 7 instead of 5.
    EXPECT_TRUE(tgt_copy(kTgtPoolABase + 2, kTgtPoolABase, 6));
    EXPECT_EQ(tgt_load8(kTgtPoolABase + 2), 0);
    EXPECT_EQ(tgt_load8(kTgtPoolABase + 7), 5);
    EXPECT_TRUE(tgt_copy(kTgtPoolBBase, kTgtPoolABase, 8));
    EXPECT_EQ(tgt_load8(kTgtPoolBBase + 7), 5);
    EXPECT_FALSE(tgt_copy(kTgtPoolBBase + 60, kTgtPoolABase, 8));
    EXPECT_FALSE(tgt_copy(kTgtPoolBBase, 0, 8));
    EXPECT_TRUE(tgt_fill(kTgtPoolBBase, 0xAA, 64));
    EXPECT_EQ(tgt_load8(kTgtPoolBBase + 63), 0xAA);
    EXPECT_FALSE(tgt_fill(kTgtPoolBBase, 0xAA, 65));
}

TEST_F(TargetMemoryTest, ResizeZeroesThePoolAndRefusesMoreThanTheReservation) {
    tgt_store32(kTgtPoolABase, 0xFFFFFFFFu);
    EXPECT_FALSE(tgt_pool_resize(TgtRegion::pool_a, kTgtPoolReservation + 1));
    EXPECT_EQ(tgt_pool_size(TgtRegion::pool_a), 100u) << "a refused resize keeps the pool";
    EXPECT_EQ(tgt_load32(kTgtPoolABase), 0xFFFFFFFFu);
    EXPECT_TRUE(tgt_pool_resize(TgtRegion::pool_a, 10));
    // Offset 0 lies inside the new 10 bytes, so this zero is cleared content and not the answer of
    // a refused load.
    EXPECT_EQ(tgt_load32(kTgtPoolABase), 0u);
    EXPECT_FALSE(tgt_valid(kTgtPoolABase + 10, 1));
    EXPECT_FALSE(tgt_pool_resize(TgtRegion::statics, 10));
    EXPECT_EQ(tgt_pool_base(TgtRegion::pool_b), kTgtPoolBBase);
}

TEST(TargetTokenTest, TokensDecodeOnlyAtExactPositionsInsideTheirRange) {
    uint32_t row = 0;
    EXPECT_EQ(tgt_handler_token(0), kTgtHandlerTokenBase);
    EXPECT_TRUE(tgt_decode_handler_token(tgt_handler_token(311), &row));
    EXPECT_EQ(row, 311u);
    // An address between two token positions must not round down to row 5.
    EXPECT_FALSE(tgt_decode_handler_token(tgt_handler_token(5) + 4, &row));
    EXPECT_FALSE(tgt_decode_handler_token(kTgtHandlerTokenBase - 16, &row));
    EXPECT_FALSE(tgt_decode_handler_token(kTgtHandlerTokenEnd, &row));
    EXPECT_FALSE(tgt_decode_handler_token(0, &row));
    uint32_t index = 0;
    EXPECT_TRUE(tgt_decode_descriptor_token(tgt_descriptor_token(39), &index));
    EXPECT_EQ(index, 39u);
    EXPECT_FALSE(tgt_decode_descriptor_token(kTgtStaticsBase, &index));
}

TEST(TargetRegionTest, RegionOfAnAddress) {
    EXPECT_EQ(tgt_region_of(0), TgtRegion::none);
    EXPECT_EQ(tgt_region_of(kTgtStaticsBase), TgtRegion::statics);
    // Holds because the fixture's TearDown returns pool A to size 0, even when memory tests ran
    // earlier in the same process.
    EXPECT_EQ(tgt_region_of(kTgtPoolABase), TgtRegion::none) << "an empty pool holds no address";
}

}  // namespace
