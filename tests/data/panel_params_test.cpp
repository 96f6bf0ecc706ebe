// The directory rows of the system object and the panel, programmer, clock, trend,
// recorder and stick blocks against what the instrument states about them: ids,
// owners, kinds, storage, offsets, writability, limits, names and texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>

#include "data/common/data_set.h"
#include "data/common/object_map.h"
#include "params/param_data.h"
#include "params/param_directory.h"
#include "params/texts.h"

namespace {

constexpr int kAny = -32769;  // "not stated": the column is not checked

enum Store : uint8_t { ST_STATE, ST_STORED, ST_RECORD, ST_QUEUED };

struct Row {
    uint16_t id;
    uint16_t type;
    uint8_t instance;
    uint16_t kind;
    Store store;
    int writable;  // 1, 0 or kAny
    int offset;    // in the record or from the state pointer, or kAny
    int min;       // integer kinds: constant limits, or kAny
    int max;
};

void PrintTo(const Row& r, std::ostream* os) { *os << "id " << r.id; }

constexpr Row kRows[] = {
    // system object: device information block fields
    {210, BT_SYSTEM, 1, PK_INT, ST_STATE, kAny, 0, kAny, kAny},
    {213, BT_SYSTEM, 1, PK_INT, ST_STATE, kAny, 6, kAny, kAny},
    {370, BT_SYSTEM, 1, PK_INT, ST_STATE, kAny, 8, kAny, kAny},
    {372, BT_SYSTEM, 1, PK_INT, ST_STATE, kAny, 12, kAny, kAny},
    {208, BT_SYSTEM, 1, PK_TEXT, ST_STATE, kAny, 14, kAny, kAny},
    {207, BT_SYSTEM, 1, PK_TEXT, ST_STATE, kAny, 18, kAny, kAny},
    {201, BT_SYSTEM, 1, PK_INT, ST_STATE, kAny, 22, kAny, kAny},
    {200, BT_SYSTEM, 1, PK_INT, ST_STATE, kAny, 24, kAny, kAny},
    {216, BT_SYSTEM, 1, PK_TEXT, ST_STATE, kAny, 26, kAny, kAny},
    {203, BT_SYSTEM, 1, PK_INT, ST_STATE, kAny, 30, kAny, kAny},
    {217, BT_SYSTEM, 1, PK_TEXT, ST_STATE, kAny, 32, kAny, kAny},
    {218, BT_SYSTEM, 1, PK_TEXT, ST_STATE, kAny, 38, kAny, kAny},
    {202, BT_SYSTEM, 1, PK_INT, ST_STATE, kAny, 44, kAny, kAny},
    {204, BT_SYSTEM, 1, PK_INT, ST_STATE, kAny, 46, kAny, kAny},
    {206, BT_SYSTEM, 1, PK_TEXT, ST_STATE, kAny, 48, kAny, kAny},
    {373, BT_SYSTEM, 1, PK_INT, ST_STATE, kAny, 50, kAny, kAny},
    {374, BT_SYSTEM, 1, PK_INT, ST_STATE, kAny, 52, kAny, kAny},
    // DIAGNOSTIC
    {409, BT_DIAGNOSTIC, 1, PK_INT, ST_STORED, kAny, 0, 0, 0},
    {410, BT_DIAGNOSTIC, 1, PK_INT, ST_STORED, 0, 2, kAny, kAny},
    {411, BT_DIAGNOSTIC, 1, PK_INT, ST_STORED, kAny, 4, 0, 0},
    {400, BT_DIAGNOSTIC, 1, PK_TEXT, ST_STORED, kAny, 6, 0, 25},
    {403, BT_DIAGNOSTIC, 1, PK_TEXT, ST_STORED, kAny, 84, 0, 25},
    {406, BT_DIAGNOSTIC, 1, PK_TEXT, ST_STORED, kAny, 162, 0, 25},
    {407, BT_DIAGNOSTIC, 1, PK_TEXT, ST_STORED, kAny, 188, 0, 25},
    {360, BT_DIAGNOSTIC, 1, PK_INT, ST_STATE, 0, 0, kAny, kAny},
    {367, BT_DIAGNOSTIC, 1, PK_INT, ST_STATE, 0, 14, kAny, kAny},
    {408, BT_DIAGNOSTIC, 1, PK_ENUM, ST_STATE, kAny, 16, 0, 1},
    {412, BT_DIAGNOSTIC, 1, PK_INT, ST_STATE, 0, 18, 0, 2},
    {414, BT_DIAGNOSTIC, 1, PK_INT, ST_STATE, kAny, 20, 0, 1},
    {413, BT_DIAGNOSTIC, 1, PK_FLOAT, ST_STATE, kAny, 22, kAny, kAny},
    // HMI: all parameters writable
    {7675, BT_HMI, 1, PK_ENUM, ST_STORED, 1, kAny, kAny, kAny},
    {7676, BT_HMI, 1, PK_INT, ST_STORED, 1, kAny, 10, 100},
    {7677, BT_HMI, 1, PK_ENUM, ST_STORED, 1, kAny, 0, 1},
    {7678, BT_HMI, 1, PK_INT, ST_STORED, 1, kAny, 0, 9999},
    {7684, BT_HMI, 1, PK_INT, ST_STORED, 1, kAny, 0, 9999},
    {7685, BT_HMI, 1, PK_ENUM, ST_STORED, 1, kAny, 0, 1},
    {7686, BT_HMI, 1, PK_ENUM, ST_STORED, 1, kAny, kAny, kAny},
    {7688, BT_HMI, 1, PK_INT, ST_STORED, 1, kAny, 0, 9999},
    {7687, BT_HMI, 1, PK_INT, ST_STATE, kAny, kAny, kAny, kAny},
    // KEYS, LEDS
    {7670, BT_KEYS, 1, PK_INT, ST_STORED, 1, 0, -32768, 32767},
    {7669, BT_KEYS, 1, PK_INT, ST_STATE, 0, 0, kAny, kAny},
    {7656, BT_LEDS, 1, PK_TEXT, ST_STORED, kAny, 0, 0, 6},
    {7659, BT_LEDS, 1, PK_TEXT, ST_STORED, kAny, 78, 0, 6},
    {7660, BT_LEDS, 1, PK_TEXT, ST_STORED, kAny, 104, 0, 6},
    {7663, BT_LEDS, 1, PK_TEXT, ST_STORED, kAny, 182, 0, 6},
    {7655, BT_LEDS, 1, PK_INT, ST_STATE, kAny, 0, kAny, kAny},
    // RTC
    {7868, BT_RTC, 1, PK_ENUM, ST_STORED, kAny, 0, 0, 1},
    {7871, BT_RTC, 1, PK_ENUM, ST_STATE, 0, kAny, 0, 1},
    {7872, BT_RTC, 1, PK_INT, ST_STATE, 1, kAny, 1, 7},
    {7869, BT_RTC, 1, PK_FLOAT, ST_STATE, 1, kAny, kAny, kAny},
    {7870, BT_RTC, 1, PK_FLOAT, ST_STATE, 1, kAny, kAny, kAny},
    // TREND_VIEW, instance 2 = instance 1 + 10
    {9000, BT_TREND_VIEW, 1, PK_ENUM, ST_RECORD, 1, 0, 0, 11},
    {9001, BT_TREND_VIEW, 1, PK_ENUM, ST_QUEUED, 1, 2, 0, 3},
    {9010, BT_TREND_VIEW, 2, PK_ENUM, ST_RECORD, 1, 0, 0, 11},
    {9011, BT_TREND_VIEW, 2, PK_ENUM, ST_QUEUED, 1, 2, 0, 3},
    {9005, BT_TREND_VIEW, 1, PK_INT, ST_STATE, 0, kAny, kAny, kAny},
    {9016, BT_TREND_VIEW, 2, PK_INT, ST_STATE, 0, kAny, kAny, kAny},
    {9002, BT_TREND_VIEW, 1, PK_FLOAT, ST_STATE, 0, kAny, kAny, kAny},
    {9014, BT_TREND_VIEW, 2, PK_FLOAT, ST_STATE, 0, kAny, kAny, kAny},
    // PROFILER record
    {8234, BT_PROFILER, 1, PK_ENUM, ST_RECORD, kAny, 0, kAny, kAny},
    {8240, BT_PROFILER, 1, PK_INT, ST_QUEUED, kAny, kAny, kAny, kAny},
    {8241, BT_PROFILER, 1, PK_ENUM, ST_QUEUED, kAny, kAny, kAny, kAny},
    {8243, BT_PROFILER, 1, PK_INT, ST_QUEUED, kAny, kAny, kAny, kAny},
    {8262, BT_PROFILER, 1, PK_ENUM, ST_QUEUED, kAny, 18, kAny, kAny},
    {8233, BT_PROFILER, 1, PK_FLOAT, ST_QUEUED, kAny, 20, kAny, kAny},
    {8269, BT_PROFILER, 1, PK_FLOAT, ST_QUEUED, kAny, 48, kAny, kAny},
    {8203, BT_PROFILER, 1, PK_TEXT, ST_STORED, kAny, 78, kAny, kAny},
    {8259, BT_PROFILER, 1, PK_TEXT, ST_STORED, kAny, 104, kAny, kAny},
    // PROFILER editor state
    {8199, BT_PROFILER, 1, PK_ENUM, ST_STATE, kAny, 0, 0, 1},
    {8211, BT_PROFILER, 1, PK_INT, ST_STATE, 1, kAny, 0, 10000},
    {8212, BT_PROFILER, 1, PK_ENUM, ST_STATE, 1, kAny, 0, 8},
    {8217, BT_PROFILER, 1, PK_ENUM, ST_STATE, 1, kAny, 0, 11},
    {8249, BT_PROFILER, 1, PK_ENUM, ST_STATE, 0, kAny, 0, 1},
    {8253, BT_PROFILER, 1, PK_ENUM, ST_STATE, 0, kAny, 0, 1},
    {8261, BT_PROFILER, 1, PK_ENUM, ST_STATE, 0, kAny, 0, 3},
    {8263, BT_PROFILER, 1, PK_INT, ST_STATE, 1, kAny, 1, 2},
    {8206, BT_PROFILER, 1, PK_FLOAT, ST_STATE, 1, kAny, kAny, kAny},
    {8268, BT_PROFILER, 1, PK_FLOAT, ST_STATE, 1, kAny, kAny, kAny},
    // RECORDER: stored parameters and state values
    {7553, BT_RECORDER, 1, PK_ENUM, ST_STORED, kAny, kAny, kAny, kAny},
    {7550, BT_RECORDER, 1, PK_ENUM, ST_STORED, kAny, kAny, 0, 11},
    {7563, BT_RECORDER, 1, PK_ENUM, ST_STORED, kAny, kAny, 0, 4},
    {7589, BT_RECORDER, 1, PK_ENUM, ST_STORED, kAny, kAny, kAny, kAny},
    {7592, BT_RECORDER, 1, PK_FLOAT, ST_STORED, kAny, kAny, kAny, kAny},
    {7593, BT_RECORDER, 1, PK_FLOAT, ST_STORED, kAny, kAny, kAny, kAny},
    {7591, BT_RECORDER, 1, PK_ENUM, ST_STATE, kAny, kAny, kAny, kAny},
    {7595, BT_RECORDER, 1, PK_INT, ST_STATE, kAny, kAny, kAny, kAny},
    {7597, BT_RECORDER, 1, PK_ENUM, ST_STATE, kAny, kAny, kAny, kAny},
    {7554, BT_RECORDER, 1, PK_FLOAT, ST_STATE, kAny, kAny, kAny, kAny},
    {7605, BT_RECORDER, 1, PK_FLOAT, ST_STATE, kAny, kAny, kAny, kAny},
    // USB: the values the menu tests
    {7501, BT_USB, 1, PK_ENUM, ST_STATE, 1, kAny, 0, 4},
    {7503, BT_USB, 1, PK_ENUM, ST_STORED, kAny, kAny, 0, 1},
    {7505, BT_USB, 1, PK_ENUM, ST_STATE, kAny, kAny, 0, 6},
    {7508, BT_USB, 1, PK_ENUM, ST_STATE, 1, kAny, 0, 1},
    {7509, BT_USB, 1, PK_ENUM, ST_STATE, kAny, kAny, 0, 5},
    {7510, BT_USB, 1, PK_ENUM, ST_STATE, 1, kAny, 0, 1},
};

class PanelParam : public ::testing::TestWithParam<Row> {};

TEST_P(PanelParam, RowMatchesWhatTheInstrumentStates) {
    const Row r = GetParam();
    const ParamDirEntry* e = par_find(r.id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(object_map[e->object].type_id, r.type);
    EXPECT_EQ(object_map[e->object].instance, r.instance);
    const ParamDescriptor& d = *e->desc;
    EXPECT_EQ(d.flags & PF_KIND_MASK, r.kind);
    const uint16_t storage = d.flags & PF_STORAGE_MASK;
    switch (r.store) {
        case ST_STATE: EXPECT_EQ(storage, PF_STATE); break;
        case ST_STORED: EXPECT_NE(storage, PF_STATE); break;
        case ST_RECORD: EXPECT_EQ(storage, PF_RECORD); break;
        case ST_QUEUED: EXPECT_EQ(storage, PF_QUEUED); break;
    }
    if (r.writable != kAny) {
        EXPECT_EQ(par_is_writable(e), r.writable);
    }
    if (r.offset != kAny) {
        EXPECT_EQ(d.offset, r.offset);
    }
    if (r.min != kAny) {
        EXPECT_EQ(d.min.i, r.min);
    }
    if (r.max != kAny) {
        EXPECT_EQ(d.max.i, r.max);
    }
}

INSTANTIATE_TEST_SUITE_P(Panel, PanelParam, ::testing::ValuesIn(kRows));

bool named(uint16_t id) {
    for (uint16_t i = 0; i < par_device_data.name_count; ++i) {
        if (par_device_data.names[i].id == id) return true;
    }
    return false;
}

TEST(PanelNames, SymbolicNamesLeadToTheirIds) {
    EXPECT_EQ(par_id("HMI_Language_128"), 7675);
    EXPECT_EQ(par_id("HMI_ProfRunLock_128"), 7688);
    EXPECT_EQ(par_id("LEDS_LED1_Label_121"), 7656);
    EXPECT_EQ(par_id("DIAGNOSTIC_Data1_00"), 400);
    EXPECT_EQ(par_id("DIAGNOSTIC_Data7_00"), 406);
    EXPECT_EQ(par_id("RTC_DateFormat_129"), 7868);
    EXPECT_EQ(par_id("TREND_VIEW_Sample_134"), 9010);
    EXPECT_EQ(par_id("TREND_VIEW_ViewMode_133"), 9001);
    EXPECT_EQ(par_id("PROFILER_CtrlInOp_132"), 8260);
    EXPECT_EQ(par_id("PROFILER_EditRun_132"), 8262);
    EXPECT_EQ(par_id("RECORDER_Fitted_108"), 7553);
    EXPECT_EQ(par_id("RECORDER_IntervalLog_108"), 7550);
    EXPECT_EQ(par_id("RECORDER_LogTrigger_108"), 7563);
}

TEST(PanelNames, ParametersTheInstrumentNamesByIdHaveNoName) {
    const uint16_t unnamed[] = {7509, 7501, 7505, 7508, 7510, 7591, 7595, 7597, 8212, 8241, 8245, 409, 411};
    for (uint16_t id : unnamed) EXPECT_FALSE(named(id)) << "id " << id;
    const uint16_t with_name[] = {7675, 7656, 400, 7868, 9010, 8260, 7553};
    for (uint16_t id : with_name) EXPECT_TRUE(named(id)) << "id " << id;
}

TEST(PanelTexts, TextsTheBlocksUseAreInListA) {
    EXPECT_STREQ(txt_text_in_language(LANG_EN, 923), "ALARM");
    EXPECT_STREQ(txt_text_in_language(LANG_EN, 924), "   PRI");
    EXPECT_STREQ(txt_text_in_language(LANG_EN, 925), "  SEC");
    EXPECT_STREQ(txt_text_in_language(LANG_EN, 926), " TUNE");
    EXPECT_STREQ(txt_text_in_language(LANG_EN, 749), "Profile");
    EXPECT_STREQ(txt_text_in_language(LANG_EN, 809), "No Profile Selected");
}

TEST(PanelTexts, EveryPanelParameterHasANameText) {
    for (uint16_t i = 0; i < par_device_data.directory_count; ++i) {
        const ParamDirEntry& e = par_device_data.directory[i];
        const uint16_t type = object_map[e.object].type_id;
        const bool panel = type == BT_SYSTEM || type == BT_DIAGNOSTIC || type == BT_HMI || type == BT_KEYS ||
                           type == BT_LEDS || type == BT_RTC || type == BT_TREND_VIEW || type == BT_PROFILER ||
                           type == BT_RECORDER || type == BT_USB;
        if (!panel) continue;
        const char* name = txt_text_in_language(LANG_EN, par_text_ref_name(e.desc->text));
        EXPECT_GT(std::strlen(name), 0u) << "id " << e.id;
    }
}

TEST(PanelTexts, SystemTextFieldsKeepTheirCapacity) {
    const uint16_t ids[] = {206, 207, 208, 216, 217, 218};
    const uint8_t capacity[] = {2, 4, 4, 4, 6, 6};
    for (size_t k = 0; k < std::size(ids); ++k) {
        const ParamDirEntry* e = par_find(ids[k]);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->desc->text_capacity, capacity[k]) << "id " << ids[k];
    }
}

}  // namespace
