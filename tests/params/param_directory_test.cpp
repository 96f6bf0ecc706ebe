#include <gtest/gtest.h>

#include <vector>

#include "params/block_directory.h"
#include "params/param_data.h"
#include "params/param_directory.h"
#include "tests/support/param_fixture.h"

using namespace fixture;

namespace {

// A directory of the given ids only, for the search tests.
class DirectorySearchTest : public ::testing::TestWithParam<std::pair<uint16_t, int>> {
protected:
    static const std::vector<ParamDirEntry>& rows() {
        static const std::vector<ParamDirEntry> r = [] {
            std::vector<ParamDirEntry> v;
            for (uint16_t id : {200, 201, 218, 360, 370, 1024, 4310, 9999, 10003}) v.push_back({id, 1, nullptr});
            return v;
        }();
        return r;
    }
    void SetUp() override {
        par_data.directory = rows().data();
        par_data.directory_count = static_cast<uint16_t>(rows().size());
    }
    void TearDown() override { par_data = par_device_data; }
};

TEST_P(DirectorySearchTest, FindAnswersTheRowOrNull) {
    const auto [id, expected_row] = GetParam();
    const ParamDirEntry* e = par_find(id);
    if (expected_row < 0) {
        EXPECT_EQ(e, nullptr) << "id " << id;
    } else {
        ASSERT_NE(e, nullptr) << "id " << id;
        EXPECT_EQ(e - rows().data(), expected_row);
    }
}

INSTANTIATE_TEST_SUITE_P(BothEndsBelowAboveBetween, DirectorySearchTest,
                         ::testing::Values(std::pair<uint16_t, int>{200, 0}, std::pair<uint16_t, int>{10003, 8},
                                           std::pair<uint16_t, int>{201, 1}, std::pair<uint16_t, int>{218, 2},
                                           std::pair<uint16_t, int>{360, 3}, std::pair<uint16_t, int>{370, 4},
                                           std::pair<uint16_t, int>{1024, 5}, std::pair<uint16_t, int>{4310, 6},
                                           std::pair<uint16_t, int>{9999, 7}, std::pair<uint16_t, int>{199, -1},
                                           std::pair<uint16_t, int>{10004, -1}, std::pair<uint16_t, int>{202, -1},
                                           std::pair<uint16_t, int>{1025, -1}, std::pair<uint16_t, int>{0, -1},
                                           std::pair<uint16_t, int>{65535, -1}));

TEST(DirectorySearch, EmptyDirectoryFindsNothing) {
    par_data.directory_count = 0;
    EXPECT_EQ(par_find(200), nullptr);
    par_data = par_device_data;
}

TEST(DirectorySearch, SingleRowIsFound) {
    const ParamDirEntry one[] = {{360, 1, nullptr}};
    par_data.directory = one;
    par_data.directory_count = 1;
    EXPECT_EQ(par_find(360), &one[0]);
    EXPECT_EQ(par_find(361), nullptr);
    par_data = par_device_data;
}

using ParamDirectoryTest = ParamModelTest;

TEST_F(ParamDirectoryTest, FindByDescriptorGivesTheSmallestIdSharingIt) {
    ParamDirEntry probe{0, 0, &fix_params[D_COUNT]};
    ASSERT_EQ(par_find_by_descriptor(&probe), 1);
    EXPECT_EQ(probe.id, ID_COUNT);
    EXPECT_EQ(probe.object, 1);
}

TEST_F(ParamDirectoryTest, FindByDescriptorOfAnUnlistedDescriptorFails) {
    const ParamDescriptor other{};
    ParamDirEntry probe{7, 7, &other};
    EXPECT_EQ(par_find_by_descriptor(&probe), 0);
    EXPECT_EQ(probe.id, 7);
}

TEST_F(ParamDirectoryTest, NextEntrySkipsSystemRowsAndEndsWithNull) {
    uint16_t cursor = 0;
    const ParamDirEntry* e = par_next_entry(&cursor);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, ID_COUNT);  // rows 0..2 belong to the system object
    EXPECT_EQ(cursor, 4);
    std::vector<uint16_t> ids;
    while ((e = par_next_entry(&cursor)) != nullptr) ids.push_back(e->id);
    EXPECT_EQ(ids.back(), ID_MISSING);
    EXPECT_EQ(cursor, par_data.directory_count);
    EXPECT_EQ(par_next_entry(&cursor), nullptr);
}

TEST_F(ParamDirectoryTest, KindAndWritableComeFromTheFlags) {
    EXPECT_EQ(par_kind(row(ID_MODE)), PK_ENUM);
    EXPECT_EQ(par_kind(row(ID_LABEL)), PK_TEXT);
    EXPECT_EQ(par_is_writable(row(ID_COUNT)), 1);
    EXPECT_EQ(par_is_writable(row(ID_MASK)), 0);
    EXPECT_EQ(par_kind(nullptr), 0);
}

TEST_F(ParamDirectoryTest, StoredValueLiesInTheRecord) {
    EXPECT_EQ(par_value_address(row(ID_GAIN)), record_of(1) + offsetof(FixParams, gain));
    EXPECT_EQ(par_value_address(row(ID_COUNT_2)), record_of(2) + offsetof(FixParams, count));
}

TEST_F(ParamDirectoryTest, StateValueCountsFromTheStatePointer) {
    // The state pointer is one byte into the state area for this type.
    EXPECT_EQ(par_value_address(row(ID_READING)), state_of(1) + offsetof(FixState, reading));
}

TEST_F(ParamDirectoryTest, SystemValueLiesInTheDeviceInformation) {
    EXPECT_EQ(par_value_address(row(ID_SYS_TAG)), kSystemInfo + offsetof(SysInfo, tag));
}

TEST_F(ParamDirectoryTest, ValueOfAnObjectOutsideTheBlockDirectoryIsNull) {
    EXPECT_EQ(par_block_context(row(ID_MISSING)), 0u);
    EXPECT_EQ(par_value_address(row(ID_MISSING)), 0u);
}

TEST_F(ParamDirectoryTest, ValueOfAnInstanceOfAnotherTypeIsNull) {
    tgt_store32(header_of(2) + kHdrClass, tgt_descriptor_token(2));
    EXPECT_EQ(par_value_address(row(ID_COUNT_2)), 0u);
}

TEST_F(ParamDirectoryTest, ValueOfAnUnregisteredInstanceIsNull) {
    tgt_store32(header_of(1) + kHdrClass, 0);
    EXPECT_EQ(par_value_address(row(ID_COUNT)), 0u);
}

TEST_F(ParamDirectoryTest, SystemValueNeedsAHeaderWithoutClass) {
    tgt_store32(kSystemHeader + kHdrClass, tgt_descriptor_token(1));
    EXPECT_EQ(par_value_address(row(ID_SYS_SERIAL)), 0u);
}

TEST_F(ParamDirectoryTest, ValueLeavingTheRecordOrStateIsNull) {
    EXPECT_EQ(par_value_address(row(ID_BEYOND)), 0u);
    EXPECT_EQ(par_value_address(row(ID_BEYOND_STATE)), 0u);
}

TEST_F(ParamDirectoryTest, StateValueWithoutStatePointerIsNull) {
    tgt_store32(header_of(1) + kHdrStatePointer, 0);
    EXPECT_EQ(par_value_address(row(ID_READING)), 0u);
}

TEST_F(ParamDirectoryTest, StoredValueWithoutRecordIsNull) {
    tgt_store32(context_of(1) + 12, 0);
    EXPECT_EQ(par_value_address(row(ID_COUNT)), 0u);
}

TEST_F(ParamDirectoryTest, StringValueOnlyForTexts) {
    EXPECT_EQ(par_string_value(row(ID_LABEL)), record_of(1) + offsetof(FixParams, label));
    EXPECT_EQ(par_string_value(row(ID_COUNT)), 0u);
}

TEST_F(ParamDirectoryTest, ClassOfADescriptorIsFoundByItsTable) {
    uint16_t index = 99;
    EXPECT_EQ(par_class_of(&fix_params[D_MODE], &index)->type_id, kFixType);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(par_class_of(&sys_params[1], &index)->type_id, 0);
    EXPECT_EQ(index, 0);
    const ParamDescriptor stray{};
    EXPECT_EQ(par_class_of(&stray, &index), nullptr);
}

TEST_F(ParamDirectoryTest, ClassTokensNameTheBlockTypes) {
    EXPECT_EQ(par_class_token(kFixType), tgt_descriptor_token(1));
    EXPECT_EQ(par_class_by_token(tgt_descriptor_token(2))->type_id, kRouterType);
    EXPECT_EQ(par_class_token(0), 0u);      // the system object has no token
    EXPECT_EQ(par_class_token(12345), 0u);
    EXPECT_EQ(par_class_by_token(tgt_descriptor_token(0)), nullptr);
    EXPECT_EQ(par_class_by_token(tgt_descriptor_token(3)), nullptr);
    EXPECT_EQ(par_class_by_token(tgt_descriptor_token(1) + 4), nullptr);
}

TEST(ParamBytes, ConversionsHaveTheirByteOrder) {
    const uint8_t be[4] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(par_read_u32_be(be), 0x12345678u);
    uint8_t out[4] = {};
    par_write_u32_le(out, 0x12345678u);
    EXPECT_EQ(out[0], 0x78);
    EXPECT_EQ(out[3], 0x12);
    par_write_u16_le(out, 0xABCD);
    EXPECT_EQ(out[0], 0xCD);
    EXPECT_EQ(out[1], 0xAB);
}

using BlockDirectoryTest = ParamModelTest;

TEST_F(BlockDirectoryTest, ContextsFollowTheWordSlots) {
    for (uint32_t i = 1; i <= kObjects; ++i) EXPECT_EQ(fb_context_by_index(i), context_of(i)) << "object " << i;
    EXPECT_EQ(fb_context_by_index(0), kSystemContext);
    EXPECT_EQ(fb_context_by_index(kObjects + 1), 0u);
}

TEST_F(BlockDirectoryTest, NoDirectoryMeansNoContextsAtAll) {
    fb_set_block_directory(0, 0);
    EXPECT_EQ(fb_context_by_index(0), 0u);
    EXPECT_EQ(fb_context_by_index(1), 0u);
    EXPECT_EQ(fb_block_count(), 0u);
}

TEST_F(BlockDirectoryTest, CountAboveTheCapacityIsCut) {
    fb_set_block_directory(kDirectory, 3);
    EXPECT_EQ(fb_block_count(), 3u);
    EXPECT_EQ(fb_context_by_index(3), context_of(3));
    EXPECT_EQ(fb_context_by_index(4), 0u);
}

TEST_F(BlockDirectoryTest, WithoutProgramOnlyTheSystemObjectIsReached) {
    fb_set_program_address(0);
    EXPECT_EQ(fb_context_by_index(1), 0u);
    EXPECT_EQ(fb_context_by_index(0), kSystemContext);
}

}  // namespace
