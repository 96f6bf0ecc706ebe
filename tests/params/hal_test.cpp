#include <gtest/gtest.h>

#include "params/hal.h"

namespace {

class DeviceOptionsTest : public ::testing::Test {
protected:
    void TearDown() override { hal_apply_identity(DeviceIdentity{}); }
};

TEST_F(DeviceOptionsTest, SlotCodesComeFromTheSecondWord) {
    DeviceIdentity id{};
    id.w12 = 0x4321;
    hal_apply_identity(id);
    EXPECT_EQ(hal_device_option(1), 1);
    EXPECT_EQ(hal_device_option(2), 2);
    EXPECT_EQ(hal_device_option(3), 3);
    EXPECT_EQ(hal_device_option(7), 4);
}

struct LanguageOption {
    int16_t w16;
    uint8_t byte13;
};

class LanguageOptionTest : public DeviceOptionsTest, public ::testing::WithParamInterface<LanguageOption> {};

TEST_P(LanguageOptionTest, DefaultLanguageFromTheFourthWord) {
    DeviceIdentity id{};
    id.w16 = GetParam().w16;
    hal_apply_identity(id);
    EXPECT_EQ(hal_device_option(13), GetParam().byte13);
}

INSTANTIATE_TEST_SUITE_P(Codes, LanguageOptionTest,
                         ::testing::Values(LanguageOption{0x0000, 0}, LanguageOption{0x0010, 0},
                                           LanguageOption{0x0020, 2}, LanguageOption{0x0040, 3},
                                           LanguageOption{0x0050, 4}, LanguageOption{0x0030, 0},
                                           LanguageOption{static_cast<int16_t>(0x8040), 0}));

TEST_F(DeviceOptionsTest, FirstAndThirdWordsAndTheModelCharacter) {
    DeviceIdentity id{};
    id.w10 = 0x0725;
    id.w14 = 2;
    id.model[3] = '6';
    hal_apply_identity(id);
    EXPECT_EQ(hal_device_option(4), 5);
    EXPECT_EQ(hal_device_option(5), 1);
    EXPECT_EQ(hal_device_option(12), 1);
    EXPECT_EQ(hal_device_option(6), 7);
    EXPECT_EQ(hal_device_option(8), 2);
    EXPECT_EQ(hal_device_option(9), 1);
    EXPECT_EQ(hal_device_option(10), 1);
    EXPECT_EQ(hal_device_option(11), '6');
    EXPECT_EQ(hal_device_option(16), 0);
}

TEST(DeviceOptions, ByteTenIsSetFromTheStart) { EXPECT_EQ(hal_device_option(10), 1); }

}  // namespace
