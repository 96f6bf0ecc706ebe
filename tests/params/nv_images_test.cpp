#include "params/nv_images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "params/hal.h"
#include "platform/file_replace.h"
#include "platform/program_path.h"
#include "tests/support/store_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

class ImageFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_fixture_reset();
        plat::set_program_path(folder_.file("Vostrel"));
    }
    void TearDown() override {
        plat::set_program_path("");
        store_fixture_reset();
    }
    std::string write_bytes(const std::string& name, size_t size, uint8_t value) const {
        return folder_.write(name, std::string(size, static_cast<char>(value)));
    }
    static size_t count_of(const uint8_t* bytes, size_t size, uint8_t value) {
        size_t n = 0;
        for (size_t i = 0; i < size; ++i) n += bytes[i] == value;
        return n;
    }
    bool no_temporary_left() const { return !folder_.holds_temporary(); }

    TempFolder folder_;
};

// --- the EEPROM image file

TEST_F(ImageFilesTest, WithoutAnEepromFileTheImageIsAllZeros) {
    nv_eeprom_load();
    EXPECT_EQ(count_of(nv_eeprom_image, kNvImageSize, 0), kNvImageSize);
}

TEST_F(ImageFilesTest, ShortEepromFileReplacesOnlyItsOwnLength) {
    write_bytes("DTRimu03.bin", 1000, 0x5A);
    const std::vector<uint8_t> before(nv_eeprom_image, nv_eeprom_image + kNvImageSize);
    nv_eeprom_load();
    EXPECT_EQ(count_of(nv_eeprom_image, 1000, 0x5A), 1000u);
    EXPECT_EQ(std::memcmp(nv_eeprom_image + 1000, before.data() + 1000, kNvImageSize - 1000), 0);
}

TEST_F(ImageFilesTest, LongEepromFileFillsTheImageAndIsNeverWritten) {
    const std::string path = write_bytes("DTRimu03.bin", 20000, 0x11);
    nv_eeprom_load();
    nv_eeprom_write("\x22", 0, 1);
    nv_eeprom_sync();
    EXPECT_EQ(count_of(nv_eeprom_image + 1, kNvImageSize - 1, 0x11), kNvImageSize - 1);
    EXPECT_EQ(read_file(path), std::vector<uint8_t>(20000, 0x11));
}

TEST_F(ImageFilesTest, EepromFileLiesBesideTheProgram) {
    EXPECT_EQ(nv_eeprom_file_path(), folder_.file("DTRimu03.bin"));
}

// --- the flash image files

struct FlashNameRow {
    uint8_t type;
    const char* name;
};

class FlashFileNameTest : public ImageFilesTest, public ::testing::WithParamInterface<FlashNameRow> {};

TEST_P(FlashFileNameTest, DeviceTypeChoosesTheFlashFile) {
    hal_set_device_type(GetParam().type);
    EXPECT_EQ(nv_flash_file_path(), folder_.file(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Types, FlashFileNameTest,
                         ::testing::Values(FlashNameRow{3, "DTKelpo03.flash.bin"}, FlashNameRow{6, "DTGorta03.flash.bin"},
                                           FlashNameRow{24, "DTVosta03.flash.bin"}, FlashNameRow{0, "DTRimu03.flash.bin"},
                                           FlashNameRow{7, "DTRimu03.flash.bin"}));

TEST_F(ImageFilesTest, MissingFlashFileIsCreatedErased) {
    hal_set_device_type(6);
    std::memset(nv_flash_image, 0, kNvImageSize);

    nv_flash_load();

    EXPECT_EQ(count_of(nv_flash_image, kNvImageSize, 0xFF), kNvImageSize);
    EXPECT_EQ(read_file(folder_.file("DTGorta03.flash.bin")), std::vector<uint8_t>(kNvImageSize, 0xFF));
    EXPECT_TRUE(no_temporary_left());
}

TEST_F(ImageFilesTest, PresentFlashFileIsLoadedOverTheImage) {
    hal_set_device_type(6);
    write_bytes("DTGorta03.flash.bin", 100, 0x33);
    nv_flash_load();
    EXPECT_EQ(count_of(nv_flash_image, 100, 0x33), 100u);
    EXPECT_EQ(nv_flash_image[100], 0xFF);
}

TEST_F(ImageFilesTest, FlashWriteRewritesTheFileOfTheCurrentType) {
    hal_set_device_type(6);
    nv_flash_load();
    hal_set_device_type(24);  // set later: later writes use the new name

    nv_flash_write("\x01\x02", 10, 2);

    const std::vector<uint8_t> file = read_file(folder_.file("DTVosta03.flash.bin"));
    ASSERT_EQ(file.size(), kNvImageSize);
    EXPECT_EQ(file[10], 1);
    EXPECT_EQ(file[11], 2);
    EXPECT_EQ(read_file(folder_.file("DTGorta03.flash.bin"))[10], 0xFF);
    EXPECT_TRUE(no_temporary_left());
}

TEST_F(ImageFilesTest, FlashFileThatCannotBeWrittenIsSkipped) {
    plat::set_program_path(folder_.file("missing/Vostrel"));
    nv_flash_erase();
    EXPECT_FALSE(std::filesystem::exists(folder_.file("missing")));
}

TEST_F(ImageFilesTest, ImageFileIsReplacedWholeThroughATemporaryName) {
    const std::string path = write_bytes("image.bin", 10, 0x01);
    const uint8_t data[3] = {7, 8, 9};

    EXPECT_TRUE(nv_write_image_file(path, data, sizeof data));

    EXPECT_EQ(read_file(path), std::vector<uint8_t>({7, 8, 9}));
    EXPECT_TRUE(no_temporary_left());
    EXPECT_FALSE(nv_write_image_file(folder_.file("no/such/folder.bin"), data, sizeof data));
}

TEST_F(ImageFilesTest, AFlashFileThatCannotBeFlushedToTheDiskKeepsItsLastContents) {
    plat::set_program_path(folder_.file("Vostrel"));
    nv_flash_erase();
    const std::vector<uint8_t> erased = read_file(nv_flash_file_path());
    ASSERT_EQ(erased.size(), kNvImageSize);
    const uint8_t data[4] = {1, 2, 3, 4};

    plat::replace_fail_next(plat::ReplaceStep::kSync);
    nv_flash_write(data, 0, sizeof data);

    EXPECT_EQ(read_file(nv_flash_file_path()), erased);
    EXPECT_TRUE(no_temporary_left());
}

TEST_F(ImageFilesTest, ImageOperationsStayInsideTheImage) {
    uint8_t buffer[8];
    std::memset(buffer, 0x77, sizeof buffer);
    nv_eeprom_read(buffer, kNvImageSize - 2, sizeof buffer);
    EXPECT_EQ(buffer[1], 0xFF);
    EXPECT_EQ(buffer[2], 0x77);
    const uint8_t data[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    nv_eeprom_write(data, kNvImageSize - 2, sizeof data);
    EXPECT_EQ(nv_eeprom_image[kNvImageSize - 1], 1);
    nv_flash_write(data, 0xFFFFFFF0, sizeof data);
    EXPECT_EQ(count_of(nv_flash_image, kNvImageSize, 0xFF), kNvImageSize);
}

TEST_F(ImageFilesTest, BothImagesAre16000BytesFlashReadsItsImageAndEepromEraseFillsWith0xFF) {
    uint16_t size = 0;
    EXPECT_EQ(nv_eeprom_size(&size), 0);
    EXPECT_EQ(size, 16000);
    size = 0;
    EXPECT_EQ(nv_flash_size(&size), 0);
    EXPECT_EQ(size, 16000);

    const uint8_t data[4] = {1, 2, 3, 4};
    nv_flash_write(data, 15998, 2);
    nv_flash_write(data + 2, 100, 2);
    uint8_t buffer[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(nv_flash_read(buffer, 99, 4), 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6), (std::vector<uint8_t>{nv_flash_image[99], 3, 4, nv_flash_image[102], 9, 9}));
    std::memset(buffer, 9, sizeof buffer);
    EXPECT_EQ(nv_flash_read(buffer, 15998, 4), 0) << "a read past the end copies only what lies inside";
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{1, 2, 9, 9}));

    std::memset(nv_eeprom_image, 0x12, kNvImageSize);
    nv_eeprom_erase();
    EXPECT_EQ(count_of(nv_eeprom_image, kNvImageSize, 0xFF), kNvImageSize);
    EXPECT_FALSE(std::filesystem::exists(nv_eeprom_file_path())) << "the EEPROM file is never written";
}

// --- default data

struct DefaultDataRow {
    const char* name;
    bool in_program_folder;   // "x.bin" beside the program
    bool default_in_folder;   // "default.bin" in the path's folder
    bool path_itself;         // the path's own file
    uint8_t expected;         // first byte of the buffer after the load
};

class DefaultDataTest : public ImageFilesTest, public ::testing::WithParamInterface<DefaultDataRow> {};

TEST_P(DefaultDataTest, FirstFileFoundFillsTheBuffer) {
    const DefaultDataRow r = GetParam();
    std::filesystem::create_directory(folder_.file("tool"));
    if (r.in_program_folder) write_bytes("x.bin", 16, 1);
    if (r.default_in_folder) write_bytes("tool/default.bin", 16, 2);
    if (r.path_itself) write_bytes("tool/x.bin", 16, 3);
    uint8_t buffer[32];
    std::memset(buffer, 0xEE, sizeof buffer);

    EXPECT_EQ(nv_load_default_data(buffer, sizeof buffer, folder_.file("tool/x.bin").c_str()), 0);

    EXPECT_EQ(buffer[0], r.expected);
    EXPECT_EQ(buffer[16], 0xEE);  // only the file's length
}

INSTANTIATE_TEST_SUITE_P(Search, DefaultDataTest,
                         ::testing::Values(DefaultDataRow{"ProgramFolderFirst", true, true, true, 1},
                                           DefaultDataRow{"ThenDefaultBinInThePathsFolder", false, true, true, 2},
                                           DefaultDataRow{"ThenThePathItself", false, false, true, 3},
                                           DefaultDataRow{"NoFileLeavesTheBuffer", false, false, false, 0xEE}),
                         [](const ::testing::TestParamInfo<DefaultDataRow>& info) { return info.param.name; });

TEST_F(ImageFilesTest, DefaultDataPathWithBackslashesNamesTheFileBesideTheProgram) {
    write_bytes("x.bin", 4, 9);
    uint8_t buffer[4] = {};
    nv_load_default_data(buffer, sizeof buffer, "C:\\Tool\\x.bin");
    EXPECT_EQ(buffer[0], 9);
}

TEST_F(ImageFilesTest, DefaultDataReadsOnlyRegularFilesAndAtMostTheBuffer) {
    std::filesystem::create_directory(folder_.file("sub"));
    write_bytes("big.bin", 100, 4);
    uint8_t buffer[10];
    std::memset(buffer, 0xEE, sizeof buffer);

    nv_load_default_data(buffer, 8, folder_.file("sub").c_str());  // a folder is no file
    EXPECT_EQ(buffer[0], 0xEE);
    nv_load_default_data(buffer, 8, "big.bin");
    EXPECT_EQ(buffer[7], 4);
    EXPECT_EQ(buffer[8], 0xEE);
    nv_load_default_data(buffer, 8, "");
    EXPECT_EQ(buffer[8], 0xEE);
}

// --- data flash

TEST(DataFlash, EraseBlockErasesTwoHundredFiftySixBytesFromAnyOffset) {
    std::memset(nv_dataflash, 0, kNvDataFlashSize);
    EXPECT_NE(nv_dataflash_erase_block(0, 300), 0);
    EXPECT_EQ(nv_dataflash[299], 0);
    EXPECT_EQ(nv_dataflash[300], 0xFF);
    EXPECT_EQ(nv_dataflash[555], 0xFF);
    EXPECT_EQ(nv_dataflash[556], 0);
}

TEST(DataFlash, ProgramAndReadRoundTripAndStayInside) {
    const uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_NE(nv_dataflash_program(0, kNvDataFlashSize - 2, data, sizeof data), 0);
    uint8_t back[4] = {9, 9, 9, 9};
    EXPECT_NE(nv_dataflash_read(0, kNvDataFlashSize - 2, back, sizeof back), 0);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], 2);
    EXPECT_EQ(back[2], 9);
    EXPECT_NE(nv_dataflash_erase_block(0, kNvDataFlashSize - 1), 0);
    EXPECT_EQ(nv_dataflash[kNvDataFlashSize - 1], 0xFF);
    EXPECT_EQ(nv_dataflash_ready(0), 255);
}

TEST(DataFlash, EraseAllFillsTheWholeFlash) {
    uint8_t* base = nv_dataflash_erase_all();
    EXPECT_EQ(base, nv_dataflash);
    EXPECT_EQ(base[0], 0xFF);
    EXPECT_EQ(base[kNvDataFlashSize - 1], 0xFF);
}

}  // namespace
