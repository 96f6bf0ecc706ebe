#include "TargetWin/Runtime/TUMA77XX/d_shell/structure_directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TargetWin/Runtime/TUMA77XX/d_shell/kernel_shell.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/self_description.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/statics_layout.h"
#include "tests/support/program_fixture.h"
#include "tests/support/request_list.h"

namespace {

using Row = RequestRow;

Row program_row(uint32_t words) { return Row{"MVL", 1, words, 0x10, 1}; }

std::vector<std::string> announced;
std::vector<ResourceSegment> announced_segments;
void note_provided(int32_t a, void* b) {
    EXPECT_EQ(a, 2);
    const ResourcePair* pair = static_cast<ResourcePair*>(b);
    announced.emplace_back(pair->request->name, strnlen(pair->request->name, 16));
    announced_segments.push_back(*pair->segment);
}
int freed = 0;
void note_free(int32_t, void*) { ++freed; }
int16_t veto_value = 0;
void veto_request(int32_t, void* b) { *static_cast<EventVeto*>(b)->veto = veto_value; }

class DirectoryTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        announced.clear();
        announced_segments.clear();
        freed = 0;
        veto_value = 0;
        rt_set_hook(kModuleNone, kEventResourceProvided, note_provided);
        rt_set_hook(kModuleNone, kEventResourceFree, note_free);
    }

    static int16_t install(const std::vector<Row>& rows) {
        const std::vector<uint8_t> m = request_message(rows);
        return mvl_install_request_list(m.data(), static_cast<uint32_t>(m.size()));
    }
    // The walk of a self-description build, as request 32's reply makes it.
    static void bind() {
        static uint8_t ddf[10000];
        ASSERT_NE(ddf_build(ddf, sizeof ddf), nullptr);
    }
    static ResourceSegment segment(uint16_t index) {
        uint16_t count = 0;
        const TAddr rows = res_get_segments(&count);
        EXPECT_LT(index, count);
        ResourceSegment s{};
        res_segment_load(rows + 14 * index, &s);
        return s;
    }
    static TAddr program_address() { return tgt_load32(rt_get_mvl_ref()); }
    static TAddr codes_address() { return tgt_load32(rt_get_item_ids_ref()); }
};

struct SizingCase {
    const char* name;
    std::vector<Row> rows;
    uint32_t pool_a;
    uint32_t pool_b;
};

class PoolSizingTest : public DirectoryTest, public ::testing::WithParamInterface<SizingCase> {};

TEST_P(PoolSizingTest, SizesBothPoolsExactlyFromTheList) {
    ASSERT_EQ(install(GetParam().rows), 1);
    EXPECT_EQ(tgt_pool_size(TgtRegion::pool_a), GetParam().pool_a);
    EXPECT_EQ(tgt_pool_size(TgtRegion::pool_b), GetParam().pool_b);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PoolSizingTest,
    ::testing::Values(
        SizingCase{"ProgramOfFiveWords", {program_row(5)}, 20 + 8, 14},
        SizingCase{"ProgramOfFourWords", {program_row(4)}, 16 + 6, 14},
        SizingCase{"TwoOddRowsInPoolBAreEachRoundedToEven",
                   {program_row(5), {"A", 1, 3, 0, 0}, {"B", 3, 1, 0, 0}},
                   28, 3 * 14 + 4 + 4},
        SizingCase{"AnOddRowInPoolA", {program_row(5), {"A", 1, 3, 0x10, 0}, {"B", 2, 2, 0x10, 3}}, 28 + 4 + 4, 3 * 14},
        SizingCase{"AnUncountedRowTakesOnlyItsSegmentRow", {program_row(5), {"U", 10, 4, 0x20, 0}}, 28, 2 * 14},
        SizingCase{"RowsOutsideTheDirectoryAreNotCounted", {program_row(5), {"X", 10, 4, 0, 2000}}, 28, 14},
        SizingCase{"CountTimesElementSize", {program_row(1), {"A", 7, 6, 0, 0}}, 4 + 4, 2 * 14 + 42}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectoryTest, TheWalkPlacesEveryStructureInListOrderAndAnnouncesIt) {
    ASSERT_EQ(install({program_row(5), {"A", 1, 3, 0, 0}, {"R", 2, 4, 0x10, 0}, {"B", 3, 1, 0, 0}}), 1);
    bind();

    EXPECT_EQ(program_address(), kTgtPoolABase);
    EXPECT_EQ(codes_address(), kTgtPoolABase + 20);
    EXPECT_EQ(segment(0).address, kTgtPoolABase);
    EXPECT_EQ(segment(0).size, 20u);
    const TAddr structures_b = kTgtPoolBBase + 4 * 14;
    EXPECT_EQ(res_find("A", nullptr), structures_b);
    EXPECT_EQ(res_find("R", nullptr), kTgtPoolABase + 28);
    EXPECT_EQ(res_find("B", nullptr), structures_b + 4);
    EXPECT_EQ(res_pool_b_fill(), tgt_pool_size(TgtRegion::pool_b));
    EXPECT_EQ(res_pool_a_fill(), tgt_pool_size(TgtRegion::pool_a));
    EXPECT_EQ(announced, (std::vector<std::string>{"A", "R", "B"}));
    EXPECT_EQ(announced_segments[1].address, kTgtPoolABase + 28);
    EXPECT_EQ(announced_segments[1].size, 8u);
    EXPECT_EQ(announced_segments[1].count, 1);
    EXPECT_EQ(announced_segments[1].element_size, 4u);
}

TEST_F(DirectoryTest, TheSameListAgainKeepsDirectoryDataAndAddresses) {
    const std::vector<Row> rows = {program_row(5), {"A", 1, 4, 0, 0}};
    install(rows);
    bind();
    const TAddr a = res_find("A", nullptr);
    tgt_store32(a, 0xCAFE);
    sched_set_mode(kModeOnline);
    announced.clear();

    EXPECT_EQ(install(rows), 0);
    EXPECT_EQ(res_get_binding(), 0);
    bind();

    EXPECT_EQ(res_find("A", nullptr), a);
    EXPECT_EQ(tgt_load32(a), 0xCAFEu);
    EXPECT_EQ(program_address(), kTgtPoolABase);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(sched_get_mode(), kModeOnline);
    EXPECT_EQ(freed, 0);
}

TEST_F(DirectoryTest, AListThatDiffersOnlyInTheSpareByteIsTheSame) {
    install({program_row(5), {"A", 1, 4, 0, 0}});
    Row changed{"A", 1, 4, 0, 0};
    changed.spare = 9;
    EXPECT_EQ(install({program_row(5), changed}), 0);
}

TEST_F(DirectoryTest, AChangedListStopsFreesAndRebuilds) {
    install({program_row(5), {"A", 1, 4, 0, 0}});
    bind();
    tgt_store32(res_find("A", nullptr), 0xCAFE);
    sched_set_mode(kModeOnline);

    EXPECT_EQ(install({program_row(5), {"A", 1, 8, 0, 0}}), 1);

    EXPECT_EQ(sched_get_mode(), kModeStop);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(res_get_binding(), 1);
    bind();
    uint32_t size = 0;
    const TAddr a = res_find("A", &size);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(tgt_load32(a), 0u);
}

TEST_F(DirectoryTest, ARowCountThatDoesNotFitTheLengthInstallsNothing) {
    std::vector<uint8_t> m = request_message({program_row(5), {"A", 1, 4, 0, 0}});
    const uint32_t too_many = 3;
    std::memcpy(&m[1], &too_many, 4);
    EXPECT_EQ(mvl_install_request_list(m.data(), static_cast<uint32_t>(m.size())), -1);
    EXPECT_EQ(res_get_list(), nullptr);
    const uint32_t huge = 0xFFFFFFFF;
    std::memcpy(&m[1], &huge, 4);
    EXPECT_EQ(mvl_install_request_list(m.data(), static_cast<uint32_t>(m.size())), -1);
    EXPECT_EQ(mvl_install_request_list(m.data(), 4), -1);
    EXPECT_EQ(res_get_list(), nullptr);
}

TEST_F(DirectoryTest, APoolOverItsCapCannotBeCreatedAndNothingStays) {
    // 2^32 - 1 squared wraps to 1 in 32 bits; in 64 bits it is far over the cap.
    EXPECT_EQ(install({program_row(5), {"BIG", 0xFFFFFFFF, 0xFFFFFFFF, 0, 0}}), -1);
    EXPECT_EQ(res_get_list(), nullptr);
    EXPECT_EQ(tgt_pool_size(TgtRegion::pool_a), 0u);
    EXPECT_EQ(tgt_pool_size(TgtRegion::pool_b), 0u);
    EXPECT_EQ(install({program_row(5), {"BIG", 1, kTgtPoolReservation + 1, 0x10, 0}}), -1);
    EXPECT_EQ(install({program_row(5), {"FITS", 1, kTgtPoolReservation - 28, 0x10, 0}}), 1);
}

TEST_F(DirectoryTest, AnAllocationThatDoesNotFitSetsStatusBit8AndEndsTheWalk) {
    // Type 1 allocates from pool A, which the sizing gave nothing for this row.
    install({program_row(5), {"A", 1, 4, 0, 0}, {"P", 1, 4, 0, 1}, {"C", 1, 4, 0, 0}});
    bind();
    EXPECT_EQ(sched_get_status() & kStatusAllocFailed, kStatusAllocFailed);
    EXPECT_EQ(announced, std::vector<std::string>{"A"});
    EXPECT_EQ(res_find("C", nullptr), 0u);
}

TEST_F(DirectoryTest, ATypeWithoutAnAllocationMethodFails) {
    install({program_row(5), {"T", 1, 4, 0x10, 5}});
    bind();
    EXPECT_EQ(sched_get_status() & kStatusAllocFailed, kStatusAllocFailed);
}

TEST_F(DirectoryTest, TypeFourTakesPoolAAndFlagsItsRow) {
    install({program_row(5), {"K", 1, 0, 0, 4}});
    bind();
    EXPECT_EQ(res_find("K", nullptr), kTgtPoolABase + 28);
    EXPECT_EQ(res_get_list()[1].flags, 0x10);
    EXPECT_EQ(sched_get_status() & kStatusAllocFailed, 0);
}

TEST_F(DirectoryTest, AnUncountedRowGetsAnEmptySegmentAndIsNotAnnounced) {
    install({program_row(5), {"U", 10, 4, 0x20, 0}, {"A", 1, 4, 0, 0}});
    bind();
    const ResourceSegment u = segment(1);
    EXPECT_EQ(u.address, 0u);
    EXPECT_EQ(u.size, 0u);
    EXPECT_EQ(res_find("A", nullptr), kTgtPoolBBase + 3 * 14);
    EXPECT_EQ(announced, std::vector<std::string>{"A"});
    EXPECT_EQ(sched_get_status() & kStatusAllocFailed, 0);
}

TEST_F(DirectoryTest, TheProgramRowIsBoundWithCountOne) {
    install({Row{"MVL", 7, 5, 0x10, 1}});
    bind();
    EXPECT_EQ(res_get_list()[0].count, 1u);
    EXPECT_EQ(tgt_load32(rt_get_dspmain() + kDspMainWordsOffset), 5u);
}

TEST_F(DirectoryTest, WithoutAProgramRowThePointersNameTheDummyWord) {
    install({Row{"NOTMVL", 1, 5, 0x10, 1}});
    bind();
    EXPECT_EQ(program_address(), kDummyProgramWordAddr);
    EXPECT_EQ(codes_address(), 0u);
}

TEST_F(DirectoryTest, LocateAnswersProgramCodesStructureOrNothing) {
    install({program_row(5), {"A", 3, 4, 0x10, 3}, {"B", 1, 2, 0x10, 0}});
    bind();
    const TAddr a = res_find("A", nullptr);
    MvlLocation loc{};
    EXPECT_EQ(mvl_locate(kTgtPoolABase, nullptr), 1);
    EXPECT_EQ(mvl_locate(kTgtPoolABase + 19, nullptr), 1);
    EXPECT_EQ(mvl_locate(kTgtPoolABase + 20, nullptr), 2);
    EXPECT_EQ(mvl_locate(kTgtPoolABase + 24, nullptr), 2);
    EXPECT_EQ(mvl_locate(kTgtPoolABase + 25, nullptr), -1);  // the codes' two extra bytes
    EXPECT_EQ(a, kTgtPoolABase + 28);
    EXPECT_EQ(mvl_locate(a + 6, &loc), 3);
    EXPECT_EQ(loc.request, &res_get_list()[1]);
    EXPECT_EQ(loc.element, 1u);
    EXPECT_EQ(loc.element_offset, 2u);
    EXPECT_EQ(loc.offset, 6u);
    EXPECT_EQ(loc.row, 1);
    EXPECT_EQ(mvl_locate(a + 12, &loc), 0);  // one past A is the start of B
    EXPECT_EQ(loc.row, 2);
    EXPECT_EQ(mvl_locate(a + 14, nullptr), -1);
    EXPECT_EQ(mvl_locate(kTgtPoolBBase, nullptr), -1);  // the segment rows
}

struct AccessCase {
    const char* name;
    int base;         // 0 program, 1 codes, 2 structure A, 3 task slots, 4 header area, 5 DSPMain
    int32_t offset;
    uint32_t length;
    int16_t expected;
};

class WriteAccessTest : public DirectoryTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(WriteAccessTest, AdmitsAWriteOnlyWhollyInsideTheRangeItStartsIn) {
    install({program_row(5), {"A", 3, 4, 0, 0}});
    bind();
    const TAddr bases[] = {kTgtPoolABase, kTgtPoolABase + 20, res_find("A", nullptr), sched_task_slot(0),
                           rt_get_header_area(), rt_get_dspmain()};
    const AccessCase& c = GetParam();
    static const uint8_t data[256] = {};
    EXPECT_EQ(mvl_write_access(bases[c.base] + static_cast<uint32_t>(c.offset), data, c.length), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, WriteAccessTest,
    ::testing::Values(AccessCase{"WholeProgram", 0, 0, 20, 1}, AccessCase{"PastTheProgram", 0, 0, 21, 0},
                      AccessCase{"LastProgramByte", 0, 19, 1, 1}, AccessCase{"WholeCodes", 1, 0, 5, 1},
                      AccessCase{"IntoTheCodesExtraBytes", 1, 0, 6, 0}, AccessCase{"CodesExtraByte", 1, 5, 1, 0},
                      AccessCase{"WholeStructure", 2, 0, 12, 1}, AccessCase{"PastTheStructure", 2, 8, 5, 0},
                      AccessCase{"OnePastTheStructure", 2, 12, 1, 0}, AccessCase{"TaskSlotZero", 3, 0, 8, 1},
                      AccessCase{"FromSlot14IntoTheHeaderArea", 3, 14 * 8, 8 + 8 + 40, 1},
                      AccessCase{"FromSlot14PastTheHeaderArea", 3, 14 * 8, 8 + 8 + 41, 0},
                      AccessCase{"SlotFifteen", 3, 15 * 8, 4, 0}, AccessCase{"LastHeaderByte", 4, 39, 1, 1},
                      AccessCase{"PastTheHeaderArea", 4, 39, 2, 0}, AccessCase{"ProgramPointer", 5, 0, 4, 0},
                      AccessCase{"RelocationPointer", 5, 176, 4, 0}, AccessCase{"BeforeTheSlots", 3, -1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectoryTest, WriteAccessOutsideEveryStructureIsRefused) {
    install({program_row(5)});
    bind();
    const uint8_t b = 0;
    EXPECT_EQ(mvl_write_access(kTgtPoolBBase, &b, 1), 0);
    EXPECT_EQ(mvl_write_access(0, &b, 1), 0);
    EXPECT_EQ(rt_write_access(kTgtPoolABase, &b, 1), 1);
}

TEST_F(DirectoryTest, AnAdmittedWriteIsCheckedAgainByTheTargetSpace) {
    // DSPMain as restart data could leave it: a program beyond the target space.
    tgt_store32(rt_get_mvl_ref(), 0x03000000);
    rt_set_mvl_words(4);
    const uint32_t word = 7;
    EXPECT_EQ(mvl_write_access(0x03000000, &word, 4), 1);
    EXPECT_FALSE(tgt_write(0x03000000, &word, 4));
}

TEST_F(DirectoryTest, ClearDataZeroesTheRowsThatShareNoBitWithTheMask) {
    install({program_row(5), {"SAVED", 1, 4, 0x02, 0}, {"KEPT", 1, 4, 0x10, 0}});
    bind();
    tgt_store32(kTgtPoolABase, 0x11);
    tgt_store32(res_find("SAVED", nullptr), 0x22);
    tgt_store32(res_find("KEPT", nullptr), 0x33);

    EXPECT_EQ(res_clear_data(0x10), 1);
    EXPECT_EQ(tgt_load32(kTgtPoolABase), 0x11u);
    EXPECT_EQ(tgt_load32(res_find("SAVED", nullptr)), 0u);
    EXPECT_EQ(tgt_load32(res_find("KEPT", nullptr)), 0x33u);

    EXPECT_EQ(res_clear_data(0), 1);
    EXPECT_EQ(tgt_load32(kTgtPoolABase), 0u);
    EXPECT_EQ(tgt_load32(res_find("KEPT", nullptr)), 0u);
}

TEST_F(DirectoryTest, ClearDataWithoutADirectoryAnswersMinusTwo) { EXPECT_EQ(res_clear_data(0), -2); }

TEST_F(DirectoryTest, FindAnswersTheFirstRowOfANameAndItsSize) {
    install({program_row(5), {"D", 1, 4, 0, 0}, {"D", 1, 8, 0, 0}, {"SIXTEEN_CHARS_AB", 1, 2, 0, 0}});
    bind();
    uint32_t size = 0;
    EXPECT_EQ(res_find("D", &size), kTgtPoolBBase + 4 * 14);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(res_find("MVL", &size), kTgtPoolABase);
    EXPECT_EQ(size, 20u);
    EXPECT_NE(res_find("SIXTEEN_CHARS_AB_AND_MORE", nullptr), 0u);  // at most 16 bytes compared
    size = 77;
    EXPECT_EQ(res_find("NONE", &size), 0u);
    EXPECT_EQ(size, 77u);
}

TEST_F(DirectoryTest, FindWithoutADirectoryAnswersZero) { EXPECT_EQ(res_find("MVL", nullptr), 0u); }

TEST_F(DirectoryTest, FreeAllClearsTheLoadPermissionRaisesEvent7AndDropsEverything) {
    install({program_row(5), {"A", 1, 4, 0, 0}});
    bind();
    EXPECT_EQ(rt_get_load_permission(), 1);

    EXPECT_EQ(res_free_all(), 1);

    EXPECT_EQ(rt_get_load_permission(), 0);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(res_get_list(), nullptr);
    EXPECT_EQ(res_get_segments(nullptr), 0u);
    EXPECT_EQ(tgt_pool_size(TgtRegion::pool_a), 0u);
    EXPECT_EQ(tgt_pool_size(TgtRegion::pool_b), 0u);
    EXPECT_EQ(program_address(), kDummyProgramWordAddr);
    EXPECT_EQ(codes_address(), 0u);
    EXPECT_EQ(mvl_locate(kTgtPoolABase, nullptr), -1);
}

TEST_F(DirectoryTest, AVetoOfEvent10RefusesTheListAndKeepsTheDirectory) {
    const std::vector<uint8_t> first = request_message({program_row(5), {"A", 1, 4, 0, 0}});
    ASSERT_EQ(res_accept_request(first.data(), static_cast<uint32_t>(first.size())), 0);
    rt_set_hook(kModuleNone, kEventBeforeRequest, veto_request);
    veto_value = 3;

    const std::vector<uint8_t> second = request_message({program_row(5), {"B", 1, 4, 0, 0}});
    EXPECT_EQ(res_accept_request(second.data(), static_cast<uint32_t>(second.size())), 3);

    EXPECT_EQ(res_list_rows(), 2u);
    EXPECT_STREQ(res_get_list()[1].name, "A");
    EXPECT_EQ(freed, 0);
}

TEST_F(DirectoryTest, TheListArrivesThroughTheChannelsRequestBuffer) {
    static uint8_t buffer[10000];
    const std::vector<uint8_t> m = request_message({program_row(5), {"A", 1, 4, 0, 0}});
    std::memcpy(buffer, m.data(), m.size());
    svc_set_request_buffer(buffer, sizeof buffer, 0);
    svc_received_length = static_cast<uint16_t>(m.size());

    EXPECT_EQ(res_accept_request_list(0), 0);
    EXPECT_EQ(res_list_rows(), 2u);

    svc_received_length = static_cast<uint16_t>(m.size() - 1);
    res_free_all();
    res_accept_request_list(0);
    EXPECT_EQ(res_get_list(), nullptr);
}

TEST_F(DirectoryTest, ListBufferIsTerminatedAndInstallsOnlyItself) {
    uint8_t* buffer = res_list_buffer(28);
    ASSERT_NE(buffer, nullptr);
    std::memset(buffer, 'x', 28);  // a row without its terminating row
    EXPECT_EQ(res_list_size(), 28u);
    EXPECT_EQ(res_set_list(buffer + 1), 0);
    EXPECT_EQ(res_set_list(buffer), 1);
    EXPECT_EQ(res_list_rows(), 1u);
    EXPECT_EQ(res_list_buffer(0), buffer);
    EXPECT_EQ(res_list_buffer(0xFFFFFFFF), nullptr);
    EXPECT_EQ(res_list_size(), 0xFFFFFFFFu);
    EXPECT_EQ(res_get_list(), nullptr);
}

int released = 0;
int16_t count_release(ResourcePair*) {
    ++released;
    return 1;
}

TEST_F(DirectoryTest, FreeAllReleasesProgramCodesAndRowsOfTypeThreeAndAbove) {
    static const ResReleaseMethod counting[kResMethodCount] = {count_release, count_release, count_release,
                                                               count_release, count_release};
    install({program_row(5), {"D", 1, 4, 0, 0}, {"T3", 1, 4, 0x10, 3}, {"T4", 1, 4, 0x10, 4}});
    bind();
    mvl_set_release_methods(counting, kResMethodCount);
    released = 0;
    res_free_all();
    res_install_methods(0, nullptr);
    EXPECT_EQ(released, 4);
}

}  // namespace
