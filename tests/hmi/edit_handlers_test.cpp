// The edit handlers: steps, limits, wraps and results of each family, on a small
// table of the test's own (one row of one item whose references the test sets,
// plain and buffered, and a list field of four slots) over real blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "TargetWin/Runtime/TUMA77XX/d_shell/time_date.h"
#include "data/common/data_set.h"
#include "data/common/fonts.h"
#include "data/common/text_ids.h"
#include "hmi/edit_handlers.h"
#include "hmi/key_decode.h"
#include "hmi/menu_engine.h"
#include "hmi/menu_ids.h"
#include "hmi/predicates.h"
#include "hmi/renderers.h"
#include "params/param_access.h"
#include "params/param_directory.h"
#include "profiler/trend_view.h"
#include "profiler/usb_stick.h"
#include "tests/support/block_rig.h"

namespace {

const MenuRect kRects[] = {{0, 0, 80, 160}, {10, 20, 12, 100}};
const MenuItem kItems[] = {{1, 0}, {1, kItemSelectable}};
const uint8_t kOneItem[] = {1};
const uint8_t kListItems[] = {0, 1, 1, 1, 1};
const MenuField kFields[] = {{0, 0, 0, menu_span(kOneItem)}, {0, 1, 4, menu_span(kListItems)}};
const uint8_t kLayout0[] = {0};
const uint8_t kLayout1[] = {1};
const MenuRowLayout kLayouts[] = {{menu_span(kLayout0)}, {menu_span(kLayout1)}};
const MenuFieldEntry kEntries[] = {{0, 0}};
MenuParamRef refs[8] = {{kRefLast, 0}};
MenuParamRef list_refs[5] = {{kRefLast, 0}, {kRefLast, 0}, {kRefLast, 0}, {kRefLast, 0}, {kRefLast, 0}};
const MenuHandlerPair kPairs[] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
const MenuRow kLines[] = {
    {0, 0, 0x08, 0, menu_span(kEntries), menu_span(refs), menu_span(kPairs)},
    {0, 0, 0x88, 0, menu_span(kEntries), menu_span(refs), menu_span(kPairs)},
    {0, 0, 0x08, 1, menu_span(kEntries), menu_span(list_refs), menu_span(kPairs)},
};
const uint16_t kRowLists[] = {0, 1, 2, kMenuNone};
// Page 7 (the USB menu, whose file name has its own rule) shows page 0's rows too.
const MenuPage kPages[8] = {{0, 0, 0, 0, TXT_MainMenu, 0, 0, 0, 0}, {0, 0, 0, 0, TXT_MainMenu, 0, 0, 0, 0},
                            {0, 0, 0, 0, TXT_MainMenu, 0, 0, 0, 0}, {0, 0, 0, 0, TXT_MainMenu, 0, 0, 0, 0},
                            {0, 0, 0, 0, TXT_MainMenu, 0, 0, 0, 0}, {0, 0, 0, 0, TXT_MainMenu, 0, 0, 0, 0},
                            {0, 0, 0, 0, TXT_MainMenu, 0, 0, 0, 0}, {0, 0, 0, 0, TXT_MainMenu, 0, 0, 0, 0}};
const MenuPredicate kPredicates[] = {pred_shown};
const MenuEditHandler kEditHandlers[] = {edit_none, edit_value};
const MenuRenderer kRenderers[] = {rend_none, rend_value_centred};
const LcdFont* const kFonts[] = {&menu_font_small, &menu_font_medium, &menu_font_large, nullptr};
const MenuTables kTables = {menu_span(kPages),  menu_span(kRowLists), menu_span(kLines),         menu_span(kLayouts),
                            menu_span(kFields), menu_span(kItems),    menu_span(kRects),         menu_span(kPredicates),
                            {},                 menu_span(kEditHandlers), {},                     menu_span(kRenderers),
                            menu_span(kFonts),  {},                   {}};

constexpr uint32_t kUp = 0xFF, kDown = 0x00;
constexpr uint32_t first_press(uint32_t dir) { return dir; }
constexpr uint32_t repeat(uint32_t dir) { return dir | 1u << 8; }
constexpr uint32_t fast(uint32_t dir) { return dir | 2u << 8; }

constexpr uint16_t kInteger = par_index("HMI_SetupLock_128");        // 0..9999
constexpr uint16_t kFloat = par_index("CYCLE_TIME_CycleTime_89");    // 0.5..512, one decimal
constexpr uint16_t kWideFloat = par_index("AUX_A_RSPOffset_07");     // -19999.8..19999.8, one decimal
constexpr uint16_t kEnum = par_index("HMI_DispInvert_128");
constexpr uint16_t kDuration = par_index("PROFILER_SgDataA_132");  // seconds, 0..359999

class EditHandlersTest : public BlockRig {
protected:
    void SetUp() override {
        BlockRig::SetUp();
        menu_use_tables(&kTables);
        menu_state = MenuState{};
        lay_out({{BT_UNIVERSAL_IP, 1}, {BT_UNIVERSAL_IP, 2}, {BT_CYCLE_TIME, 68}, {BT_DIAGNOSTIC, OBJ_DIAGNOSTIC},
                 {BT_HMI, 110}, {BT_AUX_A, 28}, {BT_RTC, 132}, {BT_ORLA_CONTROL, 5}, {BT_ORLA_CONTROL, 25},
                 {BT_PROFILER, OBJ_PROFILER}});
        start();
        set_refs({{kRefParam, kInteger}});
    }
    void TearDown() override {
        menu_use_tables(nullptr);
        menu_state = MenuState{};
        trend_power_on_reset();
        BlockRig::TearDown();
    }
    static void set_refs(std::vector<MenuParamRef> list) {
        for (size_t i = 0; i < 8; ++i) refs[i] = i < list.size() ? list[i] : MenuParamRef{kRefLast, 0};
        refs[list.size() - 1].kind |= kRefLast;
    }
    static float value_of(uint16_t index) { return par_get_float(menu_ref_param({kRefParam, index})); }
    static int32_t int_of(uint16_t index) { return par_get_int(menu_ref_param({kRefParam, index})); }
    static void put_float(uint16_t index, float v) {
        const ParamDirEntry* e = menu_ref_param({kRefParam, index});
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(tgt_write(par_value_address(e), &v, sizeof v));
    }
    static void put_int(uint16_t index, int16_t v) {
        const ParamDirEntry* e = menu_ref_param({kRefParam, index});
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(tgt_write(par_value_address(e), &v, sizeof v));
    }
    static uint32_t call(MenuEditHandler h, uint32_t key, uint8_t row = 0, uint8_t item = 0) {
        HmiCursor c{0, row, 0, item};
        return h(&c, key);
    }
};

TEST_F(EditHandlersTest, TheIntegerEditorClampsAtItsLimitsAndMovesToLargerStepsOnRoundNumbers) {
    put_int(kInteger, 9997);
    EXPECT_EQ(call(edit_value, first_press(kUp)), 0u);
    EXPECT_EQ(int_of(kInteger), 9998);
    EXPECT_EQ(call(edit_value, repeat(kUp)), 0u);
    EXPECT_EQ(int_of(kInteger), 9999);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(call(edit_value, fast(kUp)), 2u) << "held at the maximum";
        EXPECT_EQ(int_of(kInteger), 9999);
    }
    put_int(kInteger, 1);
    EXPECT_EQ(call(edit_value, first_press(kDown)), 0u);
    EXPECT_EQ(call(edit_value, repeat(kDown)), 2u);
    EXPECT_EQ(int_of(kInteger), 0);

    // Decade steps: on a fast repeat each round number moves to the next decade.
    put_int(kInteger, 8);
    struct Step {
        uint32_t key;
        int32_t value;
        uint32_t result;
        int32_t step_after;
    };
    const Step steps[] = {
        {first_press(kUp), 9, 0, 1}, {fast(kUp), 10, 1, 10},  {fast(kUp), 20, 0, 10},  {fast(kUp), 30, 0, 10},
        {repeat(kUp), 40, 0, 10},    {fast(kUp), 50, 0, 10},  {first_press(kUp), 51, 0, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(call(edit_value, s.key), s.result) << s.value;
        EXPECT_EQ(int_of(kInteger), s.value);
        EXPECT_EQ(menu_state.value_step, s.step_after) << s.value;
    }
    put_int(kInteger, 90);
    menu_state.value_step = 10;
    EXPECT_EQ(call(edit_value, fast(kUp)), 1u) << "100 is a multiple of 100";
    EXPECT_EQ(menu_state.value_step, 100);
}

TEST_F(EditHandlersTest, TheFloatEditorStepsByTheLastShownDigit) {
    struct Case {
        const char* name;
        uint16_t param;
        uint8_t row;        // 1 buffered: the edit value holds value x 10
        float value;        // unbuffered start
        int32_t edit_value; // buffered start
        uint32_t key;
        float expected;     // unbuffered result
        int32_t expected_edit;
        uint32_t result;
    };
    const Case cases[] = {
        {"OneDecimalUp", kFloat, 0, 20.0f, 0, first_press(kUp), 20.1f, 0, 0},
        {"OneDecimalDown", kFloat, 0, 20.0f, 0, first_press(kDown), 19.9f, 0, 0},
        {"AtTheMinimum", kFloat, 0, 0.5f, 0, first_press(kDown), 0.5f, 0, 2},
        {"AtTheMaximum", kFloat, 0, 512.0f, 0, first_press(kUp), 512.0f, 0, 2},
        {"MoreDigitsThanShown", kWideFloat, 1, 0, 123456, first_press(kUp), 0, 123460, 0},
        {"MoreDigitsThanShownDown", kWideFloat, 1, 0, 123456, first_press(kDown), 0, 123440, 0},
        {"NegativeWithFiveDigits", kWideFloat, 1, 0, -12345, first_press(kUp), 0, -12330, 0},
        {"BufferedClampedAtTheMaximum", kWideFloat, 1, 0, 199998, first_press(kUp), 0, 199998, 2},
        {"BufferedSmall", kWideFloat, 1, 0, 5, first_press(kDown), 0, 4, 0},
    };
    for (const Case& c : cases) {
        set_refs({{kRefParam, c.param}});
        if (c.row == 0) put_float(c.param, c.value);
        menu_state.edit_value = c.edit_value;
        EXPECT_EQ(call(edit_value, c.key, c.row), c.result) << c.name;
        if (c.row == 0) EXPECT_FLOAT_EQ(value_of(c.param), c.expected) << c.name;
        else EXPECT_EQ(menu_state.edit_value, c.expected_edit) << c.name;
    }
    // A value that is no number, or an infinite one, saturates: no wrap, no crash.
    set_refs({{kRefParam, kFloat}});
    put_float(kFloat, INFINITY);
    EXPECT_EQ(call(edit_value, first_press(kUp)), 2u);
    EXPECT_FLOAT_EQ(value_of(kFloat), 512.0f);
    put_float(kFloat, NAN);
    call(edit_value, first_press(kUp));
    EXPECT_TRUE(std::isfinite(value_of(kFloat)));
    // A text id instead of a parameter: nothing.
    set_refs({{kRefText, TXT_MainMenu}});
    EXPECT_EQ(call(edit_value, first_press(kUp)), 0u);
}

TEST_F(EditHandlersTest, TheLockCodeEntryStaysWithinOneTo9999AndClimbsByDecades) {
    struct Step {
        int32_t from;  // -1: go on from the last step
        uint32_t key;
        int32_t value;
        uint32_t result;
        int32_t step_after;
    };
    const Step steps[] = {
        {1, first_press(kDown), 1, 2, 1},     // at 1, Down stays 1
        {-1, repeat(kDown), 1, 2, 1},
        {9999, first_press(kUp), 9999, 2, 1}, // at the top
        {8, first_press(kUp), 9, 0, 1},       {-1, fast(kUp), 10, 1, 10},  {-1, fast(kUp), 20, 0, 10},
        {90, fast(kUp), 100, 1, 100},         {-1, fast(kUp), 200, 0, 100}, {900, fast(kUp), 1000, 1, 1000},
        {-1, fast(kUp), 2000, 0, 1000},       {9000, fast(kUp), 9999, 2, 1000},
        {5, fast(kDown), 1, 2, 1000},         // a large step below 1 gives 1
        {-1, first_press(kUp), 2, 0, 1},      // each first press starts again at 1
    };
    menu_state.lock_step = 1;
    for (const Step& s : steps) {
        if (s.from >= 0) menu_state.edit_value = s.from;
        EXPECT_EQ(call(edit_lock_code, s.key), s.result) << s.from << " to " << s.value;
        EXPECT_EQ(menu_state.edit_value, s.value) << s.from;
        EXPECT_EQ(menu_state.lock_step, s.step_after) << s.from << " to " << s.value;
    }
}

TEST_F(EditHandlersTest, TimeFieldsWrapAndHoursCountAcrossTheDays) {
    const auto dhms = [](int d, int h, int m, int s) { return static_cast<float>(((d * 24 + h) * 60 + m) * 60 + s); };
    struct Case {
        const char* name;
        MenuEditHandler handler;
        uint16_t param;
        float from;
        uint32_t key;
        float to;
    };
    // The limited fields on 0.5..512 s: a second below the maximum is 8 minutes 31
    // seconds, the bounds of the two fields; the joined time is held to the maximum.
    const Case cases[] = {
        {"MinutesUp", edit_dhms_minutes, kDuration, dhms(0, 1, 30, 5), kUp, dhms(0, 1, 31, 5)},
        {"MinutesWrapUp", edit_dhms_minutes, kDuration, dhms(0, 1, 59, 5), kUp, dhms(0, 1, 0, 5)},
        {"MinutesWrapDown", edit_dhms_minutes, kDuration, dhms(0, 1, 0, 5), kDown, dhms(0, 1, 59, 5)},
        {"SecondsWrapUp", edit_dhms_seconds, kDuration, dhms(0, 0, 3, 59), kUp, dhms(0, 0, 3, 0)},
        {"HoursWrapUp", edit_dhms_hours, kDuration, dhms(1, 23, 0, 0), kUp, dhms(1, 0, 0, 0)},
        {"HoursWrapDown", edit_dhms_hours, kDuration, dhms(0, 0, 0, 0), kDown, dhms(0, 23, 0, 0)},
        {"Hours99FromZeroDown", edit_dhms_hours99, kDuration, 0, kDown, dhms(4, 3, 0, 0)},
        {"Hours99IntoTheNextDay", edit_dhms_hours99, kDuration, dhms(0, 23, 0, 0), kUp, dhms(1, 0, 0, 0)},
        {"Hours99Past99", edit_dhms_hours99, kDuration, dhms(4, 3, 0, 0), kUp, 0},
        {"Hours99DownADay", edit_dhms_hours99, kDuration, dhms(2, 0, 7, 0), kDown, dhms(1, 23, 7, 0)},
        {"MsMinutesTo99", edit_ms_minutes, kDuration, 98 * 60 + 7, kUp, 99 * 60 + 7},
        {"MsMinutesWrap", edit_ms_minutes, kDuration, 99 * 60 + 7, kUp, 7},
        {"MsSecondsWrapDown", edit_ms_seconds, kDuration, 5 * 60, kDown, 5 * 60 + 59},
        {"LimitedSecondsUp", edit_ms_limited_seconds, kFloat, 7 * 60 + 30, kUp, 7 * 60 + 31},
        {"LimitedSecondsPastTheirBound", edit_ms_limited_seconds, kFloat, 7 * 60 + 31, kUp, 7 * 60},
        {"LimitedSecondsDownFromZero", edit_ms_limited_seconds, kFloat, 7 * 60, kDown, 7 * 60 + 31},
        {"LimitedSecondsAboveTheirBoundUp", edit_ms_limited_seconds, kFloat, 7 * 60 + 45, kUp, 7 * 60},
        {"LimitedMinutesPastTheirBound", edit_ms_limited_minutes, kFloat, 8 * 60 + 20, kUp, 20},
        {"LimitedMinutesDownFromZero", edit_ms_limited_minutes, kFloat, 20, kDown, 8 * 60 + 20},
        {"LimitedHeldToTheMaximum", edit_ms_limited_minutes, kFloat, 7 * 60 + 45, kUp, 512},
        {"LimitedTenthsKept", edit_mst_limited_seconds, kFloat, 7 * 60 + 25.5f, kUp, 7 * 60 + 26.5f},
        {"LimitedTenthsKeptAtTheWrap", edit_mst_limited_seconds, kFloat, 8 * 60 + 31.5f, kUp, 8 * 60 + 0.5f},
    };
    for (const Case& c : cases) {
        set_refs({{kRefParam, c.param}});
        put_float(c.param, c.from);
        EXPECT_EQ(call(c.handler, c.key), 0u) << c.name;
        EXPECT_FLOAT_EQ(value_of(c.param), c.to) << c.name;
    }
}

TEST_F(EditHandlersTest, DatesStepAcrossMonthEndsAndLeapYears) {
    struct Case {
        const char* name;
        DateParts from;
        uint32_t field;
        bool up;
        DateParts to;
    };
    const Case cases[] = {
        {"AllZeroFirstBecomesJanuary", {0, 0, 0, 0}, 0, true, {1, 0, 1, 0}},
        {"DayWrapsAtTheMonthsEnd", {3, 30, 4, 25}, 0, true, {3, 1, 4, 25}},
        {"DayDownFromTheFirst", {3, 1, 2, 24}, 0, false, {3, 29, 2, 24}},
        {"DayDownFromTheFirstOfFebruary", {3, 1, 2, 25}, 0, false, {3, 28, 2, 25}},
        {"MonthDownShortensTheDay", {3, 31, 3, 25}, 1, false, {3, 28, 2, 25}},
        {"MonthDownInALeapYear", {3, 31, 3, 24}, 1, false, {3, 29, 2, 24}},
        {"MonthWrapsUp", {3, 15, 12, 25}, 1, true, {3, 15, 1, 25}},
        {"YearUpLeavesTheLeapDay", {3, 29, 2, 24}, 2, true, {3, 28, 2, 25}},
        {"YearWrapsDown", {3, 1, 1, 0}, 2, false, {3, 1, 1, 99}},
    };
    for (const Case& c : cases) {
        DateParts d = c.from;
        menu_date_step(&d, c.field, c.up);
        EXPECT_EQ(d.weekday, c.to.weekday) << c.name;
        EXPECT_EQ(d.day, c.to.day) << c.name;
        EXPECT_EQ(d.month, c.to.month) << c.name;
        EXPECT_EQ(d.year, c.to.year) << c.name;
    }
    EXPECT_EQ(menu_days_in_month(2, 0), 29);
    EXPECT_EQ(menu_days_in_month(2, 1), 28);
    EXPECT_EQ(menu_days_in_month(13, 1), 31);

    // The handlers pick the field by the date format.
    set_refs({{kRefParam, kDuration}});
    put_float(kDuration, tm_pack_date({1, 10, 5, 24}));
    set_param(kIdDateFormat, 0);
    call(edit_date_first, kUp);  // the day
    call(edit_date_second, kUp); // the month
    call(edit_date_year, kDown);
    DateParts d{};
    tm_unpack_date(value_of(kDuration), &d);
    EXPECT_EQ(d.day, 11);
    EXPECT_EQ(d.month, 6);
    EXPECT_EQ(d.year, 23);
    set_param(kIdDateFormat, 1);
    call(edit_date_first, kUp);  // now the month
    tm_unpack_date(value_of(kDuration), &d);
    EXPECT_EQ(d.month, 7);
    EXPECT_EQ(d.day, 11);
}

TEST_F(EditHandlersTest, TheCharacterCycleBothWays) {
    struct Case {
        char from, up, down;
    };
    const Case cases[] = {
        {' ', '(', 'z'}, {'(', ')', ' '}, {')', '-', '('}, {'-', '0', ')'}, {'9', 'A', '8'}, {'Z', '_', 'Y'},
        {'_', 'a', 'Z'}, {'z', ' ', 'y'}, {'!', '(', ' '}, {'.', '0', '-'}, {'{', ' ', 'z'}, {'\x7F', ' ', ' '},
        {'\x05', 'z', 'z'}, {'\0', 'z', ' '}, {'@', 'A', '9'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edit_char_next(c.from), c.up) << static_cast<int>(c.from);
        EXPECT_EQ(edit_char_prev(c.from), c.down) << static_cast<int>(c.from);
    }
    // The handler edits the character of its slot (the list row's items 1..4 are slots
    // 0..3); on page 7 a character after a blank stays as it is.
    struct Edit {
        uint8_t page, item;
        uint32_t key;
        const char* after;
    };
    const Edit edits[] = {
        {0, 2, kUp, "AC C"},    {0, 4, kUp, "AB D"},    {0, 4, kDown, "AB B"},
        {7, 4, kUp, "AB C"},    {7, 4, kDown, "AB C"},  // after the blank
        {7, 3, kUp, "AB(C"},    {7, 2, kDown, "AA C"},  // the blank itself and the one before it
        {7, 1, kUp, "BB C"},                             // the first has none before it
    };
    for (const Edit& e : edits) {
        std::strcpy(menu_state.edit_text, "AB C");
        HmiCursor c{e.page, 2, 0, e.item};
        EXPECT_EQ(edit_text_char(&c, e.key), 0u);
        EXPECT_STREQ(menu_state.edit_text, e.after) << "page " << int(e.page) << " item " << int(e.item);
    }
}

TEST_F(EditHandlersTest, MaskBitsEnumerationWrapsAndJogs) {
    menu_state.choice_a = {7, 0, 0x7F, kInteger};
    put_int(kInteger, 0x10);
    call(edit_mask_bit_a, kUp, 0, 3);
    EXPECT_EQ(int_of(kInteger), 0x14);
    call(edit_mask_bit_a, kDown, 0, 5);
    EXPECT_EQ(int_of(kInteger), 0x04);
    call(edit_mask_bit_a, kUp, 0, 0);  // no bit for item 0
    call(edit_mask_bit_a, kUp, 0, 17);
    EXPECT_EQ(int_of(kInteger), 0x04);
    menu_state.choice_b = {5, 0, 0x1F, kInteger};
    call(edit_mask_bit_b, kUp, 0, 1);
    EXPECT_EQ(int_of(kInteger), 0x05);

    const ParamDirEntry* e = menu_ref_param({kRefParam, kEnum});
    ParamLimits l{};
    par_get_limits(e, &l);
    set_refs({{kRefParam, kEnum}});
    put_int(kEnum, l.max.i);
    call(edit_enum_wrap, kUp);
    EXPECT_EQ(par_get_int(e), l.min.i) << "past the last value to the first";
    call(edit_enum_wrap, kDown);
    EXPECT_EQ(par_get_int(e), l.max.i) << "before the first to the last";
}

TEST_F(EditHandlersTest, AnEmptyStickListDoesNotMoveAndItsMarksFollowTheStick) {
    usb_stick_power_on_reset();
    for (uint32_t key : {kUp, kDown}) {
        HmiCursor c{0, 2, 0, 2};
        EXPECT_EQ(edit_stick_scroll(&c, key), 7u);
        EXPECT_EQ(c.item, 2);
        EXPECT_EQ(menu_state.scroll_up, usb_stick_can_scroll_up() != 0 ? 0 : 0xFF);
        EXPECT_EQ(menu_state.scroll_down, usb_stick_can_scroll_down() != 0 ? 0 : 0xFF);
    }
}

TEST_F(EditHandlersTest, ATextViewScrollsFiveLinesAtMostTwoDown) {
    struct Step {
        int32_t count;  // -1: as before
        uint32_t key;
        int32_t top;
        uint8_t up_mark, down_mark;
        uint32_t result;
    };
    const Step steps[] = {
        {8, kDown, 1, 0, 0, 5},     {-1, kDown, 2, 0, 0xFF, 5}, {-1, kDown, 2, 0, 0xFF, 5},  // two down at most
        {-1, kUp, 1, 0, 0, 6},      {-1, kUp, 0, 0xFF, 0, 6},   {-1, kUp, 0, 0xFF, 0, 6},
        {6, kDown, 1, 0, 0xFF, 5},  {-1, kDown, 1, 0, 0xFF, 5},  // six lines: one below the five
        {5, kUp, 0, 0xFF, 0xFF, 6}, {-1, kDown, 0, 0xFF, 0xFF, 5},  // five lines: nothing to scroll
    };
    menu_state.list_top = 0;
    for (const Step& s : steps) {
        if (s.count >= 0) menu_state.list_count = s.count;
        EXPECT_EQ(call(edit_view_scroll, s.key), s.result);
        EXPECT_EQ(menu_state.list_top, s.top) << menu_state.list_count;
        EXPECT_EQ(menu_state.scroll_up, s.up_mark) << menu_state.list_count << " top " << s.top;
        EXPECT_EQ(menu_state.scroll_down, s.down_mark) << menu_state.list_count << " top " << s.top;
    }
}

TEST_F(EditHandlersTest, ValveJogsAndTheAdjustMode) {
    const ParamDirEntry* jog = par_find(kIdValveJog1);
    call(edit_valve_jog, kUp);
    EXPECT_EQ(par_get_int(jog), 2) << "open";
    call(edit_valve_jog, kDown);
    EXPECT_EQ(par_get_int(jog), 1) << "close";
    set_param(kIdValveJog1, 0);
    set_param(kIdValveAdjust, 0);
    call(edit_valve_jog_adjust, kUp);
    EXPECT_EQ(par_get_int(jog), 0) << "only while the valve is being adjusted";
    set_param(kIdValveAdjust, 1);
    call(edit_valve_jog_adjust, kUp);
    EXPECT_EQ(par_get_int(jog), 2);
    const ParamDirEntry* jog2 = par_find(kIdValveJog2);
    ASSERT_NE(jog2, nullptr);
    call(edit_valve_jog_loop2, kDown);
    EXPECT_EQ(par_get_int(jog2), 1) << "loop 2 closes";
    call(edit_valve_jog_loop2, kUp);
    EXPECT_EQ(par_get_int(jog2), 2);
    EXPECT_EQ(par_get_int(jog), 2) << "loop 1's command unchanged";
}

TEST_F(EditHandlersTest, AListedEnumerationStepsAndTheSlowOneOncePerHold) {
    // The list row's slots show the available-parameter list from its top: item 2 is
    // slot 1, entry top + 1.
    const ParamDirEntry* e = menu_ref_param({kRefParam, kEnum});
    ParamLimits l{};
    par_get_limits(e, &l);
    menu_state.param_list[0] = {nullptr, kInteger};
    menu_state.param_list[1] = {nullptr, kInteger};
    menu_state.param_list[2] = {nullptr, kEnum};
    menu_state.list_count = 3;
    menu_state.list_top = 1;
    put_int(kEnum, l.max.i);
    call(edit_listed_enum, kUp, 2, 2);
    EXPECT_EQ(par_get_int(e), l.min.i) << "past the last value to the first";
    call(edit_listed_enum, kDown, 2, 2);
    EXPECT_EQ(par_get_int(e), l.max.i);
    // The slow one acts on the 21st call of a hold only.
    key_press_clear();
    for (int i = 0; i < 20; ++i) call(edit_listed_enum_slow, repeat(kDown), 2, 2);
    EXPECT_EQ(par_get_int(e), l.max.i);
    call(edit_listed_enum_slow, repeat(kDown), 2, 2);
    EXPECT_EQ(par_get_int(e), par_enum_prev(e, static_cast<int16_t>(l.max.i)));
    for (int i = 0; i < 30; ++i) call(edit_listed_enum_slow, repeat(kDown), 2, 2);
    EXPECT_EQ(par_get_int(e), par_enum_prev(e, static_cast<int16_t>(l.max.i))) << "once per hold";
    // An entry beyond the list moves nothing.
    menu_state.list_top = 2;
    put_int(kEnum, l.max.i);
    call(edit_listed_enum, kUp, 2, 2);
    EXPECT_EQ(par_get_int(e), l.max.i);
}

TEST_F(EditHandlersTest, TheTrendCursorMovesBetweenTheOldestAndTheLatestSample) {
    // The third reference names the trend by its unit callback: input 1's range, trend 1.
    set_refs({{kRefNothing, 0}, {kRefNothing, 0}, {kRefParam, par_index("UNIVERSAL_IP_RngMax_01")}});
    TrendRing* ring = trend_ring(1);
    ring->write = 5;
    ring->display = 5;
    call(edit_trend_cursor, kUp);
    EXPECT_EQ(ring->display, 5u) << "at the latest sample";
    call(edit_trend_cursor, kDown);
    EXPECT_EQ(ring->display, 4u);
    ring->display = 0;
    call(edit_trend_cursor, kDown);
    EXPECT_EQ(ring->display, kTrendSlots - 1) << "back from slot 0";
    ring->display = 6;
    call(edit_trend_cursor, kDown);
    EXPECT_EQ(ring->display, 6u) << "at the oldest sample";
    ring->display = kTrendSlots - 1;
    ring->write = 100;
    call(edit_trend_cursor, kUp);
    EXPECT_EQ(ring->display, 0u) << "forward past the last slot";
    // A parameter naming no trend moves nothing.
    set_refs({{kRefNothing, 0}, {kRefNothing, 0}, {kRefParam, kInteger}});
    call(edit_trend_cursor, kUp);
    EXPECT_EQ(ring->display, 0u);
}

}  // namespace
