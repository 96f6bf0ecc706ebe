#include "TargetWin/Runtime/TUMA77XX/d_shell/restart_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TargetWin/Runtime/TUMA77XX/d_shell/file_io.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/self_description.h"
#include "platform/file_replace.h"
#include "tests/support/log_lines.h"
#include "tests/support/restart_fixture.h"

namespace {

// A kept ring of eight booleans rotated one place a pass, a saved-only lamp that
// follows its first place, a scratch cell in unsaved data.
constexpr const char* kRingProgram = R"(
.struct KEEP flags=0x15
.cell ring B[8] in KEEP = 1 0 0 0 0 0 0 0
.cell step W in KEEP = 1
.struct SAVED flags=0x07
.cell lamp B in SAVED = 0xFF
.level 15 period=2
        BEG
        ROL ring step ring
        Not ring lamp
        END
)";


// "[line] text" of each log line, without the running number and the source.
std::vector<std::string> log_entries() {
    std::vector<std::string> entries;
    for (const std::string& l : drain_log()) entries.push_back(l.substr(l.find('[')));
    return entries;
}

std::vector<uint8_t> target_bytes(TAddr a, uint32_t n) {
    std::vector<uint8_t> b(n);
    tgt_read(a, b.data(), n);
    return b;
}

std::vector<uint8_t> file_part(const RestartFile& f, size_t at, size_t n) {
    return std::vector<uint8_t>(f.bytes.begin() + static_cast<long>(at), f.bytes.begin() + static_cast<long>(at + n));
}

// A stream that takes exactly `room` bytes and refuses the rest.
FILE* stream_with_room(size_t room) {
    auto* left = new size_t(room);
    cookie_io_functions_t io{};
    io.write = [](void* c, const char*, size_t n) -> ssize_t {
        auto* l = static_cast<size_t*>(c);
        const size_t k = n < *l ? n : *l;
        *l -= k;
        return static_cast<ssize_t>(k);
    };
    io.close = [](void* c) {
        delete static_cast<size_t*>(c);
        return 0;
    };
    FILE* f = fopencookie(left, "w", io);
    setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

// The eight places of a ring of booleans, "1" for true.
std::string ring_state(TAddr ring) {
    std::string s;
    for (uint32_t i = 0; i < 8; ++i) s += tgt_load8(ring + i) != 0 ? '1' : '0';
    return s;
}

// The log entry of a segment written: the name left-aligned in 17 columns.
std::string segment_entry(const std::string& name) {
    return "[590] Save Restart-Date : " + name + std::string(17 - name.size(), ' ') + " Segment  0";
}

}  // namespace

// --- Saving -------------------------------------------------------------------------

class RestartSaveTest : public RestartTest {};

TEST_F(RestartSaveTest, FileHoldsEachSectionAsItIsInMemory) {
    load(kRingProgram);
    ASSERT_EQ(save(), 1);
    const RestartFile f = saved_file();

    EXPECT_EQ(file_part(f, RestartFile::kMain, kDspMainSize), target_bytes(kDspMainAddr, kDspMainSize));
    EXPECT_EQ(f.list_size, 112u);  // the program row, two structures, the empty row
    const uint8_t* list = res_list_buffer(0);
    EXPECT_EQ(file_part(f, RestartFile::kList, 112), std::vector<uint8_t>(list, list + 112));
    EXPECT_EQ(f.words, program.words);
    EXPECT_EQ(file_part(f, f.program, 4 * f.words), target_bytes(program.program, 4 * program.words));
    EXPECT_EQ(file_part(f, f.codes, f.words + 2), target_bytes(program.item_ids, program.words + 2));

    std::vector<uint8_t> ddf(kChanBufferSize);
    res_set_binding(0);
    const uint8_t* last = ddf_build(ddf.data(), static_cast<uint32_t>(ddf.size()));
    ASSERT_NE(last, nullptr);
    ddf.resize(static_cast<size_t>(last - ddf.data() + 1));
    EXPECT_EQ(file_part(f, f.ddf, f.ddf_length), ddf);

    // Then the segments of KEEP (10 bytes) and SAVED (1 byte), and nothing more.
    std::vector<uint8_t> data = target_bytes(asm_structure(program, "KEEP"), 10);
    data.push_back(0xFF);
    EXPECT_EQ(file_part(f, f.data, f.bytes.size() - f.data), data);
}

TEST_F(RestartSaveTest, TenWordProgramTakes40BytesAnd12BytesOfCodes) {
    load(".struct S flags=0x15\n.cell a B in S\n.level 15\nBEG\nAND 2 0 a b q\n");
    ASSERT_EQ(save(), 1);
    const RestartFile f = saved_file();
    EXPECT_EQ(f.words, 10u);
    EXPECT_EQ(f.codes - f.program, 40u);
    EXPECT_EQ(f.ddf_size - f.codes, 12u);
}

TEST_F(RestartSaveTest, EachStepAndEachSegmentWritesItsLogLine) {
    load(kRingProgram);
    drain_log();
    const uint16_t first = log_message_number();
    ASSERT_EQ(save(), 1);
    const RestartFile f = saved_file();
    const std::vector<std::string> texts = {
        "[245] Save Restart-Date : DSPMain struct",
        "[299] Save Restart-Date : size of resource request list112",
        "[303] Save Restart-Date : resource request list",
        "[349] Save Restart-Date :  MVL",
        "[388] Save Restart-Date :  MVLItemIDs",
        "[480] Create DDF and save , Size :" + std::to_string(f.ddf_length),
        segment_entry("KEEP"),
        segment_entry("SAVED"),
    };
    std::vector<std::string> expected;
    for (size_t i = 0; i < texts.size(); ++i)
        expected.push_back(std::to_string(first + i) + "        d82_save " + texts[i]);
    EXPECT_EQ(drain_log(), expected);
}

TEST_F(RestartSaveTest, SaveLeavesTheChannelsResumedAndTheBindingFlagOn) {
    load(kRingProgram);
    ASSERT_EQ(save(), 1);
    EXPECT_GT(suspension.suspends, 0);
    EXPECT_FALSE(suspension.suspended);
    EXPECT_EQ(res_get_binding(), 1);
}

struct StepFailure {
    const char* name;
    std::function<int16_t(FILE*)> step;
    size_t room;
    std::vector<std::string> log;
};

class RestartSaveStepTest : public RestartTest, public ::testing::WithParamInterface<StepFailure> {};

TEST_P(RestartSaveStepTest, WriteFailureFailsTheStepWithItsLogLine) {
    load(kRingProgram);
    drain_log();
    FILE* f = stream_with_room(GetParam().room);
    EXPECT_EQ(GetParam().step(f), -1);
    std::fclose(f);
    EXPECT_EQ(log_entries(), GetParam().log);
    EXPECT_FALSE(suspension.suspended);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RestartSaveStepTest,
    ::testing::Values(
        StepFailure{"MagicNotWritten", [](FILE* f) { return ipl_save_main(f, kDspMainAddr); }, 4, {}},
        StepFailure{"MainNotWritten", [](FILE* f) { return ipl_save_main(f, kDspMainAddr); }, 8,
                    {"[249] Error : Cannot save DSPMain struct"}},
        StepFailure{"NoMain", [](FILE* f) { return ipl_save_main(f, 0); }, 1000,
                    {"[258] Error : Cannot save DSPMain struct pointer is invalid "}},
        // The two texts are swapped as the instrument writes them.
        StepFailure{"ListSizeNotWritten", ipl_save_request_list, 0, {"[314] Error : Cannot save resource request list"}},
        StepFailure{"ListRowsShort", ipl_save_request_list, 4 + 27,
                    {"[299] Save Restart-Date : size of resource request list112",
                     "[307] Error : Cannot save size of resource request list"}},
        StepFailure{"ProgramNotWritten", [](FILE* f) { return ipl_save_mvl(f, kDspMainAddr); }, 0,
                    {"[354] Error : Cannot save  MVL"}},
        StepFailure{"CodesNotWritten", [](FILE* f) { return ipl_save_item_ids(f, kDspMainAddr); }, 5,
                    {"[393] Error : Cannot save  MVLItemIDs"}},
        StepFailure{"DdfSizeNotWritten", ipl_save_ddf, 1, {"[469] Error : Cannot save  DDF "}},
        StepFailure{"DdfNotWritten", ipl_save_ddf, 2, {"[484] Error : Cannot save  DDF "}},
        StepFailure{"NoSegmentWritten", ipl_save_segments, 0,
                    {"[594] Error : Cannot save KEEP", "[594] Error : Cannot save SAVED"}},
        StepFailure{"SecondSegmentNotWritten", ipl_save_segments, 10,
                    {segment_entry("KEEP"), "[594] Error : Cannot save SAVED"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestartSaveTest, StepsWithNothingToSaveFail) {
    res_free_all();
    drain_log();
    FILE* f = stream_with_room(100000);
    EXPECT_EQ(ipl_save_request_list(f), -1);
    EXPECT_EQ(ipl_save_mvl(f, kDspMainAddr), -1);
    EXPECT_EQ(ipl_save_item_ids(f, kDspMainAddr), -1);
    EXPECT_EQ(ipl_save_segments(f), -1);
    std::fclose(f);
    EXPECT_EQ(log_entries(), (std::vector<std::string>{"[320] Error : Cannot save resource request list pointer is invalid "}));
}

TEST_F(RestartSaveTest, SaveWithoutAProgramWritesNoFile) {
    res_free_all();
    EXPECT_EQ(save(), -1);
    EXPECT_FALSE(std::filesystem::exists(ipl_path()));
    EXPECT_FALSE(folder_.holds_temporary());
}

TEST_F(RestartSaveTest, FailedSaveKeepsTheLastGoodFile) {
    load(kRingProgram);
    ASSERT_EQ(save(), 1);
    const std::vector<uint8_t> good = ipl_bytes();
    set_byte("ring", 0xFF, 5);
    svc_set_request_buffer(nullptr, 0, 0);  // the self-description has nowhere to go

    EXPECT_EQ(save(), -1);
    EXPECT_EQ(ipl_bytes(), good);
    EXPECT_FALSE(folder_.holds_temporary());
    EXPECT_FALSE(suspension.suspended);
}

// Each step of the file's replacement failing: the save fails and the last good
// file stays whole.
class RestartSaveFileFailureTest : public RestartSaveTest, public ::testing::WithParamInterface<plat::ReplaceStep> {};

TEST_P(RestartSaveFileFailureTest, KeepsTheLastGoodFile) {
    load(kRingProgram);
    ASSERT_EQ(save(), 1);
    const std::vector<uint8_t> good = ipl_bytes();
    set_byte("ring", 0xFF, 5);
    plat::replace_fail_next(GetParam());

    EXPECT_EQ(save(), -1);

    plat::replace_fail_next(plat::ReplaceStep::kNone);
    EXPECT_EQ(ipl_bytes(), good);
    EXPECT_FALSE(folder_.holds_temporary());
    EXPECT_FALSE(suspension.suspended);
}

INSTANTIATE_TEST_SUITE_P(Steps, RestartSaveFileFailureTest,
                         ::testing::Values(plat::ReplaceStep::kCreate, plat::ReplaceStep::kWrite,
                                           plat::ReplaceStep::kFlush, plat::ReplaceStep::kSync,
                                           plat::ReplaceStep::kClose, plat::ReplaceStep::kRename));

TEST_F(RestartSaveTest, FileThatCannotBeOpenedIsLogged) {
    load(kRingProgram);
    drain_log();
    std::snprintf(runtime_config.restart_path, sizeof runtime_config.restart_path, "%s",
                  folder_.file("missing/Quennet.ipl").c_str());
    EXPECT_EQ(save(), -1);
    EXPECT_EQ(log_entries(), (std::vector<std::string>{"[137]  Error Cannot open file :"}));
}

// --- Restoring ----------------------------------------------------------------------

class RestartLoadTest : public RestartTest {};

TEST_F(RestartLoadTest, RestartKeepsDataFlagged0x10AndZeroesDataSavedWith0x02Only) {
    load(R"(
.struct SAVED flags=0x07
.cell lamp B in SAVED
.struct KEEP flags=0x15
.cell ring B[8] in KEEP = 1 0 0 0 0 0 0 0
.cell step W in KEEP = 1
.struct DATA flags=0x05
.cell scratch B
.level 15 period=2
        BEG
        ROL ring step ring
        Not ring lamp
        END
)");
    for (int i = 0; i < 3; ++i) run_pass();
    set_byte("scratch", 9);
    ASSERT_EQ(byte("lamp"), 0xFF);
    ASSERT_EQ(save(), 1);
    const RestartFile f = saved_file();
    EXPECT_EQ(f.bytes.size() - f.data, 1u + 10u);  // both saved structures are in the file

    EXPECT_EQ(restart(), 1);
    EXPECT_EQ(sched_get_mode(), kModeOnline);
    EXPECT_EQ(sched_get_status(), kStatusGoodStart);
    EXPECT_EQ(res_find("KEEP", nullptr), asm_structure(program, "KEEP"));
    EXPECT_EQ(ring_state(cell("ring")), "00010000");
    EXPECT_EQ(word("step"), 1);
    EXPECT_EQ(byte("lamp"), 0);
    EXPECT_EQ(byte("scratch"), 0);

    run_cycles(1);
    EXPECT_EQ(ring_state(cell("ring")), "00001000");
    EXPECT_EQ(byte("lamp"), 0xFF);
}

TEST_F(RestartLoadTest, ReferenceKeepsItsOffsetOnlyInAShortFormStructureFlagged0x04) {
    load(R"(
.struct FIX count=4 size=8 flags=0x05
.cell f B[32] in FIX
.struct LONG count=4 size=8 flags=0x00
.cell l B[32] in LONG
.level 15
        BEG
refs:   Not f[22] l[22]
        END
)");
    ASSERT_EQ(save(), 1);
    ASSERT_EQ(restart(), 1);
    const TAddr record = asm_label(program, "refs");
    EXPECT_EQ(tgt_load32(record + 8), asm_structure(program, "FIX") + 16 + 6);
    EXPECT_EQ(tgt_load32(record + 12), asm_structure(program, "LONG") + 16);
}

TEST_F(RestartLoadTest, TheReadSelfDescriptionIsKeptAtByte20OfChannel0sRequestBuffer) {
    load(kRingProgram);
    ASSERT_EQ(save(), 1);
    const RestartFile f = saved_file();
    ASSERT_GT(f.ddf_length, 0u);

    ASSERT_EQ(restart(), 1);

    uint16_t size = 0;
    const uint8_t* ddf = ipl_get_saved_ddf(&size);
    EXPECT_EQ(ddf, svc_request_buffer(0) + 20);
    ASSERT_EQ(size, f.ddf_length);
    EXPECT_EQ(std::vector<uint8_t>(ddf, ddf + size), file_part(f, f.ddf, size));
}

TEST_F(RestartLoadTest, ListWithOnlyTheProgramRowSavesButCannotBeRestored) {
    load(".level 15\nBEG\nEND\n");
    ASSERT_EQ(save(), 1);
    EXPECT_EQ(saved_file().list_size, 2 * kResRowSize);
    EXPECT_EQ(restart(), -2);
    EXPECT_EQ(sched_get_status(), kStatusNoRestartData);
}

TEST_F(RestartLoadTest, MissingFileStartsWithoutAProgram) {
    EXPECT_EQ(restart(), -2);
    EXPECT_EQ(sched_get_mode(), kModeStop);
    EXPECT_EQ(sched_get_status(), kStatusNoRestartData);
    EXPECT_EQ(suspension.suspends, 0);
    EXPECT_FALSE(suspension.suspended);
}

// Moves every address of a saved file as if a run with other addresses had saved
// it: each handler row at an address of its own, the program and the data elsewhere.
void move_addresses(RestartFile& f, uint32_t program_shift, uint32_t data_shift) {
    size_t pos = f.ddf + kDdfHeaderSize;
    auto name_length = [&] { return std::strlen(reinterpret_cast<const char*>(&f.bytes.at(pos))); };
    std::map<uint32_t, uint32_t> handler_moves;  // old token -> new address of its first row
    for (uint32_t row = 0; f.bytes.at(pos) != 0; ++row) {
        const size_t at = pos + name_length() + 1;
        const uint32_t moved = 0x00600000 + 0x20 * row;
        handler_moves.emplace(f.u32(at), moved);
        f.set_u32(at, moved);
        pos = at + 4;
    }
    pos += 4;
    struct Range {
        uint32_t start;
        uint64_t size;
    };
    std::vector<Range> data;
    while (f.bytes.at(pos) != 0) {  // short entries: two addresses, count, u16 element size, u16
        const size_t at = pos + name_length() + 1;
        data.push_back({f.u32(at), uint64_t{f.u32(at + 8)} * f.u16(at + 12)});
        f.set_u32(at, f.u32(at) + data_shift);
        f.set_u32(at + 4, f.u32(at + 4) + data_shift);
        pos = at + 16;
    }
    for (++pos; f.bytes.at(pos) != 0;) {  // long entries: u16 segments, u32 element size, segments
        const size_t at = pos + name_length() + 1;
        const uint16_t segments = f.u16(at);
        for (uint16_t s = 0; s < segments; ++s) {
            const size_t seg = at + 6 + 8 * s;
            data.push_back({f.u32(seg), f.u32(seg + 4)});
            f.set_u32(seg, f.u32(seg) + data_shift);
        }
        pos = at + 6 + 8 * size_t{segments};
    }
    for (size_t header : {kDdfProgramOffset, kDdfItemIdsOffset}) f.set_u32(f.ddf + header, f.u32(f.ddf + header) + program_shift);
    for (size_t header : {kDdfTaskSlotsOffset, kDdfHeaderAreaOffset}) f.set_u32(f.ddf + header, f.u32(f.ddf + header) + 0x1000);

    for (uint32_t i = 0; i < f.words; ++i) {
        const uint32_t w = f.word(i);
        switch (f.code(i)) {
            case kIplCodeHandler: f.set_word(i, handler_moves.at(w)); break;
            case kIplCodeProgram: f.set_word(i, w + program_shift); break;
            case kIplCodeData:
                for (const Range& r : data) {
                    if (w >= r.start && w - r.start < r.size) f.set_word(i, w + data_shift);
                }
                break;
            default: break;
        }
    }
    for (size_t field : {RestartFile::kMain + kDspMainMvlOffset, RestartFile::kMain + kDspMainItemIdsOffset})
        f.set_u32(field, f.u32(field) + program_shift);
    for (uint16_t level = 0; level < kLevelCount; ++level) {
        if (f.u32(f.slot_record(level)) != 0) f.set_u32(f.slot_record(level), f.u32(f.slot_record(level)) + program_shift);
    }
}

TEST_F(RestartLoadTest, FileSavedWithOtherAddressesIsRelocatedAndRuns) {
    load(R"(
.struct KEEP flags=0x15
.cell ring B[8] in KEEP = 1 0 0 0 0 0 0 0
.cell step W in KEEP = 1
.struct DATA flags=0x05
.struct ARR count=4 size=2 flags=0x10   ; long form: references at element starts
.cell words W[4] in ARR
.level 15 period=2
        BEG
        ROL ring step ring
        JPZ skip ring
        Not ring lamp
skip:   Not lamp dark
        SHL ring words[2] shifted
        END
.level 3 period=10
        BEG
        NOP
        END
)");
    ASSERT_EQ(save(), 1);
    const std::vector<uint32_t> installed = program.image;
    uint32_t slots[2 * kLevelCount];
    tgt_read(sched_task_slot(0), slots, sizeof slots);
    RestartFile f = saved_file();
    move_addresses(f, 0x00123400, 0x05000000);
    ASSERT_NE(f.word(0), installed[0]);
    write_bytes(ipl_path(), f.bytes);

    ASSERT_EQ(restart(), 1);
    std::vector<uint32_t> restored(program.words);
    tgt_read(program.program, restored.data(), 4 * program.words);
    EXPECT_EQ(restored, installed);
    uint32_t restored_slots[2 * kLevelCount];
    tgt_read(sched_task_slot(0), restored_slots, sizeof restored_slots);
    EXPECT_TRUE(std::equal(std::begin(slots), std::end(slots), std::begin(restored_slots)));

    run_cycles(1);
    EXPECT_EQ(ring_state(cell("ring")), "01000000");
    EXPECT_EQ(byte("lamp"), 0);     // jumped over: the ring's first place is 0 now
    EXPECT_EQ(byte("dark"), 0xFF);
}

// Damaged files: each ends the start in STOP with status 112, the channels served.
struct Damage {
    const char* name;
    std::function<void(RestartFile&)> apply;
};

size_t find_in_ddf(const RestartFile& f, const std::string& text) {
    const auto first = f.bytes.begin() + static_cast<long>(f.ddf);
    const auto at = std::search(first, first + f.ddf_length, text.begin(), text.end());
    EXPECT_NE(at, first + f.ddf_length) << text;
    return static_cast<size_t>(at - f.bytes.begin());
}

// The first program word with a data reference.
uint32_t first_data_word(RestartFile& f) {
    for (uint32_t i = 0; i < f.words; ++i) {
        if (f.code(i) == kIplCodeData) return i;
    }
    ADD_FAILURE() << "no data reference";
    return 0;
}

class RestartDamageTest : public RestartTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(RestartDamageTest, DamagedFileStopsWithStatus112AndTheLinksServed) {
    load(kRingProgram);
    ASSERT_EQ(save(), 1);
    RestartFile f = saved_file();
    GetParam().apply(f);
    write_bytes(ipl_path(), f.bytes);

    EXPECT_EQ(restart(), -2);
    EXPECT_EQ(sched_get_mode(), kModeStop);
    EXPECT_EQ(sched_get_status(), kStatusNoRestartData);
    EXPECT_FALSE(suspension.suspended);
    EXPECT_TRUE(timer.running());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RestartDamageTest,
    ::testing::Values(
        Damage{"BadMagic", [](RestartFile& f) { f.bytes[7] = 'Z'; }},
        Damage{"ShortHeader", [](RestartFile& f) { f.bytes.resize(100); }},
        Damage{"NoListSize", [](RestartFile& f) { f.bytes.resize(RestartFile::kListSize + 3); }},
        Damage{"ListLengthNotRows", [](RestartFile& f) { f.set_u32(RestartFile::kListSize, f.list_size - 1); }},
        Damage{"ListOfOneRow", [](RestartFile& f) { f.set_u32(RestartFile::kListSize, kResRowSize); }},
        Damage{"ListOverTheCap",
               [](RestartFile& f) { f.set_u32(RestartFile::kListSize, (kIplMaxListRows + 1) * kResRowSize); }},
        Damage{"HugeListLength", [](RestartFile& f) { f.set_u32(RestartFile::kListSize, 0xFFFFFFFCu); }},
        Damage{"ListWithoutItsEmptyRow",
               [](RestartFile& f) { f.bytes[RestartFile::kList + (f.list_rows() - 1) * kResRowSize] = 'X'; }},
        Damage{"EmptyRowInsideTheList", [](RestartFile& f) { f.bytes[RestartFile::kList + kResRowSize] = 0; }},
        Damage{"ProgramRowRenamed", [](RestartFile& f) { f.bytes[RestartFile::kList] = 'X'; }},
        Damage{"StructureNotAllocatable",  // a program-type row outside pool A
               [](RestartFile& f) {
                   const size_t row = RestartFile::kList + kResRowSize;
                   f.bytes[row + 24] = 0x05;
                   f.set_u16(row + 26, 1);
               }},
        Damage{"TruncatedList", [](RestartFile& f) { f.bytes.resize(RestartFile::kList + 50); }},
        Damage{"TruncatedProgram", [](RestartFile& f) { f.bytes.resize(f.program + 10); }},
        Damage{"TruncatedCodes", [](RestartFile& f) { f.bytes.resize(f.codes + 3); }},
        Damage{"TruncatedDdf", [](RestartFile& f) { f.bytes.resize(f.ddf + 100); }},
        Damage{"TruncatedData", [](RestartFile& f) { f.bytes.pop_back(); }},
        Damage{"DdfSizeNotBelowTheRoom", [](RestartFile& f) { f.set_u16(f.ddf_size, kChanBufferSize - 20); }},
        Damage{"DdfCutInsideTheHandlerRows", [](RestartFile& f) { f.set_u16(f.ddf_size, kDdfHeaderSize + 9); }},
        Damage{"HandlerNameUnterminated",
               [](RestartFile& f) { std::memset(&f.bytes[f.ddf + kDdfHeaderSize], 'A', 40); }},
        Damage{"CodesRunningOut",
               [](RestartFile& f) {
                   for (uint32_t i = f.words - 1; i < f.words + 2; ++i) f.code(i) = kIplCodeConstant;
               }},
        Damage{"UnknownCode", [](RestartFile& f) { f.code(2) = '7'; }},
        Damage{"RelocationPastTheWords",
               [](RestartFile& f) {
                   f.code(f.words - 1) = kIplCodeConstant;
                   f.code(f.words) = kIplCodeProgram;
               }},
        Damage{"HandlerNotInTheSavedRows", [](RestartFile& f) { f.set_word(0, 0x12345678); }},
        Damage{"MnemonicUnknownToday", [](RestartFile& f) { f.bytes[find_in_ddf(f, std::string("BEG", 4)) + 2] = 'X'; }},
        Damage{"ReferenceOutsideEveryStructure", [](RestartFile& f) { f.set_word(first_data_word(f), 0x7F000000); }},
        Damage{"ReferencePastItsSegment",
               [](RestartFile& f) {
                   // The saved KEEP claims 100 elements; a reference into element 50.
                   const size_t entry = find_in_ddf(f, std::string("KEEP", 5)) + 5;
                   f.set_u32(entry + 8, 100);
                   f.set_word(first_data_word(f), f.u32(entry) + 50 * 10);
               }},
        Damage{"StructureNameUnknownToday", [](RestartFile& f) { f.bytes[find_in_ddf(f, std::string("KEEP", 5)) + 3] = 'Q'; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestartLoadTest, AfterADamagedFileAProgramCanStillBeLoadedAndRun) {
    write_bytes(ipl_path(), std::vector<uint8_t>(kIplMagic, kIplMagic + kIplMagicSize));
    ASSERT_EQ(restart(), -2);
    load(kRingProgram);
    sched_set_mode(kModeReset);  // the levels from the new task slots
    go_online();
    run_cycles(1);
    EXPECT_EQ(ring_state(cell("ring")), "01000000");
}

// --- Relocation pieces, on a self-description written by hand ------------------------

class SavedDdf {
public:
    SavedDdf() : b_(kDdfHeaderSize, 0) {}
    SavedDdf& program(uint32_t address) {
        std::memcpy(&b_[kDdfProgramOffset], &address, 4);
        return *this;
    }
    SavedDdf& handler(const char* name, uint32_t address) {
        put_name(name);
        put32(address);
        return *this;
    }
    SavedDdf& end_handlers() {
        put32(0);
        return *this;
    }
    SavedDdf& short_entry(const char* name, uint32_t address, uint32_t count, uint16_t element, uint16_t sub) {
        put_name(name);
        put32(address);
        put32(address);
        put32(count);
        put16(element);
        put16(sub);
        return *this;
    }
    SavedDdf& separator() {
        b_.push_back(0);
        return *this;
    }
    SavedDdf& long_entry(const char* name, uint32_t element, std::vector<std::pair<uint32_t, uint32_t>> segments) {
        put_name(name);
        put16(static_cast<uint16_t>(segments.size()));
        put32(element);
        for (auto [a, s] : segments) {
            put32(a);
            put32(s);
        }
        return *this;
    }
    SavedDdf& end() {
        b_.insert(b_.end(), kDdfEndSize, 0);
        return *this;
    }
    // Installs it as the saved self-description.
    void install() { ipl_set_saved_ddf(b_.data(), static_cast<uint16_t>(b_.size())); }
    const std::vector<uint8_t>& bytes() const { return b_; }

private:
    void put_name(const char* n) { b_.insert(b_.end(), n, n + std::strlen(n) + 1); }
    void put32(uint32_t v) { b_.insert(b_.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); }
    void put16(uint16_t v) { b_.insert(b_.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2); }
    std::vector<uint8_t> b_;
};

class RelocationTest : public ProgramTest {
protected:
    void TearDown() override {
        ipl_set_saved_ddf(nullptr, 0);
        ProgramTest::TearDown();
    }
    SavedDdf ddf_;
};

struct OldRefCase {
    const char* name;
    uint32_t old_address;
    int found;
    const char* structure;
    uint32_t index;
    uint32_t sub_index;
};

class OldRefTest : public RelocationTest, public ::testing::WithParamInterface<OldRefCase> {};

TEST_P(OldRefTest, OldAddressNamesStructureElementAndSubIndex) {
    ddf_.handler("NOP", 0x100)
        .end_handlers()
        .short_entry("FIX", 0x5000, 4, 8, 1)   // [0x5000, 0x5020), offsets kept
        .short_entry("PLAIN", 0x5020, 2, 8, 0)  // [0x5020, 0x5030)
        .separator()
        .long_entry("LONG", 8, {{0x6000, 32}})
        .long_entry("FLAT", 0, {{0x7000, 16}})
        .end()
        .install();
    IplDataRef ref{};
    ASSERT_EQ(ipl_locate_old_ref(GetParam().old_address, &ref), GetParam().found);
    if (GetParam().found != 1) return;
    EXPECT_STREQ(ref.name, GetParam().structure);
    EXPECT_EQ(ref.index, GetParam().index);
    EXPECT_EQ(ref.sub_index, GetParam().sub_index);
}

INSTANTIATE_TEST_SUITE_P(
    References, OldRefTest,
    ::testing::Values(OldRefCase{"ShortFormKeepsTheOffset", 0x5000 + 22, 1, "FIX", 2, 7},
                      OldRefCase{"ShortFormWithoutTheFlag", 0x5020 + 14, 1, "PLAIN", 1, 0},
                      OldRefCase{"FirstBytePastIsTheNextEntry", 0x5020, 1, "PLAIN", 0, 0},
                      OldRefCase{"FirstBytePastTheLastIsNone", 0x5030, -1, "", 0, 0},
                      OldRefCase{"LongForm", 0x6000 + 22, 1, "LONG", 2, 0},
                      OldRefCase{"ElementSize0IndexesBytes", 0x7000 + 5, 1, "FLAT", 5, 0},
                      OldRefCase{"BelowEveryEntry", 0x4FFF, -1, "", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RelocationTest, ReferenceResolvesInsideTheCurrentSegmentOnly) {
    load(".struct S count=4 size=8 flags=0x05\n.cell s B[32] in S\n.level 15\nBEG\nEND\n");
    const TAddr s = asm_structure(program, "S");
    auto resolve = [](const char* name, uint32_t index, uint32_t sub) -> int64_t {
        IplDataRef ref{};
        std::snprintf(ref.name, sizeof ref.name, "%s", name);
        ref.index = index;
        ref.sub_index = sub;
        TAddr a = 0;
        return ipl_resolve_ref(ref, &a) == 1 ? int64_t{a} : -1;
    };
    EXPECT_EQ(resolve("S", 2, 7), s + 16 + 6);
    EXPECT_EQ(resolve("S", 2, 0), s + 16);
    EXPECT_EQ(resolve("S", 3, 8), s + 24 + 7);
    EXPECT_EQ(resolve("S", 3, 9), -1);  // one past the segment
    EXPECT_EQ(resolve("S", 4, 0), -1);
    EXPECT_EQ(resolve("T", 0, 0), -1);
    EXPECT_EQ(resolve("MVL", 0, 5), program.program + 4);
}

TEST_F(RelocationTest, HandlerAddressNamesTheFirstSavedRowAndTheFirstCurrentRow) {
    ddf_.handler("BEG", 0x100).handler("NOP", 0x200).handler("END", 0x200).end_handlers().end().install();
    char name[kDdfNameMax + 1] = {};
    ASSERT_EQ(ipl_handler_name(0x200, name), 1);
    EXPECT_STREQ(name, "NOP");
    EXPECT_EQ(ipl_handler_name(0x300, name), -1);
    EXPECT_EQ(ipl_handler_address("NOP"), mvl_handler_token(1));
    EXPECT_EQ(ipl_handler_address("NOPE"), 0u);
}

TEST_F(RelocationTest, HandlerRowsPastThe312thAreNotRead) {
    for (uint32_t i = 0; i < kMvlHandlerCount; ++i) ddf_.handler("NOP", 0x100);
    ddf_.handler("BEG", 0x200).end_handlers().end().install();
    char name[kDdfNameMax + 1] = {};
    EXPECT_EQ(ipl_handler_name(0x200, name), -1);
    EXPECT_EQ(ipl_check_ddf(ddf_.bytes().data(), static_cast<uint32_t>(ddf_.bytes().size())), -1);
}

TEST_F(RelocationTest, CodesRelocateHandlerAndProgramWordsKeepConstantsAndStopAtTheEnd) {
    load(".struct S flags=0x15\n.cell a B in S\n.level 15\nBEG\nNOP\nNOP\nEND\n");
    const TAddr p = program.program;
    const TAddr old_p = p - 0x40;
    ddf_.program(old_p).handler("BEG", 0x5550).handler("NOP", 0x5555).end_handlers().end().install();
    const uint32_t words[] = {0x5555, old_p + 8, 0xABCD, 0x5555};
    tgt_write(p, words, sizeof words);
    tgt_write(program.item_ids, "1235", 4);
    tgt_store32(sched_task_slot(15) + 4, old_p);
    tgt_store32(sched_task_slot(3) + 4, 0);

    ASSERT_EQ(ipl_relocate(), 1);
    EXPECT_EQ(tgt_load32(p), mvl_handler_token(1));
    EXPECT_EQ(tgt_load32(p + 4), p + 8);
    EXPECT_EQ(tgt_load32(p + 8), 0xABCDu);
    EXPECT_EQ(tgt_load32(p + 12), 0x5555u);  // after the end code: not relocated
    EXPECT_EQ(tgt_load32(sched_task_slot(15) + 4), p);
    EXPECT_EQ(tgt_load32(sched_task_slot(3) + 4), 0u);
}

TEST_F(RelocationTest, WellFormedSelfDescriptionsPassTheCheckAndCutOnesFail) {
    ddf_.handler("NOP", 0x100).end_handlers().short_entry("S", 0x5000, 1, 4, 0).separator().long_entry("L", 4, {{0x6000, 4}}).end();
    const std::vector<uint8_t>& b = ddf_.bytes();
    EXPECT_EQ(ipl_check_ddf(b.data(), static_cast<uint32_t>(b.size())), 1);
    for (uint32_t cut : {0u, 70u, 76u, 80u, static_cast<uint32_t>(b.size()) - kDdfEndSize - 3})
        EXPECT_EQ(ipl_check_ddf(b.data(), cut), -1) << cut;
}
