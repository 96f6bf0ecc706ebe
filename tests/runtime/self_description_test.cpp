#include "TargetWin/Runtime/TUMA77XX/d_shell/self_description.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TargetWin/Runtime/TUMA77XX/d_shell/config.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/kernel_shell.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/statics_layout.h"
#include "tests/support/byte_layout.h"
#include "tests/support/program_fixture.h"
#include "tests/support/request_list.h"

namespace {

using Row = RequestRow;

constexpr uint32_t kHandlerRowsSize = 3066;
constexpr uint32_t kFixedPart = 71 + kHandlerRowsSize;

class DdfTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        cfg_set_device_name("");  // formed again: "KVOSv46"
        rt_clear_load_permission();
    }
    void TearDown() override {
        cfg_set_device_name("");
        ProgramTest::TearDown();
    }

    static void install(const std::vector<Row>& rows) {
        const Bytes m = request_message(rows);
        ASSERT_EQ(res_accept_request(m.data(), static_cast<uint32_t>(m.size())), 0);
    }
    // Builds the DDF into a large buffer and answers exactly its bytes.
    static Bytes build() {
        Bytes buffer(20000, 0xAA);
        const uint8_t* last = ddf_build(buffer.data(), static_cast<uint32_t>(buffer.size()));
        EXPECT_NE(last, nullptr);
        if (last == nullptr) return {};
        buffer.resize(static_cast<size_t>(last - buffer.data() + 1));
        return buffer;
    }
    static Bytes structures_of(const Bytes& ddf) { return Bytes(ddf.begin() + kFixedPart, ddf.end()); }
};

TEST_F(DdfTest, HeaderCarriesNamesAddressesLengthsAndCycleTime) {
    install({{"MVL", 1, 5, 0x10, 1}});
    const Bytes ddf = build();
    ASSERT_GE(ddf.size(), 71u);

    Layout expected;
    expected.u8(2).u8(4).u8(60).text("KVOSv46").zeros(5).text("4.6.0.0-LDL").zeros(1).u8(2);
    expected.u32(kTgtPoolABase).u32(5).u32(kDspMainAddr + 8).u16(15).zeros(10);
    expected.u32(kDspMainAddr + 136).u16(40).u8(4).u32(2).u32(kTgtPoolABase + 20).u32(5);
    EXPECT_EQ(Bytes(ddf.begin(), ddf.begin() + 71), expected.b);
    EXPECT_EQ(tgt_load32(rt_get_dspmain() + kDspMainWordsOffset), 5u);
}

TEST_F(DdfTest, HandlerRowsPublishEveryRowInTableOrderThenAZeroWord) {
    install({{"MVL", 1, 5, 0x10, 1}});
    const Bytes ddf = build();
    ASSERT_EQ(ddf.size(), kFixedPart + 12);

    Layout rows;
    for (uint32_t r = 0; r < mvl_handler_count(); ++r) rows.name(mvl_handler_table()[r].name).u32(mvl_handler_token(r));
    rows.u32(0);
    EXPECT_EQ(rows.b.size(), kHandlerRowsSize);
    EXPECT_EQ(Bytes(ddf.begin() + 71, ddf.begin() + kFixedPart), rows.b);

    EXPECT_EQ(Bytes(ddf.begin() + 71, ddf.begin() + 79), (Layout{}.name("JPZ").u32(0x00401000).b));
    EXPECT_EQ(structures_of(ddf), Bytes(12, 0));
}

TEST_F(DdfTest, ADoubledMnemonicPublishesItsFirstRowsTokenTwice) {
    install({{"MVL", 1, 5, 0x10, 1}});
    const Bytes ddf = build();
    DdfReader reader{};
    ASSERT_EQ(ddf_read_header(ddf.data(), static_cast<uint32_t>(ddf.size()), nullptr, &reader), 1);
    std::vector<DdfHandlerInfo> rows;
    DdfHandlerInfo row{};
    while (ddf_next_handler(&reader, &row) == 1) rows.push_back(row);
    ASSERT_EQ(rows.size(), 312u);
    EXPECT_STREQ(rows[174].name, "MUXF");
    EXPECT_EQ(rows[174].address, 0x00401000u + 40 * 16);
    EXPECT_EQ(rows[40].address, rows[174].address);
}

TEST_F(DdfTest, RowsFlaggedShortFormGiveShortEntriesWithoutASeparator) {
    install({{"MVL", 1, 5, 0x10, 1}, {"A", 3, 4, 0x01, 0}, {"B", 1, 70000, 0x05, 0}});
    const TAddr a = kTgtPoolBBase + 3 * 14;
    Layout expected;
    expected.name("A").u32(a).u32(a).u32(3).u16(4).u16(0);
    expected.name("B").u32(a + 12).u32(a + 12).u32(1).u16(4464).u16(1);
    expected.zeros(12);
    EXPECT_EQ(structures_of(build()), expected.b);
}

constexpr TAddr kMixedA = kTgtPoolBBase + 4 * 14;

std::vector<Row> mixed_list() {
    return {{"MVL", 1, 5, 0x10, 1}, {"A", 1, 4, 0x01, 0}, {"U", 2, 2, 0, 0}, {"C", 1, 2, 0x01, 0}};
}

Layout mixed_entries_without_c() {
    Layout l;
    l.name("A").u32(kMixedA).u32(kMixedA).u32(1).u16(4).u16(0);
    l.u8(0);
    l.name("U").u16(1).u32(2).u32(kMixedA + 4).u32(4);
    return l;
}

TEST_F(DdfTest, TheFirstUnflaggedRowStartsTheLongEntriesForEveryLaterRow) {
    install(mixed_list());
    Layout expected = mixed_entries_without_c();
    expected.name("C").u16(1).u32(2).u32(kMixedA + 8).u32(2);
    expected.zeros(12);
    EXPECT_EQ(structures_of(build()), expected.b);
}

TEST_F(DdfTest, StatusBit8FromAnEarlierFailureDropsTheLastEntry) {
    install(mixed_list());
    sched_set_status(kStatusAllocFailed);
    Layout expected = mixed_entries_without_c();
    expected.zeros(12);
    EXPECT_EQ(structures_of(build()), expected.b);
}

TEST_F(DdfTest, AnAllocationFailureEndsTheEntriesAndDropsTheLastOneWritten) {
    install({{"MVL", 1, 5, 0x10, 1}, {"A", 1, 4, 0x01, 0}, {"P", 1, 4, 0, 1}, {"C", 1, 4, 0, 0}});
    EXPECT_EQ(structures_of(build()), Bytes(12, 0));
    EXPECT_EQ(sched_get_status() & kStatusAllocFailed, kStatusAllocFailed);
}

TEST_F(DdfTest, ASixteenCharacterNameIsWrittenWithItsNul) {
    install({{"MVL", 1, 5, 0x10, 1}, {"ABCDEFGHIJKLMNOP", 1, 2, 0, 0}});
    Layout expected;
    expected.u8(0).name("ABCDEFGHIJKLMNOP").u16(1).u32(2).u32(kTgtPoolBBase + 2 * 14).u32(2).zeros(12);
    EXPECT_EQ(structures_of(build()), expected.b);
}

TEST_F(DdfTest, WithoutAListTheHeaderReportsNoProgramAndNoEntries) {
    const Bytes ddf = build();
    ASSERT_EQ(ddf.size(), kFixedPart + 12);
    uint32_t v = 0;
    EXPECT_EQ(rt_get_u32(&ddf[28], &v), kDummyProgramWordAddr);
    EXPECT_EQ(rt_get_u32(&ddf[32], &v), 0u);
    EXPECT_EQ(rt_get_u32(&ddf[63], &v), 0u);
}

TEST_F(DdfTest, DeviceNamesAreCutOrPaddedToTwelveBytes) {
    cfg_set_device_name("ABCDEFGHIJKLMN");
    Bytes ddf = build();
    EXPECT_EQ(Bytes(ddf.begin() + 3, ddf.begin() + 16), (Layout{}.text("ABCDEFGHIJKL").u8('4').b));
    cfg_set_device_name("ABCDE");
    ddf = build();
    EXPECT_EQ(Bytes(ddf.begin() + 3, ddf.begin() + 15), (Layout{}.text("ABCDE").zeros(7).b));
}

TEST_F(DdfTest, ABuildThatDoesNotFitAnswersNullAndNeverWritesPastTheBuffer) {
    install(mixed_list());
    const Bytes whole = build();  // binds; the builds below only describe
    res_set_binding(0);
    rt_clear_load_permission();
    // The last entry (C, 16 bytes) asks for 40 bytes of room before it.
    const uint32_t needed = static_cast<uint32_t>(whole.size()) - 16 - 12 + 40;
    for (uint32_t size : {0u, 80u, 81u, kFixedPart, kFixedPart + 20, static_cast<uint32_t>(whole.size()), needed - 1}) {
        Bytes buffer(needed + 64, 0xAA);
        EXPECT_EQ(ddf_build(buffer.data(), size), nullptr) << size;
        for (size_t i = size; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xAA) << size << " wrote byte " << i;
    }
    EXPECT_EQ(rt_get_load_permission(), 0);

    Bytes buffer(needed + 64, 0xAA);
    const uint8_t* last = ddf_build(buffer.data(), needed);
    ASSERT_EQ(last, buffer.data() + whole.size() - 1);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<long>(whole.size())), whole);
    EXPECT_EQ(buffer[whole.size()], 0xAA);
    EXPECT_EQ(rt_get_load_permission(), 1);
}

TEST_F(DdfTest, IdentificationNamesTheDeviceAndTheChannelsBufferSize) {
    static uint8_t request[10000];
    svc_set_request_buffer(request, sizeof request, 1);
    uint8_t reply[31];
    std::memset(reply, 0xAA, sizeof reply);

    EXPECT_EQ(ddf_build_ident(reply, 31, 1), reply + 20);
    Layout expected;
    expected.u8(2).u8(4).u8(60).text("KVOSv46").zeros(5).u8(2).u8(4).u32(10000);
    EXPECT_EQ(Bytes(reply, reply + 21), expected.b);
    EXPECT_EQ(reply[21], 0xAA);
    EXPECT_EQ(ddf_build_ident(reply, 30, 1), nullptr);
}

TEST_F(DdfTest, TheReaderWalksHeaderHandlersAndBothFormsOfEntries) {
    install(mixed_list());
    const Bytes ddf = build();
    DdfHeaderInfo header{};
    DdfReader reader{};
    ASSERT_EQ(ddf_read_header(ddf.data(), static_cast<uint32_t>(ddf.size()), &header, &reader), 1);
    EXPECT_STREQ(header.device_name, "KVOSv46");
    EXPECT_EQ(header.program, kTgtPoolABase);
    EXPECT_EQ(header.words, 5u);
    EXPECT_EQ(header.item_ids, kTgtPoolABase + 20);
    EXPECT_EQ(header.header_area, rt_get_header_area());

    std::vector<DdfStructInfo> entries;
    DdfStructInfo e{};
    int r = 0;
    while ((r = ddf_next_struct(&reader, &e)) == 1) entries.push_back(e);
    EXPECT_EQ(r, 0);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].short_form);
    EXPECT_EQ(entries[0].address, kMixedA);
    EXPECT_EQ(entries[0].size, 4u);
    EXPECT_FALSE(entries[1].short_form);
    EXPECT_STREQ(entries[1].name, "U");
    EXPECT_EQ(entries[1].address, kMixedA + 4);
    EXPECT_EQ(entries[1].size, 4u);
    EXPECT_EQ(entries[2].address, kMixedA + 8);
}

TEST_F(DdfTest, TheReaderRefusesATruncatedDescription) {
    install(mixed_list());
    const Bytes ddf = build();
    for (size_t cut : {size_t{12}, size_t{14}, ddf.size() - 100}) {
        DdfReader reader{};
        ASSERT_EQ(ddf_read_header(ddf.data(), static_cast<uint32_t>(ddf.size() - cut), nullptr, &reader), 1);
        int r = 0;
        while ((r = ddf_next_struct(&reader, nullptr)) == 1) {
        }
        EXPECT_EQ(r, -1) << cut;
    }
    EXPECT_EQ(ddf_read_header(ddf.data(), 70, nullptr, nullptr), -1);
}

TEST(StreamOperationsTest, ElementArithmeticOfDataReferences) {
    EXPECT_EQ(rt_element_index("S", 22, 8), 2u);
    EXPECT_EQ(rt_element_index("S", 22, 0), 22u);
    EXPECT_EQ(rt_element_sub_index("S", 22, 8, 1), 7u);
    EXPECT_EQ(rt_element_sub_index("S", 22, 8, 0), 0u);
    EXPECT_EQ(rt_element_sub_index("S", 6, 70000, 1), 7u);  // 70000 taken as 4464
    EXPECT_EQ(rt_element_sub_index("S", 6, 0, 2), 4u);
    EXPECT_EQ(rt_element_address("S", 0x1000, 3, 8), 0x1018u);
}

TEST(StreamOperationsTest, PutGetFetchAndCopies) {
    uint8_t b[8] = {};
    uint32_t v = 0x11223344;
    EXPECT_EQ(rt_put_u32(b + 1, &v), b + 5);
    EXPECT_EQ(rt_put_u16(b + 5, 0xA1B2), b + 7);
    EXPECT_EQ(b[1], 0x44);
    EXPECT_EQ(b[6], 0xA1);
    uint16_t h = 0;
    EXPECT_EQ(rt_fetch_u32(b + 1, &v), b + 5);
    EXPECT_EQ(v, 0x11223344u);
    EXPECT_EQ(rt_fetch_u16(b + 5, &h), b + 7);
    EXPECT_EQ(h, 0xA1B2);

    uint8_t dst[4] = {};
    const uint8_t src[4] = {1, 2, 3, 4};
    EXPECT_EQ(rt_copy_if_ok(dst, src, 4, 0), src);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(rt_copy_if_ok(dst, src, 4, 1), dst);
    EXPECT_EQ(dst[3], 4);
    EXPECT_EQ(rt_copy_bytes(dst, 2, src + 2), 2);
    EXPECT_EQ(dst[0], 3);

    uint8_t rows[3 * 28];
    std::memset(rows, 0xFF, sizeof rows);
    uint8_t list[28] = {'M', 'V', 'L'};
    EXPECT_EQ(res_copy_list(rows, list, 1), 28);
    EXPECT_EQ(rows[0], 'M');
    EXPECT_EQ(rows[28], 0);
    EXPECT_EQ(rows[55], 0);
    EXPECT_EQ(rows[56], 0xFF);
}

TEST_F(DdfTest, TheCodeCursorReadsTheRelocationCodesByteByByte) {
    load(".level 15\nBEG\nNot a b\nEND\n");
    mvl_ids_rewind(rt_get_dspmain());
    std::string codes;
    for (uint32_t i = 0; i < program.words; ++i) codes += static_cast<char>(mvl_ids_next());
    EXPECT_EQ(codes, "12124412" "5");
}

}  // namespace
