#include "params/device_info.h"

#include <gtest/gtest.h>

#include <cstring>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"
#include "data/common/device_info_defaults.h"
#include "params/nv_images.h"
#include "params/texts.h"
#include "tests/support/store_fixture.h"

namespace {

class DeviceInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_fixture_reset();
        std::memset(nv_eeprom_image, 0x5A, kNvImageSize);
        language_byte = LANG_DE;
    }
    void TearDown() override {
        dev_reset_info_block();
        store_fixture_reset();
        language_byte = LANG_EN;
    }
    static DeviceInfoBlock block() {
        DeviceInfoBlock b;
        tgt_read(kDeviceInfoAddr, &b, sizeof b);
        return b;
    }
    static void put(const DeviceInfoBlock& b) { tgt_write(kDeviceInfoAddr, &b, sizeof b); }
    static bool eeprom_all(uint8_t v) {
        for (uint8_t b : nv_eeprom_image) {
            if (b != v) return false;
        }
        return true;
    }
};

TEST_F(DeviceInfoTest, BuiltInBlockIsInPlaceFromTheStart) {
    const DeviceInfoBlock b = block();
    EXPECT_EQ(std::memcmp(&b, &device_info_defaults, sizeof b), 0);
    EXPECT_EQ(+b.ProdYear, 2010);
    EXPECT_STREQ(b.ReleaseMark, " 406A");
}

TEST_F(DeviceInfoTest, IntactBlockChangesNothingAndSetsItsLanguage) {
    DeviceInfoBlock b = device_info_defaults;
    b.SerialNo1 = 77;
    b.DataFormat = 5;
    b.Language = 3;
    put(b);

    dev_check_info_block();

    const DeviceInfoBlock after = block();
    EXPECT_EQ(std::memcmp(&after, &b, sizeof b), 0);
    EXPECT_TRUE(eeprom_all(0x5A));
    EXPECT_EQ(language_byte, LANG_IT);
}

TEST_F(DeviceInfoTest, LostMarkerRestoresTheMarkedFieldsAndErasesTheEeprom) {
    DeviceInfoBlock b = device_info_defaults;
    b.BuildMark[1] = 'X';
    b.DataFormat = 5;
    b.OptionVersion = 9;
    b.FwBuild = 9;
    b.Spare1 = 9;
    b.Spare2 = 9;
    b.Language = 4;
    b.SerialNo1 = 77;
    b.HwCode[0] = 'Q';
    put(b);

    dev_check_info_block();

    const DeviceInfoBlock after = block();
    EXPECT_STREQ(after.BuildMark, " 0p20");
    EXPECT_EQ(+after.DataFormat, 20);
    EXPECT_EQ(+after.OptionVersion, 3);
    EXPECT_EQ(+after.FwBuild, 1);
    EXPECT_EQ(+after.Spare1, 0);
    EXPECT_EQ(+after.Spare2, 0);
    EXPECT_EQ(+after.Language, 1);
    EXPECT_EQ(+after.SerialNo1, 77);  // the production marker still holds
    EXPECT_EQ(after.HwCode[0], 'Q');
    EXPECT_TRUE(eeprom_all(0xFF));
    EXPECT_EQ(language_byte, LANG_EN);
}

TEST_F(DeviceInfoTest, LostProductionMarkerRestoresTheProductionFieldsToo) {
    DeviceInfoBlock b{};
    b.ProdMark = 1;
    b.SerialNo1 = 77;
    b.reserved = 0x1234;
    put(b);

    dev_check_info_block();

    DeviceInfoBlock expected = device_info_defaults;
    expected.reserved = 0x1234;  // the reserved word is nobody's
    const DeviceInfoBlock after = block();
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0);
    EXPECT_TRUE(eeprom_all(0xFF));
}

}  // namespace
