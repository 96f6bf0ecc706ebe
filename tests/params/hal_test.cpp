#include "params/hal.h"

#include <gtest/gtest.h>

#include <cstring>

#include "params/nv_images.h"
#include "tests/support/store_fixture.h"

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

namespace {

// --- the simulated cells

class SimCellsTest : public ::testing::Test {
protected:
    void SetUp() override { store_fixture_reset(); }
    void TearDown() override { store_fixture_reset(); }
};

struct LedRow {
    uint8_t code;
    uint8_t channels[4];
    uint8_t expected;
};

class LedCodeTest : public SimCellsTest, public ::testing::WithParamInterface<LedRow> {};

TEST_P(LedCodeTest, LedFollowsItsCode) {
    std::memcpy(virtual_channels, GetParam().channels, 4);
    hal_cells.leds[1] = 7;
    hal_set_led(1, GetParam().code);
    EXPECT_EQ(hal_cells.leds[1], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LedCodeTest,
    ::testing::Values(LedRow{1, {0, 0, 0, 0}, 1}, LedRow{255, {0, 0, 0, 0}, 1}, LedRow{0, {255, 255, 255, 255}, 0},
                      LedRow{128, {255, 255, 255, 255}, 0}, LedRow{250, {255, 255, 255, 255}, 0},
                      LedRow{85, {255, 0, 0, 0}, 255}, LedRow{85, {0, 255, 255, 255}, 0},
                      LedRow{90, {0, 255, 0, 0}, 255}, LedRow{86, {0, 255, 0, 0}, 255},
                      LedRow{90, {255, 0, 255, 255}, 0}, LedRow{88, {0, 0, 0, 255}, 255},
                      LedRow{92, {0, 0, 0, 255}, 255}, LedRow{84, {255, 255, 255, 255}, 0},
                      LedRow{93, {255, 255, 255, 255}, 0}, LedRow{2, {0, 0, 0, 0}, 0}));

TEST_F(SimCellsTest, LedOutsideTheFourChangesNothing) {
    hal_set_led(4, 1);
    for (uint8_t led : hal_cells.leds) EXPECT_EQ(led, 0);
    EXPECT_EQ(hal_cells.indicator, 0);
}

TEST_F(SimCellsTest, IndicatorIsOnOnlyForOnCodes) {
    EXPECT_EQ(hal_set_indicator(255), 1);
    EXPECT_EQ(hal_cells.indicator, 1);
    EXPECT_EQ(hal_set_indicator(85), 0);
    EXPECT_EQ(hal_cells.indicator, 0);
}

struct KeyRow {
    uint8_t status;
    uint8_t keys;
};

class KeyTest : public SimCellsTest, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(KeyTest, FrontKeysComeFromTheStatusBits) {
    hal_cells.key_status = GetParam().status;
    EXPECT_EQ(hal_read_keys(), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTest,
                         ::testing::Values(KeyRow{0x1E, 0x0F}, KeyRow{0x10, 0x01}, KeyRow{0x08, 0x02},
                                           KeyRow{0x02, 0x04}, KeyRow{0x04, 0x08}, KeyRow{0xE1, 0x00}));

TEST_F(SimCellsTest, OutputsRelaysAndAnalogueOutputsLandInTheirCells) {
    hal_set_output_state(2, 1);
    hal_set_output_mode(3, 5);
    hal_set_output_state(4, 9);
    hal_set_output_mode(0, 9);
    hal_set_relay(3, 255);
    hal_set_relay(4, 255);
    hal_set_analog_output(2, 42.5f);
    hal_set_analog_output(4, 1.0f);

    EXPECT_EQ(hal_cells.outputs[1][0], 1);
    EXPECT_EQ(hal_cells.outputs[2][1], 5);
    EXPECT_EQ(hal_cells.outputs[0][0], 0);
    EXPECT_EQ(hal_cells.outputs[0][1], 0);
    EXPECT_EQ(hal_cells.relays[3], 255);
    EXPECT_FLOAT_EQ(hal_cells.analog_outputs[1], 425.0f);
    EXPECT_FLOAT_EQ(hal_cells.analog_outputs[2], 0.0f);
}

TEST_F(SimCellsTest, DigitalInputsReadAsOnOff) {
    hal_cells.digital_inputs[0] = 3;
    EXPECT_EQ(hal_read_aux_digital(), 255);
    EXPECT_EQ(hal_read_digital_input(), 0);
    hal_cells.digital_inputs[1] = 1;
    EXPECT_EQ(hal_read_digital_input(), 255);
}

TEST_F(SimCellsTest, DigitalCardInputsAreActiveLow) {
    uint32_t bits = 0xABCD0000;
    EXPECT_EQ(hal_read_digital_card(&bits), &bits);
    EXPECT_EQ(bits, 0xABCD00FFu);
    hal_cells.digital_inputs[2] = 1;
    hal_cells.digital_inputs[9] = 255;
    hal_read_digital_card(&bits);
    EXPECT_EQ(bits & 0xFF, 0x7Eu);
}

TEST_F(SimCellsTest, CalibrationValuesAreOneAndOne) {
    int32_t values[2] = {0, 0};
    EXPECT_EQ(hal_output_calibration(2, values), 2u);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 1);
}

// --- the EEPROM and flash page operations

TEST_F(SimCellsTest, EepromEraseWritesAtMostOnePageOfErasedBytes) {
    std::memset(nv_eeprom_image, 0, 200);
    EXPECT_EQ(hal_eeprom_write(nullptr, 100, 10, 1), 0);
    EXPECT_EQ(nv_eeprom_image[9], 0);
    EXPECT_EQ(nv_eeprom_image[10], 0xFF);
    EXPECT_EQ(nv_eeprom_image[73], 0xFF);
    EXPECT_EQ(nv_eeprom_image[74], 0);
}

TEST_F(SimCellsTest, EepromWriteAndReadGoThroughTheImage) {
    const uint8_t data[3] = {1, 2, 3};
    EXPECT_EQ(hal_eeprom_write(data, 3, 500, 0), 0);
    uint8_t back[3] = {};
    EXPECT_EQ(hal_eeprom_read(back, 3, 500), 0);
    EXPECT_EQ(std::memcmp(back, data, 3), 0);
    EXPECT_EQ(hal_flash_base(), nv_flash_image);
}

TEST_F(SimCellsTest, InjectedFaultsRefuseThenCorruptThenPass) {
    const uint8_t data[1] = {0x0F};
    hal_eeprom_inject_faults(1, 1);
    EXPECT_EQ(hal_eeprom_write(data, 1, 0, 0), 1);
    EXPECT_EQ(hal_eeprom_write(data, 1, 0, 0), 0);
    EXPECT_EQ(nv_eeprom_image[0], 0xF0);
    EXPECT_EQ(hal_eeprom_write(data, 1, 0, 0), 0);
    EXPECT_EQ(nv_eeprom_image[0], 0x0F);
}

}  // namespace
