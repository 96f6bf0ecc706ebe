#include "TargetWin/Runtime/TUMA77XX/d_shell/float_to_int.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

namespace {

struct Case {
    double value;
    uint32_t expected;
};

class FloatToIntTest : public ::testing::TestWithParam<Case> {};

TEST_P(FloatToIntTest, TruncatesTowardZeroWrapsModulo2To32AndGives0OutsideRange) {
    EXPECT_EQ(mvl_float_to_uint(GetParam().value), GetParam().expected) << GetParam().value;
    EXPECT_EQ(mvl_float_to_int(GetParam().value), static_cast<int32_t>(GetParam().expected));
}

constexpr double kTwo32 = 4294967296.0;
constexpr double kTwo63 = 9223372036854775808.0;

INSTANTIATE_TEST_SUITE_P(
    Values, FloatToIntTest,
    ::testing::Values(Case{0.0, 0}, Case{1.9, 1}, Case{-1.9, 0xFFFFFFFFu}, Case{-0.5, 0}, Case{2147483647.0, 0x7FFFFFFFu},
                      Case{2147483648.0, 0x80000000u}, Case{4294967295.0, 0xFFFFFFFFu}, Case{kTwo32, 0},
                      Case{kTwo32 + 5.0, 5}, Case{-kTwo32 - 5.0, 0xFFFFFFFBu}, Case{kTwo63 / 2, 0},
                      Case{kTwo63, 0}, Case{-kTwo63, 0}, Case{1e300, 0},
                      Case{std::numeric_limits<double>::quiet_NaN(), 0},
                      Case{std::numeric_limits<double>::infinity(), 0},
                      Case{-std::numeric_limits<double>::infinity(), 0}));

TEST(FloatToIntTest, FloatArgumentsConvertExactly) {
    EXPECT_EQ(mvl_float_to_int(232986.0f), 232986);
    EXPECT_EQ(mvl_float_to_int(-FLT_MAX), 0);
}

}  // namespace
