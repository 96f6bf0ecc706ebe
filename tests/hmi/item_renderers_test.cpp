// The item renderers beyond the value and text renderers: times, dates, sizes,
// segment numbers, enumeration and string texts, list rows, bars, blocks, choice
// marks, icons and the trend graph. Texts are checked as regions: the expected text
// drawn with the same font into a cleared buffer and compared with what the renderer
// drew.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/common/data_set.h"
#include "data/common/fonts.h"
#include "data/common/menu_icons.h"
#include "data/common/text_ids.h"
#include "hmi/edit_handlers.h"
#include "hmi/menu_engine.h"
#include "hmi/menu_ids.h"
#include "hmi/predicates.h"
#include "hmi/renderers.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/time_date.h"
#include "params/param_access.h"
#include "params/texts.h"
#include "params/param_directory.h"
#include "profiler/trend_view.h"
#include "tests/support/block_rig.h"

namespace {

// One page; row 0 a field of one item whose references a test sets (up to eight);
// row 1 a list field: a header item and four selectable slots.
const MenuRect kRects[] = {{0, 0, 80, 160}, {10, 20, 12, 100}};
const MenuItem kItems[] = {{1, 0}, {1, kItemSelectable}};
const uint8_t kOneItem[] = {0};
const uint8_t kListItems[] = {0, 1, 1, 1, 1};
const MenuField kFields[] = {{0, kMenuNoIndex, kMenuNoIndex, menu_span(kOneItem)}, {0, 1, 4, menu_span(kListItems)}};
const uint8_t kLayout0[] = {0};
const uint8_t kLayout1[] = {1};
const MenuRowLayout kLayouts[] = {{menu_span(kLayout0)}, {menu_span(kLayout1)}};
const MenuFieldEntry kEntries[] = {{0, 0}};
MenuParamRef refs[8] = {{kRefLast, kMenuNone}};
const MenuParamRef kListRefs[] = {{kRefLast, 0}, {kRefLast, 0}, {kRefLast, 0}, {kRefLast, 0}, {kRefLast, 0}};
// Items with an edit handler are the list's selectable slots.
const MenuHandlerPair kPairs[] = {{kMenuNoIndex, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
const MenuEditHandler kEditHandlers[] = {edit_none, edit_list_scroll};
const MenuRenderer kRenderers[] = {rend_none, rend_value_list_entry};
const MenuRow kLines[] = {
    {0, 0, 0x00, 0, menu_span(kEntries), menu_span(refs), menu_span(kPairs)},
    {0, 0, 0x00, 1, menu_span(kEntries), menu_span(kListRefs), menu_span(kPairs)},
};
const uint16_t kRowLists[] = {0, 1, kMenuNone};
const MenuPage kPages[] = {{0, 0, 0, 0, TXT_MainMenu, 0, 0, 0, 0}};
const MenuPredicate kPredicates[] = {pred_shown};
const LcdFont* const kFonts[] = {&menu_font_small, &menu_font_medium, &menu_font_large, nullptr};
const MenuTables kTables = {menu_span(kPages),  menu_span(kRowLists), menu_span(kLines),  menu_span(kLayouts),
                            menu_span(kFields), menu_span(kItems),    menu_span(kRects),  menu_span(kPredicates),
                            {},                 menu_span(kEditHandlers), {},             menu_span(kRenderers),
                            menu_span(kFonts),  {},                   {}};

constexpr uint16_t kCycleTimeObject = 68;
constexpr uint16_t kRtcObject = 132;
constexpr uint16_t kFloat = par_index("CYCLE_TIME_CycleTime_89");     // a float of one decimal
constexpr uint16_t kInteger = par_index("HMI_SetupLock_128");         // 16-bit integer
constexpr uint16_t kEnum = par_index("HMI_Language_128");             // an enumeration
constexpr uint16_t kString = par_index("DIAGNOSTIC_Data1_00");         // 26-byte text
constexpr uint16_t kUnits1 = par_index("UNIVERSAL_IP_EngUnits_01");
const LcdRect kRect{10, 20, 12, 100};
const uint32_t kItem = menu_cursor_word({0, 0, 0, 0});

class ItemRenderersTest : public BlockRig {
protected:
    void SetUp() override {
        BlockRig::SetUp();
        menu_use_tables(&kTables);
        menu_state = MenuState{};
        rend_reset_text_scroll();
        rend_reset_row_counters();
        lay_out({{BT_UNIVERSAL_IP, 1}, {BT_UNIVERSAL_IP, 2}, {BT_CYCLE_TIME, kCycleTimeObject}, {BT_DIAGNOSTIC, OBJ_DIAGNOSTIC}, {BT_HMI, 110},
                 {BT_RTC, kRtcObject}});
        start();
        set_refs({});
    }
    void TearDown() override {
        menu_use_tables(nullptr);
        menu_state = MenuState{};
        trend_power_on_reset();
        BlockRig::TearDown();
    }
    // The single item's references (the last one marked).
    static void set_refs(std::vector<MenuParamRef> list) {
        if (list.empty()) list.push_back({kRefNothing, 0});
        for (size_t i = 0; i < 8; ++i) refs[i] = i < list.size() ? list[i] : MenuParamRef{kRefLast, 0};
        refs[list.size() - 1].kind |= kRefLast;
    }
    static MenuParamRef param(uint16_t index) { return {kRefParam, index}; }
    // A float straight into its cell, past the parameter layer's limits.
    static void put_float(uint16_t id, float v) { ASSERT_TRUE(tgt_write(par_value_address(par_find(id)), &v, sizeof v)); }
    static std::vector<uint8_t> drawn(MenuRenderer render, uint32_t cursor = kItem, const LcdRect& r = kRect) {
        lcd_fill(0);
        render(cursor, r);
        return {lcd_frame_buffer, lcd_frame_buffer + kLcdBufferSize};
    }
    // The text drawn plainly with the small font at (x, y); nothing for null.
    static std::vector<uint8_t> text_at(const char* text, int x, int y = kRect.y) {
        lcd_fill(0);
        if (text != nullptr) lcd_draw_text(text, x, y, menu_font_small);
        return {lcd_frame_buffer, lcd_frame_buffer + kLcdBufferSize};
    }
    static int centred(const char* text) { return kRect.x + kRect.width / 2 - static_cast<int>(std::strlen(text)) * 6 / 2; }
    static int right(const char* text) { return kRect.x + kRect.width - static_cast<int>(std::strlen(text)) * 6; }
    static bool pixel(int x, int y) { return (lcd_frame_buffer[x * 10 + y / 8] & (0x80 >> (y % 8))) != 0; }
    static int set_pixels(int x0, int y0, int w, int h) {
        int n = 0;
        for (int x = x0; x < x0 + w; ++x)
            for (int y = y0; y < y0 + h; ++y) n += pixel(x, y) ? 1 : 0;
        return n;
    }
};

enum Align { kLeft, kCentre, kRight };

::testing::AssertionResult same(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected) {
    size_t differ = 0;
    for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) differ += actual[i] != expected[i] ? 1 : 0;
    if (differ == 0 && actual.size() == expected.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " bytes of the frame buffer differ";
}

TEST_F(ItemRenderersTest, TimesDatesSizesAndCountsAsTheirTexts) {
    struct Case {
        const char* name;
        MenuRenderer render;
        float value;
        int32_t date_format;
        const char* text;  // null: nothing drawn
        Align align;
    };
    const float days = 86400.0f, hours = 3600.0f;
    const Case cases[] = {
        {"MinutesOfADuration", rend_dhms_minutes, 3 * hours + 7 * 60 + 9, 0, "07", kCentre},
        {"SecondsOfADuration", rend_dhms_seconds, 3 * hours + 7 * 60 + 9, 0, "09", kCentre},
        {"HoursCountTheDays", rend_dhms_hours, 4 * days + 3 * hours, 0, "99", kCentre},
        {"HoursWithoutDays", rend_dhms_hours, 5 * hours, 0, "05", kCentre},
        {"MinutesOfMinutesAndSeconds", rend_ms_minutes, 75 * 60 + 4, 0, "75", kCentre},
        {"SecondsOfMinutesAndSeconds", rend_ms_seconds, 75 * 60 + 4, 0, "04", kCentre},
        {"DurationBelowFiveDays", rend_duration, 4 * days + 3 * hours + 2 * 60 + 1, 0, "99:02:01", kCentre},
        {"DurationOfFiveDays", rend_duration, 5 * days, 0, "05d00h00", kCentre},
        {"DurationOfMoreThan99Days", rend_duration, 120 * days, 0, " 120days", kCentre},
        {"LastDigitOfTheRoundedValue", rend_last_digit, 123.6f, 0, "4", kCentre},
        {"TensOfTheRoundedValue", rend_tens, 123.6f, 0, "12", kCentre},
        {"FloatSizeBelow10000", rend_size, 9999.0f, 0, "9999b", kRight},
        {"FloatSizeInKilobytes", rend_size, 23456.0f, 0, "23.5kb", kRight},
    };
    for (const Case& c : cases) {
        set_param(par_id("CYCLE_TIME_CycleTime_89"), c.value);
        set_param(kIdDateFormat, static_cast<float>(c.date_format));
        set_refs({param(kFloat)});
        const char* t = c.text;
        const int x = c.align == kCentre ? centred(t) : c.align == kRight ? right(t) : kRect.x;
        EXPECT_TRUE(same(drawn(c.render), text_at(t, x))) << c.name;
    }
}

TEST_F(ItemRenderersTest, DatesFollowTheDateFormat) {
    DateParts d{1, 31, 3, 24};
    set_param(par_id("CYCLE_TIME_CycleTime_89"), tm_pack_date(d));
    set_refs({param(kFloat)});
    struct Case {
        MenuRenderer render;
        int32_t format;
        const char* text;
    };
    const Case cases[] = {{rend_date_first, 0, "31"}, {rend_date_second, 0, "03"}, {rend_date_first, 1, "03"},
                          {rend_date_second, 1, "31"}, {rend_date_year, 0, "2024"}};
    for (const Case& c : cases) {
        set_param(kIdDateFormat, static_cast<float>(c.format));
        EXPECT_TRUE(same(drawn(c.render), text_at(c.text, centred(c.text)))) << c.text << " format " << c.format;
    }
    set_refs({{kRefText, TXT_MainMenu}});  // a duration or date needs a parameter
    EXPECT_TRUE(same(drawn(rend_date_first), text_at(nullptr, 0)));
    EXPECT_TRUE(same(drawn(rend_duration), text_at(nullptr, 0)));
}

TEST_F(ItemRenderersTest, IntegerRenderersAndTheirFailures) {
    struct Case {
        const char* name;
        MenuRenderer render;
        MenuParamRef ref;
        int32_t value;
        int32_t profiler_status;
        const char* text;
        Align align;
    };
    const Case cases[] = {
        {"TwoDigits", rend_int_two_digits, param(kInteger), 5, 1, "05", kCentre},
        {"ThreeDigitsStayThree", rend_int_two_digits, param(kInteger), 123, 1, "123", kCentre},
        {"NoParameter", rend_int_two_digits, param(kMenuNone), 5, 1, "No param!", kCentre},
        {"AFloatIsNoInteger", rend_int_two_digits, param(kFloat), 5, 1, "BADDEF", kCentre},
        {"SegmentNumber", rend_segment_number, param(kInteger), 7, 1, "S007", kCentre},
        {"NoSegmentWhileTheProfilerIsIdle", rend_segment_number, param(kInteger), 7, 0, "S---", kCentre},
        {"IntegerSizeBelow10000", rend_size, param(kInteger), 9999, 1, "9999b", kRight},
        {"IntegerSizeInKilobytes", rend_size, param(kInteger), 12345, 1, "12kb", kRight},
        {"SecondsBelowSix", rend_seconds_or_minutes, param(kInteger), 30, 1, "30s", kLeft},
    };
    lay_out({{BT_UNIVERSAL_IP, 1}, {BT_UNIVERSAL_IP, 2}, {BT_CYCLE_TIME, kCycleTimeObject}, {BT_DIAGNOSTIC, OBJ_DIAGNOSTIC}, {BT_HMI, 110},
             {BT_PROFILER, OBJ_PROFILER}});
    start();
    for (const Case& c : cases) {
        set_param(par_id("HMI_SetupLock_128"), static_cast<float>(c.value));
        set_param(kIdProfilerStatus, static_cast<float>(c.profiler_status));
        set_refs({c.ref});
        const int x = c.align == kCentre ? centred(c.text) : c.align == kRight ? right(c.text) : kRect.x;
        EXPECT_TRUE(same(drawn(c.render), text_at(c.text, x))) << c.name;
    }
}

TEST_F(ItemRenderersTest, EnumerationAndStringTexts) {
    set_refs({param(kEnum)});
    const ParamDirEntry* lang = par_find(par_id("HMI_Language_128"));
    const char* english = par_enum_text(lang, static_cast<int16_t>(par_get_int(lang)));
    EXPECT_TRUE(same(drawn(rend_enum_left), text_at(english, kRect.x)));
    EXPECT_TRUE(same(drawn(rend_enum_centred), text_at(english, centred(english))));
    set_refs({param(kMenuNone)});
    EXPECT_TRUE(same(drawn(rend_enum_left), text_at("No param!", kRect.x)));
    set_refs({param(kFloat)});
    EXPECT_TRUE(same(drawn(rend_enum_left), text_at("BADDEF", kRect.x)));
    // The unit of input 1 at 0 draws a blank: nothing visible.
    const uint16_t none = 0;
    ASSERT_NE(par_value_address(par_find(kIdEngUnits1)), 0u);
    ASSERT_TRUE(tgt_write(par_value_address(par_find(kIdEngUnits1)), &none, sizeof none));
    set_refs({param(kUnits1)});
    EXPECT_TRUE(same(drawn(rend_enum_left), text_at(nullptr, 0)));

    const ParamDirEntry* text = par_find(par_id("DIAGNOSTIC_Data1_00"));
    par_set_string(text, "Hello");
    set_refs({param(kString)});
    EXPECT_TRUE(same(drawn(rend_string_left), text_at("Hello", kRect.x)));
    EXPECT_TRUE(same(drawn(rend_string_centred), text_at("Hello", centred("Hello"))));
    // A text field of 26 characters without a terminator: all of them, nothing after.
    char full[26];
    std::memset(full, 'W', sizeof full);
    ASSERT_TRUE(tgt_write(par_value_address(text), full, sizeof full));
    EXPECT_TRUE(same(drawn(rend_string_left, kItem, {0, 20, 12, 160}), text_at(std::string(26, 'W').c_str(), 0)));
    set_refs({param(kMenuNone)});
    EXPECT_TRUE(same(drawn(rend_string_left), text_at(nullptr, 0)));
    set_refs({param(kInteger)});
    EXPECT_TRUE(same(drawn(rend_string_left), text_at(nullptr, 0)));
}

TEST_F(ItemRenderersTest, StatusTextsUnitLabelsAndChosenTexts) {
    const auto put16 = [](uint16_t id, int16_t v) {
        const ParamDirEntry* e = par_find(id);
        ASSERT_NE(e, nullptr) << id;
        tgt_store16(par_value_address(e), static_cast<uint16_t>(v));
    };
    // The inputs' status: a ratio by zero first, then open, high and low, input 1
    // before input 2.
    struct Status {
        int16_t ratio_error, status1, status2;
        const char* text;  // null: nothing drawn
    };
    const Status statuses[] = {
        {1, 3, 3, "DivBy0"},
        {0, 3, 3, txt_text(TXT_X1Open)},
        {0, 1, 3, txt_text(TXT_X2Open)},
        {0, 1, 1, txt_text(TXT_X1High)},
        {0, 2, 1, txt_text(TXT_X2High)},
        {0, 2, 2, txt_text(TXT_X1Low)},
        {0, 0, 2, txt_text(TXT_X2Low)},
        {0, 0, 0, nullptr},
    };
    for (const Status& c : statuses) {
        set_param(kIdRatioError1, c.ratio_error);
        put16(kIdInputStatus1, c.status1);
        put16(kIdInputStatus2, c.status2);
        EXPECT_TRUE(same(drawn(rend_input_status), text_at(c.text, kRect.x))) << (c.text != nullptr ? c.text : "nothing");
    }

    // The unit label: the input's unit for measuring ranges below 8, "%" for 11 and 12.
    const ParamDirEntry* units1 = par_find(kIdEngUnits1);
    const ParamDirEntry* units2 = par_find(kIdEngUnits2);
    put16(kIdEngUnits1, 1);
    put16(kIdEngUnits2, 2);
    constexpr uint16_t kSecond = par_index("HMI_ConfLock_128");
    struct Unit {
        int16_t input, range;
        const char* text;
    };
    const Unit units[] = {
        {0, 3, par_enum_text(units1, 1)}, {1, 7, par_enum_text(units2, 2)}, {0, 11, txt_text(TXT_Percent)},
        {1, 12, txt_text(TXT_Percent)},   {0, 9, nullptr},
    };
    set_refs({param(kInteger), param(kSecond)});
    for (const Unit& c : units) {
        set_param(par_id("HMI_SetupLock_128"), c.input);
        set_param(par_id("HMI_ConfLock_128"), c.range);
        EXPECT_TRUE(same(drawn(rend_unit_label), text_at(c.text, kRect.x))) << c.input << " " << c.range;
    }
    put16(kIdEngUnits1, 0);
    set_param(par_id("HMI_SetupLock_128"), 0);
    set_param(par_id("HMI_ConfLock_128"), 3);
    EXPECT_TRUE(same(drawn(rend_unit_label), text_at(nullptr, 0))) << "no unit";

    // A text chosen by the first reference's value: 4 the fourth, 1 the third, else the second.
    set_refs({param(kInteger), {kRefText, TXT_Loop1}, {kRefText, TXT_Loop2}, {kRefText, TXT_Input1}});
    struct Chosen {
        int16_t value;
        TextId text;
    };
    for (const Chosen& c : {Chosen{0, TXT_Loop1}, Chosen{1, TXT_Loop2}, Chosen{4, TXT_Input1}, Chosen{7, TXT_Loop1}}) {
        set_param(par_id("HMI_SetupLock_128"), c.value);
        EXPECT_TRUE(same(drawn(rend_chosen_text), text_at(txt_text(c.text), kRect.x))) << c.value;
    }
    set_refs({param(kInteger), param(kMenuNone)});
    set_param(par_id("HMI_SetupLock_128"), 0);
    EXPECT_TRUE(same(drawn(rend_chosen_text), text_at("No param!", kRect.x)));
    set_refs({param(kInteger), {kRefParamName, kInteger}});
    EXPECT_TRUE(same(drawn(rend_chosen_text), text_at("BADDEF", kRect.x)));
}

TEST_F(ItemRenderersTest, BarsStayInsideTheirFrameAtAndBeyondTheirLimits) {
    ParamLimits l{};
    par_get_limits(par_find(par_id("CYCLE_TIME_CycleTime_89")), &l);
    const LcdRect r{10, 40, 8, 102};
    set_refs({param(kFloat)});
    struct Case {
        const char* name;
        float value;
        int columns;  // set columns of the inner row (the bar is one column more, with the frame's)
    };
    const float lo = l.min.f, hi = l.max.f;
    const Case cases[] = {
        {"AtTheMinimum", lo, 0},
        {"AtTheMaximum", hi, 100},
        {"Halfway", lo + (hi - lo) / 2, 50},
        {"BelowTheMinimum", lo - 1000.0f, 0},
        {"AboveTheMaximum", hi + 1e30f, 100},
        {"NotANumber", NAN, 0},
    };
    for (const Case& c : cases) {
        put_float(par_id("CYCLE_TIME_CycleTime_89"), c.value);
        drawn(rend_bar, kItem, r);
        EXPECT_EQ(set_pixels(r.x + 1, r.y + 1, r.width - 2, 1), c.columns) << c.name;
        EXPECT_EQ(set_pixels(r.x, r.y, 1, r.height), r.height) << c.name << ": the frame";
        EXPECT_EQ(set_pixels(r.x + r.width, r.y, 1, r.height), 0) << c.name << ": nothing past the frame";
    }
    EXPECT_FLOAT_EQ(rend_bar_length(100.0f, 5.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_FLOAT_EQ(rend_bar_length(100.0f, 10.0f, 0.0f, 2.5f), 25.0f);  // ends in either order
    // A reference that is no number leaves the whole rectangle set.
    set_refs({param(kString)});
    drawn(rend_bar, kItem, r);
    EXPECT_EQ(set_pixels(r.x, r.y, r.width, r.height), r.width * r.height);
}

TEST_F(ItemRenderersTest, BlocksChoiceMarksAndIcons) {
    const LcdRect r{0, 0, 6, 80};  // c = 10: blocks of 10 columns, gaps of 1 and 2 columns
    drawn(rend_blocks, kItem, r);
    EXPECT_EQ(set_pixels(0, 0, 100, 6), 8 * 10 * 6);
    EXPECT_FALSE(pixel(10, 0));
    EXPECT_TRUE(pixel(11, 0));
    EXPECT_FALSE(pixel(21, 0));
    EXPECT_TRUE(pixel(22, 0));
    EXPECT_TRUE(pixel(86, 0));
    EXPECT_FALSE(pixel(87, 0));

    // Choice record A over the setup lock: bits 0 and 1 offered, bit 0 chosen.
    set_param(par_id("HMI_SetupLock_128"), 1);
    menu_state.choice_a = {3, 0, 0x0003, kInteger};
    const auto icon_drawn = [&](uint32_t icon) {
        lcd_fill(0);
        lcd_xor_bitmap(menu_icons[icon], {18, 18, menu_icons[icon].height, menu_icons[icon].width});
        return std::vector<uint8_t>(lcd_frame_buffer, lcd_frame_buffer + kLcdBufferSize);
    };
    const LcdRect mark{20, 20, 11, 11};
    EXPECT_TRUE(same(drawn(rend_mark_a, kItem, mark), icon_drawn(4))) << "offered and chosen";
    EXPECT_TRUE(same(drawn(rend_mark_a, kItem, mark), icon_drawn(3))) << "offered";
    EXPECT_TRUE(same(drawn(rend_mark_a, kItem, mark), icon_drawn(5))) << "not offered";
    EXPECT_EQ(menu_state.choice_a.index, 0) << "back to the first after the last choice";
    menu_state.choice_b = {2, 40, 0xFFFF, kInteger};  // a running index out of range starts over
    EXPECT_TRUE(same(drawn(rend_mark_b, kItem, mark), icon_drawn(4)));

    set_refs({{kRefText, 2}});
    EXPECT_TRUE(same(drawn(rend_icon, kItem, {18, 18, 1, 1}), icon_drawn(2))) << "the icon's own size";
    set_refs({{kRefText, 6}});
    EXPECT_TRUE(same(drawn(rend_icon), text_at(nullptr, 0))) << "no icon 6";
}

TEST_F(ItemRenderersTest, ListRowsShowTheirEntriesAndTheEmptyListText) {
    const uint32_t slot0 = menu_cursor_word({0, 1, 0, 1}), slot1 = menu_cursor_word({0, 1, 0, 2});
    menu_state.list_count = 0;
    EXPECT_TRUE(same(drawn(rend_profile_row, slot0), text_at("No Profiles Defined", kRect.x)));
    EXPECT_TRUE(same(drawn(rend_segment_row, slot0), text_at("No Segments Defined", kRect.x)));
    EXPECT_TRUE(same(drawn(rend_profile_row, slot1), text_at(nullptr, 0)));
    menu_state.value_list[0] = {"Ramp and soak profile", 3};
    menu_state.value_list[1] = {"Second", 12};
    menu_state.list_count = 2;
    EXPECT_TRUE(same(drawn(rend_profile_row, slot0), text_at(" 3. Ramp and soak pr", kRect.x)));
    EXPECT_TRUE(same(drawn(rend_segment_row, slot1), text_at("12. Second", kRect.x)));
    EXPECT_TRUE(same(drawn(rend_value_list_entry, slot1), text_at("Second", kRect.x)));
    menu_state.list_top = 1;
    EXPECT_TRUE(same(drawn(rend_value_list_entry, slot1), text_at(nullptr, 0))) << "beyond the count";

    // Four-row lists: consecutive entries from the list's top, the counter wrapping.
    menu_state.list_top = 0;
    menu_state.list_count = 5;
    const char* names[] = {"A", "B", "C", "D", "E"};
    for (uint16_t i = 0; i < 5; ++i) menu_state.param_list[i] = {names[i], kInteger};
    for (const char* expected : {"A", "B", "C", "D", "A"}) {
        EXPECT_TRUE(same(drawn(rend_param_name_row), text_at(expected, kRect.x))) << expected;
    }
    rend_reset_row_counters();
    EXPECT_TRUE(same(drawn(rend_param_name_row), text_at("A", kRect.x)));
}

TEST_F(ItemRenderersTest, TheCharacterSlotShowsItsCharacterOfTheEditText) {
    std::strcpy(menu_state.edit_text, "AB\x01");
    const LcdRect r{10, 20, 12, 6};
    lcd_fill(0);
    EXPECT_TRUE(same(drawn(rend_text_char, menu_cursor_word({0, 1, 0, 2}), r), text_at("B", 10)));
    EXPECT_TRUE(same(drawn(rend_text_char, menu_cursor_word({0, 1, 0, 4}), r), text_at(nullptr, 0))) << "a control code is a blank";
}

// The trend graph over input 1's range (its unit callback names trend 1): rows from
// the rectangle's height alone, 62 rows from h - 72 to h - 10.
class TrendGraphTest : public ItemRenderersTest {
protected:
    static constexpr uint16_t kTop = par_index("UNIVERSAL_IP_RngMax_01");
    static constexpr uint16_t kBottom = par_index("UNIVERSAL_IP_RngMin_01");
    static constexpr LcdRect kGraph{1, 1, 78, 158};
    void SetUp() override {
        ItemRenderersTest::SetUp();
        saved_flag_ = input_unit_flags[0];
        input_unit_flags[0] = 0;  // no temperature conversion
        set_param(par_id("HMI_SetupLock_128"), 0);  // view mode 0: a column from low to high
        set_refs({param(kInteger), param(kTop), param(kBottom), {kRefNothing, 0}});
        range(100.0f, 0.0f);
    }
    void TearDown() override {
        input_unit_flags[0] = saved_flag_;
        ItemRenderersTest::TearDown();
    }
    static void range(float top, float bottom) {
        put_float(par_id("UNIVERSAL_IP_RngMax_01"), top);
        put_float(par_id("UNIVERSAL_IP_RngMin_01"), bottom);
    }
    // One sample in the newest slot shown, the ring written up to it.
    static void newest(float high, float low, uint8_t marks = 0xFF) {
        TrendRing* ring = trend_ring(1);
        ring->slots[9] = {high, low, marks, 0};
        ring->write = ring->display = 10;
    }
    static int column_pixels(int x) { return set_pixels(x, 0, 1, static_cast<int>(kLcdHeight)); }
    uint8_t saved_flag_ = 0;
};

TEST_F(TrendGraphTest, SamplesSpanTheGraphsRowsAndAreClippedToTheScreen) {
    const int x = kGraph.x + kGraph.width - 3;  // the newest sample's column
    newest(50.0f, 50.0f, 0xF0);  // a tenth slot, no alarm
    drawn(rend_trend, kItem, kGraph);
    EXPECT_TRUE(pixel(x, 78 - 31 - 10)) << "50 of 0..100 at h - 31 - 10";
    EXPECT_EQ(column_pixels(x), 1 + 3) << "the sample and the tenth-slot tick";
    EXPECT_TRUE(pixel(kGraph.x + kGraph.width - 5, 78 - 72)) << "the upper scale tick";
    EXPECT_TRUE(pixel(kGraph.x + kGraph.width - 5, 78 - 11)) << "the lower scale tick";

    newest(100.0f, 0.0f, 0xFF);  // the whole span, no marks
    drawn(rend_trend, kItem, kGraph);
    EXPECT_EQ(column_pixels(x), 63);

    newest(1e30f, -1e30f, 0xFF);  // far beyond the span: cut at the screen's top and the graph's bottom
    drawn(rend_trend, kItem, kGraph);
    EXPECT_EQ(column_pixels(x), 68 + 1);

    newest(65535.0f, 0.0f, 0xFF);  // a slot without a sample
    drawn(rend_trend, kItem, kGraph);
    EXPECT_EQ(column_pixels(x), 0);
}

TEST_F(TrendGraphTest, NothingIsDrawnForAnUnusableSpanOrAnotherTrend) {
    const std::vector<uint8_t> blank = text_at(nullptr, 0);
    newest(50.0f, 50.0f, 0x0F);
    struct Case {
        const char* name;
        float top, bottom;
    };
    const Case cases[] = {{"EqualEnds", 10.0f, 10.0f}, {"InfiniteTop", INFINITY, 0.0f}, {"NotANumber", 100.0f, NAN}};
    for (const Case& c : cases) {
        range(c.top, c.bottom);
        lcd_fill(1);
        rend_trend(kItem, kGraph);
        EXPECT_EQ(set_pixels(0, 0, 155, 80), 0) << c.name << ": the graph's area cleared, nothing drawn";
    }
    // A top parameter whose unit callback names no trend: nothing but the clear.
    range(100.0f, 0.0f);
    set_refs({param(kInteger), param(kFloat), param(kFloat)});
    EXPECT_TRUE(same(drawn(rend_trend, kItem, kGraph), blank));
}

}  // namespace
