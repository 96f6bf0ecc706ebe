// The device's menu as a user and the engineering tool meet it: the pages the Main
// Menu and the Configuration Menu offer by configuration (the identity of request
// 102, parameter values), the tool's look-ups 148 and 149 over the whole table and its
// availability question 211 agreeing with the rows the panel shows, and a golden
// screen of one row of each template in two languages.
#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <string>
#include <vector>

#include "data/common/menu_row_names.h"
#include "host/ipc_records.h"
#include "host/ipc_requests.h"
#include "hmi/page_functions.h"
#include "params/texts.h"
#include "tests/support/golden_screen.h"
#include "profiler/profile_store.h"
#include "tests/support/panel_harness.h"

namespace {

class MenuDeviceTest : public PanelHarness {
public:
    std::vector<RigBlock> more_blocks() const override {
        // The second loop's availability, the set-point routers and the outputs' selectors.
        return {{BT_UNIVERSAL_IP, OBJ_INPUT_1}, {BT_UNIVERSAL_IP, OBJ_INPUT_2}, {BT_ORLA_CONTROL, OBJ_LOOP_1},
                {BT_ORLA_CONTROL, OBJ_LOOP_2},  {BT_D_ROUTER_16, kSlot2BSelectorObject}};
    }
    static constexpr uint16_t kSlot2BSelectorObject = 74;  // D_ROUTER_16_IPSel_15: output 2B's source

    void TearDown() override {
        hal_apply_identity(DeviceIdentity{});
        txt_set_language(LANG_EN);
        PanelHarness::TearDown();
    }

    // The identity as the engineering tool hands it over (request 102).
    int32_t identify(int16_t w10, int16_t w12, int16_t w14) {
        std::vector<uint8_t> data(kIpcDataArea, 0);
        ipc_put<int16_t>(data.data(), kIpcIdentityOptionWords, w10);
        ipc_put<int16_t>(data.data(), kIpcIdentityOptionWords + 2, w12);
        ipc_put<int16_t>(data.data(), kIpcIdentityOptionWords + 4, w14);
        std::memcpy(data.data() + kIpcIdentityModel, "Q7-3", 4);
        return ipc_dispatch(102, 0, data.data());
    }
    int32_t request(int32_t kind, int32_t param) {
        std::vector<uint8_t> data(kIpcDataArea, 0);
        return ipc_dispatch(kind, param, data.data());
    }

    // The child pages a page list offers, in order.
    static std::vector<int32_t> offered(uint8_t page) {
        menu_set_cursor(page, 0, 1, 0);
        list_child_pages(menu_cursor());
        std::vector<int32_t> out;
        for (int32_t k = 0; k < menu_state.list_count; ++k) out.push_back(menu_state.page_list[k].value);
        return out;
    }
};

TEST_F(MenuDeviceTest, ThePageListsOfferThePagesTheConfigurationHas) {
    start_up();
    ASSERT_EQ(identify(0, 0x0001, 0), 0);
    EXPECT_EQ(offered(0), (std::vector<int32_t>{1, 2, 3, 4, 5, 9, 11, 12}));
    EXPECT_EQ(offered(4), (std::vector<int32_t>{13, 14, 18, 19, 20, 21, 24, 25, 26}));
    EXPECT_EQ(offered(13), (std::vector<int32_t>{43, 44, 48}));
    // The clock and the recorder (option byte 8 = 2), a second input and the second loop.
    set_param(par_id("DIAGNOSTIC_Ctrl_Type_00"), 1);
    ASSERT_EQ(param_int(par_id("DIAGNOSTIC_Ctrl_Type_00")), 1);
    ASSERT_EQ(identify(0x0010, 0x0001, 2), 0);
    EXPECT_EQ(offered(0), (std::vector<int32_t>{1, 2, 3, 4, 6, 8, 9, 11, 12}));
    EXPECT_EQ(offered(4), (std::vector<int32_t>{13, 15, 18, 19, 20, 21, 22, 24, 25, 26}));
    EXPECT_EQ(offered(13), (std::vector<int32_t>{43, 44, 45, 46, 48}));
    EXPECT_EQ(offered(15), (std::vector<int32_t>{16, 17}));
}

TEST_F(MenuDeviceTest, RowsAppearAndVanishWithTheConfiguration) {
    start_up();
    // Output slot 2's second source exists on a dual output only.
    const auto visible = [](uint8_t page, uint16_t row_name) {
        for (uint32_t k = 0; k < menu_row_count(page); ++k) {
            const uint32_t c = menu_cursor_word(HmiCursor{page, static_cast<uint8_t>(k), 0, 0});
            if (menu_row_def(c) == row_name) return menu_row_visible(c);
        }
        ADD_FAILURE() << "row " << row_name << " is not on page " << int(page);
        return false;
    };
    ASSERT_EQ(identify(0, 0x0010, 0), 0);  // slot 2: a relay
    EXPECT_TRUE(visible(18, R_Out2Source));
    EXPECT_FALSE(visible(18, R_Out2BSource));
    ASSERT_EQ(identify(0, 0x0090, 0), 0);  // slot 2: a dual relay
    EXPECT_FALSE(visible(18, R_Out2Source));
    EXPECT_TRUE(visible(18, R_Out2ASource));
    EXPECT_TRUE(visible(18, R_Out2BSource));
    // A value: the lock-code entry shows while a code is set.
    set_param(par_id("HMI_ConfLock_128"), 0);
    EXPECT_FALSE(visible(4, R_LockConfig));
    set_param(par_id("HMI_ConfLock_128"), 25);
    EXPECT_TRUE(visible(4, R_LockConfig));
}

// 148 gives a row's first parameter, 149 a parameter's row, over the whole table.
TEST_F(MenuDeviceTest, TheToolsLookUpsAnswerBothWaysOverTheWholeTable) {
    start();
    const MenuParamRows& pairs = menu_device_param_rows;
    std::vector<int32_t> first_of_row(kMenuRowCount, -1);
    for (uint32_t i = pairs.count; i-- > 0;) first_of_row[pairs.pairs[i].row] = pairs.pairs[i].param;
    for (uint32_t i = 0; i < pairs.count; ++i) {
        EXPECT_EQ(request(149, pairs.pairs[i].param), pairs.pairs[i].row) << pairs.pairs[i].param;
    }
    for (int32_t row = 0; row < kMenuRowCount; ++row) EXPECT_EQ(request(148, row), first_of_row[row]) << row;
    EXPECT_EQ(request(148, kMenuRowCount), -1);
    EXPECT_EQ(request(149, par_id("UNIVERSAL_IP_ScaledPV_01")), -1);  // shown only, on no row of its own
    for (uint16_t i = 0; i < par_data.directory_count; ++i) {
        const uint16_t id = par_data.directory[i].id;
        if (menu_row_of_param(id) == kMenuNone) {
            EXPECT_EQ(request(149, id), -1) << id;
        }
    }
}

// The router that selects output 2B's source is available by its panel row: the
// tool's 211 shows it exactly while the Output Configuration shows the row.
TEST_F(MenuDeviceTest, TheToolSeesTheAvailabilityThePanelShows) {
    start();
    const uint16_t id = par_id("D_ROUTER_16_IPSel_15");
    ASSERT_EQ(menu_row_of_param(id), R_Out2BSource);
    set_byte(kSlot2BSelectorObject, 17, 255);  // the router is enabled
    set_byte(kSlot2BSelectorObject, 18, 0);    // and has an output
    ASSERT_EQ(request(203, id), 0);
    for (int16_t slot2 : {0x0010, 0x0090, 0x00A0, 0x0020}) {
        ASSERT_EQ(identify(0, slot2, 0), 0);
        const uint32_t row = menu_cursor_word(HmiCursor{18, 29, 0, 0});
        ASSERT_EQ(menu_row_def(row), R_Out2BSource);
        EXPECT_EQ(request(211, 0), menu_row_visible(row) ? 1 : 0) << std::hex << slot2;
        EXPECT_EQ(request(211, 0), slot2 == 0x0090 || slot2 == 0x00A0 ? 1 : 0) << std::hex << slot2;
    }
}

// --- One row of each template, as it is drawn ------------------------------------------

struct TemplateRow {
    const char* name;
    uint8_t page;
    uint16_t row;
};

const TemplateRow kTemplateRows[] = {
    {"page_list", 4, R_ConfigMenuPages},   {"lock_code", 4, R_LockConfig},
    {"enumeration", 43, R_In1Type},         {"buffered_value", 43, R_In1Low},
    {"direct_value", 16, R_L1Bias},         {"shown_value", 8, R_RecStatus},
    {"two_values", 43, R_In1Point1},        {"text_entry", 7, R_UsbFileName},
    {"time", 22, R_ClockTime},              {"date", 22, R_ClockDate},
    {"alarm_choice", 18, R_Out1Or},         {"input_choice", 18, R_Out1OrInputs},
    {"parameter_list", 21, R_RecLoop1},     {"profile_list", 9, R_ProfSelect},
    {"segment_list", 30, R_SegSelect},      {"stick_files", 7, R_UsbFiles},
    {"alarm_list", 1, R_OpAlarms1},         {"latch_list", 1, R_OpLatches},
    {"trend", 1, R_OpTrend1},               {"operation", 1, R_OpMain},
    {"operation_edit", 1, R_OpSp1A},        {"operation_jog", 1, R_OpValve1},
    {"message", 34, R_ErrIntro},            {"message_value", 34, R_ErrSlot1},
    {"profile_panel", 10, R_RunPanel},      {"calibration", 33, R_Cal1Point1},
    {"valve_adjust", 45, R_ValveClosed},    {"four_values", 25, R_LockCodes1},
    {"text_lines", 12, R_ServiceInfo},      {"shown_number", 8, R_RecMemUsed},
    {"two_shown_values", 11, R_InfoDate},   {"long_time", 29, R_HdrRecoveryTime},
};

void PrintTo(const TemplateRow& r, std::ostream* os) { *os << r.name; }

// With a fitted recorder: its settings are offered only then.
class MenuTemplateScreenTest : public MenuDeviceTest, public ::testing::WithParamInterface<TemplateRow> {
public:
    std::vector<RigBlock> more_blocks() const override {
        std::vector<RigBlock> blocks = MenuDeviceTest::more_blocks();
        blocks.push_back({BT_RECORDER, object_index_of(BT_RECORDER, 1)});
        return blocks;
    }
};

TEST_P(MenuTemplateScreenTest, DrawsItsRowInEnglishAndGerman) {
    start_up();
    set_param(par_id("RECORDER_Fitted_108"), 1);
    const TemplateRow& t = GetParam();
    uint32_t at = kMenuNone;
    for (uint32_t k = 0; k < menu_row_count(t.page); ++k) {
        if (menu_row_def(menu_cursor_word(HmiCursor{t.page, static_cast<uint8_t>(k), 0, 0})) == t.row) at = k;
    }
    ASSERT_NE(at, kMenuNone) << "row " << t.row << " is not on page " << int(t.page);
    for (const auto& [language, suffix] : {std::pair{LANG_EN, "_en"}, std::pair{LANG_DE, "_de"}}) {
        txt_set_language(language);
        menu_set_cursor(t.page, static_cast<uint8_t>(at), 0, 0);
        menu_enter_row();
        menu_draw_row();
        EXPECT_TRUE(expect_image_eq((std::string("template_") + t.name + suffix).c_str(), screen())) << t.name << suffix;
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, MenuTemplateScreenTest, ::testing::ValuesIn(kTemplateRows),
                         [](const ::testing::TestParamInfo<TemplateRow>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The first row of every page, in one configuration (the harness's blocks, English),
// as the menu enters the page: one golden a page (page_NN.pbm).
// Each page starts from an empty profile store (entering page 27 creates a profile).
class MenuPageScreenTest : public MenuDeviceTest, public ::testing::WithParamInterface<uint8_t> {
protected:
    void SetUp() override {
        MenuDeviceTest::SetUp();
        prof_store_power_on_reset();
    }
    void TearDown() override {
        prof_store_power_on_reset();
        MenuDeviceTest::TearDown();
    }
};

TEST_P(MenuPageScreenTest, DrawsThePagesFirstRow) {
    start_up();
    txt_set_language(LANG_EN);
    const uint8_t page = GetParam();
    menu_set_cursor(page, 0xFF, 0, 0);
    menu_step_row(kMenuForward);
    menu_enter_row();
    menu_draw_row();
    char name[16];
    std::snprintf(name, sizeof name, "page_%02u", page);
    EXPECT_TRUE(expect_image_eq(name, screen())) << "page " << int(page) << " row " << int(menu_state.cursor.row);
}

INSTANTIATE_TEST_SUITE_P(Pages, MenuPageScreenTest, ::testing::Range<uint8_t>(0, 51),
                         [](const ::testing::TestParamInfo<uint8_t>& info) { return "page_" + std::to_string(info.param); });

}  // namespace
