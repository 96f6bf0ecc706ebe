// The value, text and page-list renderers: the texts they build from the items'
// references and the parameters behind them, and where they draw them.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "data/common/data_set.h"
#include "data/common/fonts.h"
#include "data/common/menu_device.h"
#include "data/common/text_ids.h"
#include "hmi/edit_handlers.h"
#include "hmi/menu_engine.h"
#include "hmi/predicates.h"
#include "hmi/renderers.h"
#include "params/device_info.h"
#include "params/hal.h"
#include "tests/support/block_rig.h"

namespace {

// One page, two rows of one field of one item each: row 0 plain, row 1 buffered.
const MenuRect kRects[] = {{0, 0, 80, 160}, {10, 20, 12, 100}};
const MenuItem kItems[] = {{1, 0}, {1, 1}};
const uint8_t kSmallItem[] = {0};
const uint8_t kMediumItem[] = {1};
const MenuField kFields[] = {{0, kMenuNoIndex, kMenuNoIndex, menu_span(kSmallItem)},
                             {0, kMenuNoIndex, kMenuNoIndex, menu_span(kMediumItem)}};
const uint8_t kLayout0[] = {0};
const uint8_t kLayout1[] = {1};
const MenuRowLayout kLayouts[] = {{menu_span(kLayout0)}, {menu_span(kLayout1)}};
const MenuFieldEntry kEntries[] = {{0, 0}};
const MenuParamRef kRefs[] = {{kRefLast, kMenuNone}};
const MenuHandlerPair kPairs[] = {{kMenuNoIndex, 1}};
const MenuRow kLines[] = {
    {0, 0, 0x00, 0, menu_span(kEntries), menu_span(kRefs), menu_span(kPairs)},
    {0, 0, 0x80, 0, menu_span(kEntries), menu_span(kRefs), menu_span(kPairs)},
    {0, 0, 0x00, 1, menu_span(kEntries), menu_span(kRefs), menu_span(kPairs)},
};
// Pages 0 and 1 show rows 0, 1, 2; page 2 (the setup wizard) row 0 eighty times.
const auto kRowLists = [] {
    std::array<uint16_t, 4 + 81> rows{0, 1, 2, kMenuNone};
    rows[4 + 80] = kMenuNone;
    return rows;
}();
const MenuPage kPages[] = {{0, 0, 0, 0, TXT_MainMenu, 0, 0, 0, 0}, {0, 0, 0, 0, TXT_Profiler, 0, 0, 0, 0},
                           {0, 0, 0, 0, TXT_SetupWizard, 0, 0, 0, 4}};
const MenuPredicate kPredicates[] = {pred_shown};
const LcdFont* const kFonts[] = {&menu_font_small, &menu_font_medium, &menu_font_large, nullptr};
const MenuTables kTables = {menu_span(kPages),   {kRowLists.data(), static_cast<uint32_t>(kRowLists.size())}, menu_span(kLines), menu_span(kLayouts),
                            menu_span(kFields),  menu_span(kItems),    menu_span(kRects), menu_span(kPredicates),
                            {},                  {},                   {},                {},
                            menu_span(kFonts),   {},                   {}};

constexpr uint16_t kCycleTimeObject = 68;  // CYCLE_TIME_CycleTime_89: a float of one decimal
constexpr uint16_t kHmiObject = 110;

class RenderersTest : public BlockRig {
protected:
    void SetUp() override {
        BlockRig::SetUp();
        menu_use_tables(&kTables);
        menu_state = MenuState{};
        rend_reset_text_scroll();
        lay_out({{BT_UNIVERSAL_IP, 2}, {BT_CYCLE_TIME, kCycleTimeObject}, {BT_DIAGNOSTIC, OBJ_DIAGNOSTIC}, {BT_HMI, kHmiObject}});
        start();
    }
    void TearDown() override {
        menu_use_tables(nullptr);
        menu_state = MenuState{};
        second_input(false);
        BlockRig::TearDown();
    }
    static uint32_t on_row(uint8_t row, uint8_t page = 0) { return menu_cursor_word({page, row, 0, 0}); }
    static std::string value_text(uint32_t cursor, const MenuParamRef& ref) {
        char text[48];
        rend_value_text(cursor, ref, text, sizeof text);
        return text;
    }
    // The frame buffer after the drawing, against the text drawn plainly at (x, y)
    // (and a second text at (x2, y)).
    template <typename Draw>
    static ::testing::AssertionResult draws(Draw draw, const char* text, int x, int y, const LcdFont& font,
                                            const char* text2 = nullptr, int x2 = 0) {
        lcd_fill(0);
        draw();
        uint8_t actual[kLcdBufferSize];
        std::memcpy(actual, lcd_frame_buffer, kLcdBufferSize);
        lcd_fill(0);
        if (text != nullptr) lcd_draw_text(text, x, y, font);
        if (text2 != nullptr) lcd_draw_text(text2, x2, y, font);
        if (std::memcmp(actual, lcd_frame_buffer, kLcdBufferSize) == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not \"" << (text != nullptr ? text : "(nothing)") << "\" at " << x << ", " << y;
    }
};

constexpr uint16_t kCycleTime = par_index("CYCLE_TIME_CycleTime_89");
constexpr uint16_t kSetupLock = par_index("HMI_SetupLock_128");
constexpr uint16_t kLanguage = par_index("HMI_Language_128");

TEST_F(RenderersTest, ValueTextsFollowTheKindOfTheReferenceAndOfItsParameter) {
    const MenuParamRef cycle{kRefParam | kRefLast, kCycleTime};
    set_param(par_id("HMI_SetupLock_128"), 4321);
    struct Case {
        const char* name;
        float cycle_time;  // the float parameter's value
        MenuParamRef ref;
        uint8_t row;
        int32_t edit_value;
        const char* text;
    };
    const Case cases[] = {
        {"Nothing", 20.0f, {kRefLast, 0}, 0, 0, ""},
        {"NoParameter", 20.0f, {kRefParam | kRefLast, kMenuNone}, 0, 0, "No param!"},
        {"ParameterOutsideTheDirectory", 20.0f, {kRefParam | kRefLast, 60000}, 0, 0, "No param!"},
        {"Integer", 20.0f, {kRefParam | kRefLast, kSetupLock}, 0, 0, "4321"},
        {"FloatWithItsDecimals", 20.0f, cycle, 0, 0, "20.0"},
        {"NegativeFloat", -7.25f, cycle, 0, 0, "-7.2"},
        {"SevenCharactersLoseADecimal", 12345.6f, cycle, 0, 0, "12346"},
        {"EightCharactersLoseTwo", 123456.7f, cycle, 0, 0, "123457"},
        {"TooLongForTheDisplay", 1e20f, cycle, 0, 0, "****"},
        {"NoValue", -FLT_MAX, cycle, 0, 0, "****"},
        {"NotANumber", NAN, cycle, 0, 0, "???"},
        {"Infinite", INFINITY, cycle, 0, 0, "???"},
        {"NegativeInfinite", -INFINITY, cycle, 0, 0, "???"},
        {"AnEnumerationIsNoNumber", 20.0f, {kRefParam | kRefLast, kLanguage}, 0, 0, "BADDEF"},
        {"TheLockCodeEntry", 20.0f, {kRefEditValue | kRefLast, 3}, 0, 7, "0007"},
        {"AnotherEditValue", 20.0f, {kRefEditValue | kRefLast, 2}, 0, 7, "BADDEF"},
        {"ATextIdShowsNoNumber", 20.0f, {kRefText | kRefLast, TXT_MainMenu}, 0, 0, ""},
        {"ABufferedIntegerShowsTheEditValue", 20.0f, {kRefParam | kRefLast, kSetupLock}, 1, -12, "-12"},
        {"ABufferedFloatShowsTheEditValueScaled", 20.0f, cycle, 1, 1234, "123.4"},
        {"ABufferedLargeValueLosesItsDecimal", 20.0f, cycle, 1, INT32_MAX, "214748368"},
    };
    for (const Case& c : cases) {
        set_param(par_id("CYCLE_TIME_CycleTime_89"), c.cycle_time);
        menu_state.edit_value = c.edit_value;
        EXPECT_EQ(value_text(on_row(c.row), c.ref), c.text) << c.name;
    }
}

TEST_F(RenderersTest, TheValueRendererCentresOnTheFontsAdvanceAndPutsTheUnitBehind) {
    set_param(par_id("CYCLE_TIME_CycleTime_89"), 20.0f);
    const MenuParamRef cycle{kRefParam | kRefLast, kCycleTime};
    const LcdRect r{10, 20, 12, 100};
    // Small font: 6 columns a character; "20.0" is 24 wide.
    EXPECT_TRUE(draws([&] { rend_value(on_row(0), cycle, r, kRendCentre, nullptr); }, "20.0", 10 + 50 - 12, 20, menu_font_small));
    EXPECT_TRUE(draws([&] { rend_value(on_row(0), cycle, r, kRendRight, nullptr); }, "20.0", 10 + 100 - 24, 20, menu_font_small));
    EXPECT_TRUE(draws([&] { rend_value(on_row(0), cycle, r, kRendLeft, " s"); }, "20.0 s", 10, 20, menu_font_small));
    EXPECT_TRUE(draws([&] { rend_value(on_row(0), cycle, r, kRendCentre, " s"); }, "20.0 s", 10 + 50 - 12, 20, menu_font_small));
    EXPECT_TRUE(draws([&] { rend_value(on_row(0), {kRefLast, 0}, r, kRendCentre, " s"); }, nullptr, 0, 0, menu_font_small));
    // A text too long for the display keeps its unit; no number ("???") shows none.
    set_param(par_id("CYCLE_TIME_CycleTime_89"), 1e20f);
    EXPECT_TRUE(draws([&] { rend_value(on_row(0), cycle, r, kRendLeft, " s"); }, "**** s", 10, 20, menu_font_small));
    for (float v : {NAN, INFINITY, -INFINITY}) {
        set_param(par_id("CYCLE_TIME_CycleTime_89"), v);
        EXPECT_TRUE(draws([&] { rend_value(on_row(0), cycle, r, kRendLeft, " s"); }, "???", 10, 20, menu_font_small)) << v;
    }
    set_param(par_id("CYCLE_TIME_CycleTime_89"), 20.0f);
    // The table's renderer 1 on an item of the medium font (9 columns a character).
    menu_state.edit_value = 42;
    const uint32_t item = on_row(2);
    EXPECT_TRUE(draws([&] { rend_value(item, {kRefEditValue | kRefLast, 3}, r, kRendCentre, nullptr); }, "0042",
                      10 + 50 - 18, 20, menu_font_medium));
}

TEST_F(RenderersTest, TextsOfTheListParameterNamesAndPageTitles) {
    const LcdRect r{0, 10, 12, 160};
    EXPECT_TRUE(draws([&] { rend_text(on_row(0), {kRefText | kRefLast, TXT_MainMenu}, r, false); }, "Main Menu", 0, 10, menu_font_small));
    EXPECT_TRUE(draws([&] { rend_text(on_row(0), {kRefText | kRefLast, TXT_MainMenu}, r, true); }, "Main Menu",
                      80 - 27, 10, menu_font_small));
    EXPECT_TRUE(draws([&] { rend_text(on_row(0), {kRefParamName | kRefLast, kSetupLock}, r, false); }, "Setup Lock Code", 0, 10,
                      menu_font_small));
    EXPECT_TRUE(draws([&] { rend_text(on_row(0, 1), {kRefSpecial | kRefLast, kMenuNone}, r, false); }, "Profiler", 0, 10,
                      menu_font_small));
    EXPECT_TRUE(draws([&] { rend_text(on_row(0), {kRefSelector | kRefLast, 1}, r, false); }, "BADDEF", 0, 10, menu_font_small));
    EXPECT_TRUE(draws([&] { rend_text(on_row(0), {kRefLast, 0}, r, false); }, nullptr, 0, 0, menu_font_small));
    EXPECT_TRUE(draws([&] { rend_text(on_row(0), {kRefParamName | kRefLast, 60000}, r, false); }, "No param!", 0, 10,
                      menu_font_small));
}

TEST_F(RenderersTest, TheSetupWizardsTitleNamesTheLoopOrInputOfTheRow) {
    DeviceIdentity id{};
    id.w10 = 0x10;  // a standard second input
    hal_apply_identity(id);
    const LcdRect r{0, 0, 12, 160};
    const auto title = [&](uint8_t row) { rend_text(menu_cursor_word({2, row, 0, 0}), {kRefSpecial | kRefLast, kMenuNone}, r, false); };
    // The label right-aligned by its characters' width (5 columns each), the title left.
    const auto with_label = [&](const char* label, uint8_t row) {
        return draws([&] { title(row); }, "Setup Wizard", 0, 0, menu_font_small, label,
                     160 - static_cast<int>(std::strlen(label)) * 5);
    };
    set_param(par_id("DIAGNOSTIC_Ctrl_Type_00"), 0);  // one loop: the input's number
    EXPECT_TRUE(with_label("Input 1", 3));
    EXPECT_TRUE(with_label("Input 2", 6));
    EXPECT_TRUE(draws([&] { title(16); }, "Setup Wizard", 0, 0, menu_font_small));  // no label on the loop rows
    set_param(par_id("DIAGNOSTIC_Ctrl_Type_00"), 1);  // two loops
    EXPECT_TRUE(with_label("Loop 1", 1));
    EXPECT_TRUE(with_label("Loop 2", 11));
    EXPECT_TRUE(with_label("Loop 1", 77));
    EXPECT_TRUE(with_label("Loop 2", 46));
    EXPECT_TRUE(draws([&] { title(12); }, "Setup Wizard", 0, 0, menu_font_small));
}

TEST_F(RenderersTest, AListTextWiderThanItsPlaceScrollsWithPausesAtBothEnds) {
    const LcdRect r{0, 0, 12, 60};
    const MenuParamRef ref{kRefText | kRefLast, TXT_CalibrationCheckRequired};
    const std::string full = "Calibration Check Required";
    int draw = 0;
    const auto shows_from = [&](size_t first) {
        ++draw;
        return draws([&] { rend_text(on_row(0), ref, r, false); }, full.c_str() + first, 0, 0, menu_font_small);
    };
    // The counter grows on every second draw: 10 after 20 draws.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(shows_from(0)) << draw;
    EXPECT_TRUE(shows_from(1));  // 21st: 11, one character on
    EXPECT_TRUE(shows_from(1));
    EXPECT_TRUE(shows_from(2));
    while (draw < 71) shows_from(0);
    EXPECT_TRUE(shows_from(26));  // 72nd: 36, the text's 26 characters + 10: past its end
    EXPECT_TRUE(shows_from(0));   // 73rd: past that, from the start again
    rend_reset_text_scroll();  // a row entry starts it over
    EXPECT_TRUE(shows_from(0));
    // A short text does not scroll.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(draws([&] { rend_text(on_row(0), {kRefText | kRefLast, TXT_Loop1}, r, false); }, "Loop 1", 0, 0,
                          menu_font_small));
    }
}

TEST_F(RenderersTest, ThePageListRendererShowsTheEntryOfItsSlotAndNothingBeyondTheList) {
    menu_use_tables(&menu_device_tables);
    menu_reset_row_lists(menu_device_tables);
    menu_set_cursor(0, 0, 0, 0);  // the Main Menu's page list: field 1, slots 0..3
    menu_enter_row();
    ASSERT_GT(menu_state.list_count, 4);
    menu_state.list_top = 2;
    const LcdRect r{6, 17, 12, 148};
    EXPECT_TRUE(draws([&] { rend_page_list_entry(menu_cursor_word({0, 0, 1, 1}), r); }, menu_state.page_list[3].text, 6, 17,
                      menu_font_medium));
    menu_state.list_count = 3;
    EXPECT_TRUE(draws([&] { rend_page_list_entry(menu_cursor_word({0, 0, 1, 1}), r); }, nullptr, 0, 0, menu_font_medium));
    menu_use_tables(&kTables);
}

}  // namespace
