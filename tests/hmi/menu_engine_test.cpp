// The menu engine on tiny tables of the test's own: row stepping and its wrap
// handlers, hidden rows and pages without rows, the run-time row lists, time limits,
// selectable items, the drawing of framed items, list scrolling, and the timing of a
// held Up or Down through hmi_cycle (the write-back into parameters:
// menu_write_back_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/common/data_set.h"
#include "data/common/menu_device.h"
#include "hmi/edit_handlers.h"
#include "hmi/key_decode.h"
#include "hmi/lcd.h"
#include "hmi/menu_engine.h"
#include "hmi/page_functions.h"
#include "hmi/predicates.h"
#include "hmi/renderers.h"
#include "params/param_data.h"

namespace {

// --- The tiny tables ------------------------------------------------------------------
//
// Page 0: rows 0 (a list of child pages) | page 1: rows 1..4, wrap handler 11 + 1 =
// entry 12 of the test | page 2: no rows | page 3: the supervisor list (flags 0x88) |
// page 4: row 5, an editing row | page 5 .. 34: children of page 4 (more than a
// page list holds).

bool hidden[8] = {};  // cell k + 1 hides while hidden[k]
template <int K>
uint8_t pred_cell(uint32_t) {
    return hidden[K] ? 0xFF : 0;
}

struct WrapCall {
    HmiCursor cursor;
    uint32_t direction;
};
std::vector<WrapCall> wraps;
void wrap_recorder(HmiCursor* c, uint32_t direction) { wraps.push_back({*c, direction}); }
// A wrap handler that steps again from a page where only its own row shows.
void wrap_stepping(HmiCursor* c, uint32_t direction) {
    wraps.push_back({*c, direction});
    menu_step_row(c, kMenuForward);
}

struct EditCall {
    int cycle;
    uint32_t key;
};
std::vector<EditCall> edits;
std::vector<uint32_t> edit_results;  // answered in turn, then 0
int cycle_number = 0;
uint32_t edit_recorder(HmiCursor*, uint32_t key) {
    edits.push_back({cycle_number, key});
    if (edit_results.empty()) return 0;
    const uint32_t r = edit_results.front();
    edit_results.erase(edit_results.begin());
    return r;
}

std::vector<LcdRect> drawn;
void rend_recorder(uint32_t, const LcdRect& r) { drawn.push_back(r); }

uint8_t first_row_zero(uint32_t cursor) { return page_first_visible_row(cursor); }

constexpr MenuPredicate kPredicates[] = {pred_shown,    pred_cell<0>, pred_cell<1>, pred_cell<2>, pred_cell<3>,
                                         pred_cell<4>, pred_cell<5>, pred_cell<6>, pred_cell<7>};

const MenuPageFn kPageFns[] = {
    {page_guard_allow, nullptr}, {page_guard_refuse, nullptr}, {}, {}, {}, {},
    {first_row_zero, nullptr},   {}, {}, {}, {}, {nullptr, wrap_recorder}, {nullptr, wrap_stepping},
};

// Rectangles: 0 the title field, 1 the list field, 2 an item, 3 an item at the
// screen's edge.
const MenuRect kRects[] = {{0, 0, 10, 160}, {10, 20, 40, 100}, {5, 6, 8, 20}, {0, 0, 8, 20}};

// Items: 0 plain, 1 selectable, 2 selectable and framed, 3 selectable and framed at
// the screen's corner (its frame starts outside the screen).
const MenuItem kItems[] = {{2, 1}, {2, 1 | kItemSelectable}, {2, 1 | kItemSelectable | kItemFramed},
                           {3, 1 | kItemSelectable | kItemFramed}};
const uint8_t kTitleItems[] = {0};
const uint8_t kEditItems[] = {1, 2, 1, 1};
const uint8_t kCornerItems[] = {3};
const MenuField kFields[] = {
    {0, kMenuNoIndex, kMenuNoIndex, menu_span(kTitleItems)},
    {1, 0, 3, menu_span(kEditItems)},
    {0, 0, 0, menu_span(kCornerItems)},
};
const uint8_t kTitleLayout[] = {0};
const uint8_t kEditLayout[] = {0, 1, 2};
const MenuRowLayout kLayouts[] = {{menu_span(kTitleLayout)}, {menu_span(kEditLayout)}};

const MenuFieldEntry kTitleFields[] = {{0, 0}};
const MenuFieldEntry kListFields[] = {{0, 0}, {1, 0}};
const MenuFieldEntry kEditFields[] = {{0, 0}, {0, 0}, {0, 0}};
const MenuParamRef kTitleRefs[] = {{kRefSpecial | kRefLast, kMenuNone}};
const MenuParamRef kNoRefs[] = {{kRefSpecial | kRefLast, kMenuNone}, {kRefLast, kMenuNone}, {kRefLast, kMenuNone},
                                {kRefLast, kMenuNone}, {kRefLast, kMenuNone}, {kRefLast, kMenuNone}};
const MenuHandlerPair kTitleHandlers[] = {{kMenuNoIndex, 2}};
// Item numbers 1..4 the edit field, 5 the corner item.
const MenuHandlerPair kEditHandlers[] = {{kMenuNoIndex, 2}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
const MenuHandlerPair kListHandlers[] = {{kMenuNoIndex, 2}, {2, 1}, {2, 1}, {2, 1}, {2, 1}};

// Rows 0: page list; 1..4: titles hidden by cells 1..4; 5: editing; 6: hidden by cell 5;
// 7: title with flags 0x88.
const MenuRow kLines[] = {
    {0, 0, 0x08, 1, menu_span(kListFields), menu_span(kNoRefs), menu_span(kListHandlers)},
    {0, 1, 0x08, 0, menu_span(kTitleFields), menu_span(kTitleRefs), menu_span(kTitleHandlers)},
    {0, 2, 0x08, 0, menu_span(kTitleFields), menu_span(kTitleRefs), menu_span(kTitleHandlers)},
    {0, 3, 0x08, 0, menu_span(kTitleFields), menu_span(kTitleRefs), menu_span(kTitleHandlers)},
    {0, 4, 0x08, 0, menu_span(kTitleFields), menu_span(kTitleRefs), menu_span(kTitleHandlers)},
    {0, 0, 0x00, 1, menu_span(kEditFields), menu_span(kNoRefs), menu_span(kEditHandlers)},
    {0, 5, 0x08, 0, menu_span(kTitleFields), menu_span(kTitleRefs), menu_span(kTitleHandlers)},
    {0, 0, 0x88, 0, menu_span(kTitleFields), menu_span(kTitleRefs), menu_span(kTitleHandlers)},
};

const uint16_t kRowLists[] = {0, kMenuNone, 1, 2, 3, 4, kMenuNone, kMenuNone, 7, kMenuNone, 5, kMenuNone, 6, kMenuNone};
constexpr uint16_t kList0 = 0, kList1 = 2, kListEmpty = 7, kList3 = 8, kList4 = 10, kList5 = 12;

const std::vector<MenuPage> kPageTable = [] {
    std::vector<MenuPage> p = {
        {1, 0, 0, 8, 1, 0, 0, 0, kList0},
        {0, 0, 0, 0, 2, 0, 1, 0, kList1},
        {0, 0, 0, 8, 3, 0, 0, 0, kListEmpty},
        {0, 0, 0, 0x88, 4, 0, 0, 0, kList3},
        {0, 0, 0, 0, 5, 0, 0, 0, kList4},
    };
    for (int i = 5; i < 35; ++i) p.push_back({4, 0, 0, 8, 6, 0, 2, 0, kList5});
    return p;
}();

const MenuEditHandler kEditTable[] = {edit_none, edit_recorder, edit_list_scroll};
const MenuListProvider kProviders[] = {nullptr, list_child_pages};
const MenuRenderer kRenderers[] = {rend_none, rend_recorder, rend_none};
const LcdFont* const kFonts[] = {nullptr, nullptr, nullptr, nullptr};
const uint16_t kSupervisorAtStart[] = {1, 2};
const uint16_t kOperationAtStart[] = {5};

const MenuTables kTables = {
    {kPageTable.data(), static_cast<uint32_t>(kPageTable.size())},
    menu_span(kRowLists),
    menu_span(kLines),
    menu_span(kLayouts),
    menu_span(kFields),
    menu_span(kItems),
    menu_span(kRects),
    menu_span(kPredicates),
    menu_span(kPageFns),
    menu_span(kEditTable),
    menu_span(kProviders),
    menu_span(kRenderers),
    menu_span(kFonts),
    menu_span(kSupervisorAtStart),
    menu_span(kOperationAtStart),
};

class MenuEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        menu_use_tables(&kTables);
        menu_reset_row_lists(kTables);
        hmi_reset();
        for (bool& h : hidden) h = false;
        wraps.clear();
        edits.clear();
        edit_results.clear();
        drawn.clear();
        cycle_number = 0;
    }
    void TearDown() override {
        menu_use_tables(nullptr);
        menu_reset_row_lists(menu_device_tables);
        hmi_reset();
    }
    static HmiCursor& cursor() { return menu_state.cursor; }
    static void at(uint8_t page, uint8_t row) { menu_set_cursor(page, row, 0, 0); }
};

// --- Rows ---------------------------------------------------------------------------

struct StepCase {
    const char* name;
    uint8_t start_row;
    uint32_t direction;
    std::vector<int> hide;  // cells hidden
    uint8_t page, row;      // where the cursor ends
    int wraps;              // wrap-handler calls
};

const StepCase kSteps[] = {
    {"ForwardToTheNextRow", 0, kMenuForward, {}, 1, 1, 0},
    {"ForwardOverHiddenRows", 0, kMenuForward, {1, 2}, 1, 3, 0},
    {"ForwardFromBeforeTheFirstRowIsNoWrap", 0xFF, kMenuForward, {}, 1, 0, 0},
    {"ForwardPastTheLastRowWraps", 3, kMenuForward, {}, 1, 0, 1},
    {"ForwardPastHiddenLastRowsWraps", 1, kMenuForward, {2, 3}, 1, 0, 1},
    {"BackwardFromTheFirstRowWraps", 0, kMenuBackward, {}, 1, 3, 1},
    {"BackwardOverHiddenRows", 3, kMenuBackward, {1, 2}, 1, 0, 0},
    {"AllRowsHiddenGoesToTheMainMenu", 0, kMenuForward, {0, 1, 2, 3}, 0, 0, 0},
    {"AnyOtherDirectionDoesNothing", 2, 48, {}, 1, 2, 0},
};

class MenuStepTest : public MenuEngineTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(MenuStepTest, StepsAsTheRowsAndTheWrapHandlerSay) {
    const StepCase& c = GetParam();
    for (int h : c.hide) hidden[h] = true;
    at(1, c.start_row);
    menu_step_row(c.direction);
    EXPECT_EQ(cursor().page, c.page);
    EXPECT_EQ(cursor().row, c.row);
    ASSERT_EQ(static_cast<int>(wraps.size()), c.wraps);
    if (c.wraps > 0) {
        EXPECT_EQ(wraps[0].direction, c.direction);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuStepTest, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(MenuEngineTest, APageWithoutRowsGoesToTheMainMenuWithoutReadingARow) {
    menu_goto_page(2);
    EXPECT_EQ(cursor().page, 0);
    EXPECT_EQ(cursor().row, 0);
    EXPECT_EQ(menu_row_count(2), 0u);
    EXPECT_EQ(menu_row(menu_cursor_word({2, 0, 0, 0})), nullptr);
}

TEST_F(MenuEngineTest, AWrapHandlerThatStepsAgainStartsNoSecondWrapHandler) {
    static const MenuPage pages[] = {{1, 0, 0, 8, 1, 0, 0, 0, kList0}, {0, 0, 0, 0, 2, 0, 2, 0, kList1}};
    MenuTables t = kTables;
    t.pages = menu_span(pages);
    menu_use_tables(&t);
    hidden[1] = hidden[2] = hidden[3] = true;  // only row 0 of page 1 shows
    at(1, 0);
    menu_step_row(kMenuForward);
    EXPECT_EQ(wraps.size(), 1u);
    EXPECT_EQ(cursor().page, 1);
    EXPECT_EQ(cursor().row, 0);
}

TEST_F(MenuEngineTest, GoingToTheCurrentPageChangesNothingAndAJumpClampsThePage) {
    at(1, 2);
    menu_goto_page(1);
    EXPECT_EQ(cursor().row, 2);
    menu_jump(200u << 24 | 3u << 16);  // page 200 is no page: the Main Menu
    EXPECT_EQ(cursor().page, 0);
    EXPECT_EQ(cursor().row, 0);
    menu_jump(1u << 24 | 3u << 16);  // row 2 asked; the first-row function gives the first visible
    EXPECT_EQ(cursor().page, 1);
    EXPECT_EQ(cursor().row, 0);
}

TEST_F(MenuEngineTest, ClampingTakesRowsBeyondTheListToTheFirstAndNegativeRowsToTheLast) {
    HmiCursor c{1, 9, 0, 0};
    menu_clamp_cursor(&c);
    EXPECT_EQ(c.row, 0);
    c = {1, 0xFF, 0, 0};
    menu_clamp_cursor(&c);
    EXPECT_EQ(c.row, 3);
    c = {99, 0, 0, 0};
    menu_clamp_cursor(&c);
    EXPECT_EQ(c.page, 0);
}

// --- Run-time row lists ---------------------------------------------------------------

TEST_F(MenuEngineTest, TheSupervisorPageReadsItsRunTimeListAndItsImage) {
    EXPECT_EQ(menu_row_count(3), 2u);
    EXPECT_EQ(menu_row_def(menu_cursor_word({3, 1, 0, 0})), 2);
    uint8_t* b = menu_image_b();  // from cell 2 on
    b[0] = 7;                     // row 7, little-endian
    b[1] = 0;
    EXPECT_EQ(menu_row_count(3), 3u);
    EXPECT_EQ(menu_supervisor_row(2), 7);
    b[2] = 0x30;  // row 0x130 = 304: no such menu row, a hidden row
    b[3] = 0x01;
    EXPECT_EQ(menu_row_count(3), 4u);
    EXPECT_EQ(menu_row(menu_cursor_word({3, 3, 0, 0})), nullptr);
    EXPECT_FALSE(menu_row_visible(menu_cursor_word({3, 3, 0, 0})));
    at(3, 1);
    menu_step_row(kMenuForward);
    EXPECT_EQ(cursor().row, 2);
    menu_step_row(kMenuForward);  // over the missing row, around the list
    EXPECT_EQ(cursor().row, 0);
}

TEST_F(MenuEngineTest, CountingARunTimeListStopsAtItsCapacity) {
    std::memset(menu_image_b(), 0, kMenuImageBSize);  // rows 0 everywhere the link reaches
    EXPECT_EQ(menu_row_count(3), kSupervisorRowCells - 2);  // the last two cells stay 0xFFFF
    static const MenuPage pages[] = {{1, 0, 0, 0x80, 1, 0, 0, 0, 0}};
    static const uint16_t full[kOperationRowCells] = {};  // rows 0 in every cell, no end
    MenuTables t = kTables;
    t.pages = menu_span(pages);
    t.operation_rows = menu_span(full);
    menu_use_tables(&t);
    menu_reset_row_lists(t);
    EXPECT_EQ(menu_row_count(0), kOperationRowCells);  // no end in the cells: the capacity
    EXPECT_EQ(menu_row_def(menu_cursor_word({0, kOperationRowCells, 0, 0})), kMenuNone);
}

TEST_F(MenuEngineTest, TheDevicesRunTimeListsStartWithTheirRows) {
    menu_reset_row_lists(menu_device_tables);
    EXPECT_EQ(menu_supervisor_row(0), 190);
    EXPECT_EQ(menu_supervisor_row(1), 136);
    EXPECT_EQ(menu_supervisor_row(2), kMenuNone);
    EXPECT_EQ(menu_operation_row(41), 457);
    EXPECT_EQ(menu_operation_row(42), kMenuNone);
    EXPECT_EQ(menu_image_a()[0] | menu_image_a()[1] << 8, 457);  // image A is the list from cell 41
    EXPECT_EQ(menu_image_b()[0], 0xFF);
}

// --- Time limits ------------------------------------------------------------------------

TEST_F(MenuEngineTest, TimeLimitsTakeTheWholeFlagsByte) {
    EXPECT_EQ(menu_time_limit(0x88), 20400u);
    EXPECT_EQ(menu_time_limit(0x08), 1200u);
    EXPECT_EQ(menu_time_limit(0x00), 0u);
    const uint32_t page3 = menu_cursor_word({3, 0, 0, 0});
    EXPECT_EQ(menu_page_timed_out(page3, 20400), 0);
    EXPECT_EQ(menu_page_timed_out(page3, 20401), 0xFF);
    const uint32_t row7 = menu_cursor_word({3, 0, 0, 0});  // page 3's row 0 is menu row 1 (flags 8)
    EXPECT_EQ(menu_row_timed_out(row7, 1201), 0xFF);
    EXPECT_EQ(menu_row_timed_out(menu_cursor_word({4, 0, 0, 0}), 1 << 30), 0);  // flags 0: none
}

// --- Items --------------------------------------------------------------------------------

TEST_F(MenuEngineTest, SelectableItemsNeedTheFlagAndBothHandlersOtherThanTheNullOnes) {
    static MenuHandlerPair pairs[] = {{kMenuNoIndex, 2}, {1, 1}, {0, 1}, {1, 0}, {7, 1}, {1, 1}};
    static MenuRow rows[8];
    std::copy(std::begin(kLines), std::end(kLines), rows);
    rows[5].handlers = menu_span(pairs);
    MenuTables t = kTables;
    t.lines = menu_span(rows);
    menu_use_tables(&t);
    const auto item = [](uint8_t field, uint8_t i) { return menu_cursor_word({4, 0, field, i}); };
    EXPECT_FALSE(menu_item_selectable(item(0, 0)));  // no flag, no handler
    EXPECT_TRUE(menu_item_selectable(item(1, 0)));
    EXPECT_FALSE(menu_item_selectable(item(1, 1)));  // edit handler 0
    EXPECT_FALSE(menu_item_selectable(item(1, 2)));  // renderer 0
    EXPECT_FALSE(menu_item_selectable(item(1, 3)));  // edit handler 7: the table holds none
    EXPECT_FALSE(menu_item_selectable(item(1, 9)));  // no such item
}

TEST_F(MenuEngineTest, EnteringARowSelectsItsFirstEditableItemAndStepsThroughTheFields) {
    at(4, 0);
    menu_enter_row();
    EXPECT_EQ(menu_state.edit.field, 1);
    EXPECT_EQ(menu_state.edit.item, 0);
    EXPECT_EQ(menu_state.edit_handler, edit_recorder);
    menu_event(kEventNext);  // the next item of the field
    EXPECT_EQ(menu_state.edit.item, 1);
    menu_event(kEventNext);
    menu_event(kEventNext);
    EXPECT_EQ(menu_state.edit.item, 3);
    menu_event(kEventNext);  // past the field: the corner field
    EXPECT_EQ(menu_state.edit.field, 2);
    menu_event(kEventPrevious);
    EXPECT_EQ(menu_state.edit.field, 1);
    EXPECT_EQ(menu_state.edit.item, 3);
}

TEST_F(MenuEngineTest, PreviousItemInFieldOneNeverMovesIntoTheTitleField) {
    at(4, 0);
    menu_enter_row();
    menu_state.cursor.field = 1;
    menu_state.cursor.item = 0xFF;  // before the first item
    EXPECT_EQ(menu_prev_item(), 0);
    EXPECT_EQ(menu_state.cursor.field, 1);
}

TEST_F(MenuEngineTest, GuardsRefuseEditingOnTheirPageOrRow) {
    static MenuPage pages[35];
    std::copy(kPageTable.begin(), kPageTable.end(), pages);
    pages[4].guard = 1;
    MenuTables t = kTables;
    t.pages = menu_span(pages);
    menu_use_tables(&t);
    at(4, 0);
    menu_enter_row();
    EXPECT_EQ(menu_state.edit_handler, nullptr);
    EXPECT_EQ(menu_state.edit.field, kMenuNoIndex);
    pages[4].guard = 9;  // no guard of the table: refused as well
    menu_enter_row();
    EXPECT_EQ(menu_state.edit_handler, nullptr);
}

TEST_F(MenuEngineTest, FramedItemsAndTheEditTargetGetAFrameOnePixelLargerAndTheRendererTheirOwnRect) {
    at(4, 0);
    menu_enter_row();  // edit target: field 1, item 0
    lcd_fill(1);
    menu_draw_row();
    // Field 1 at (10, 20); its items at (5, 6) inside it; the corner item at (0, 0).
    ASSERT_EQ(drawn.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(drawn[i].x, 15);
        EXPECT_EQ(drawn[i].y, 26);
        EXPECT_EQ(drawn[i].height, 8);
        EXPECT_EQ(drawn[i].width, 20);
    }
    const auto px = [](int x, int y) { return (lcd_frame_buffer[x * 10 + y / 8] & (0x80u >> (y % 8))) != 0; };
    EXPECT_TRUE(px(14, 25));   // the frame's corner
    EXPECT_TRUE(px(35, 34));
    EXPECT_FALSE(px(36, 35));  // outside it: the cleared field
    EXPECT_FALSE(px(13, 25));
    EXPECT_TRUE(px(0, 0));     // the corner item's frame, clipped at the screen's edge
    EXPECT_TRUE(px(20, 8));
    EXPECT_FALSE(px(21, 9));
    EXPECT_EQ(drawn[4].x, 0);  // its renderer gets the item's own rect
    EXPECT_EQ(drawn[4].width, 20);
    // The title field's rectangle is cleared, the rest of the screen too (the fill).
    EXPECT_FALSE(px(100, 70));
}

// --- Values ------------------------------------------------------------------------------

TEST_F(MenuEngineTest, ScalingRoundsHalfAwayFromZeroAndHoldsTheRange) {
    EXPECT_EQ(menu_scale_to_int(1.25f, 1), 13);
    EXPECT_EQ(menu_scale_to_int(-1.25f, 1), -13);
    EXPECT_EQ(menu_scale_to_int(12.345f, 2), 1235);
    EXPECT_EQ(menu_scale_to_int(NAN, 3), 0);
    EXPECT_EQ(menu_scale_to_int(1e30f, 5), INT32_MAX);
    EXPECT_EQ(menu_scale_to_int(-1e30f, 0), INT32_MIN);
    EXPECT_EQ(menu_scale_to_int(2.0f, 9), 200000);  // decimals beyond 5 take 5
}

TEST_F(MenuEngineTest, ReferencesOutsideTheDirectoryNameNoParameter) {
    EXPECT_EQ(menu_ref_param({kRefParam, static_cast<uint16_t>(par_data.directory_count)}), nullptr);
    EXPECT_EQ(menu_ref_param({kRefParam, kMenuNone}), nullptr);
    EXPECT_NE(menu_ref_param({kRefParam, 0}), nullptr);
}

// --- Lists ---------------------------------------------------------------------------------

TEST_F(MenuEngineTest, APageListFillsToItsCapacityAndPreselectsTheChildComeFrom) {
    at(4, 0);
    menu_state.saved = {25, 0, 0, 0};
    list_child_pages(menu_cursor_word({4, 0, 1, 0}));
    EXPECT_EQ(menu_state.list_count, static_cast<int32_t>(kMenuListCapacity));  // 30 children, 24 places
    EXPECT_EQ(menu_state.list_selection, 25 - 5);
    EXPECT_EQ(menu_state.page_list[20].value, 25);
    EXPECT_EQ(menu_state.list_top, 20 - 3);  // the fourth slot shows it
    menu_state.saved = {31, 0, 0, 0};  // a child beyond the list's places: the first entry
    list_child_pages(menu_cursor_word({4, 0, 1, 0}));
    EXPECT_EQ(menu_state.list_selection, 0);
}

TEST_F(MenuEngineTest, EmptyListsAndFieldsWithoutSlotsDoNotScroll) {
    HmiCursor c{0, 0, 1, 0};
    menu_state.list_count = 0;
    menu_state.list_slots = 4;
    EXPECT_EQ(edit_list_scroll(&c, 0), 7u);
    menu_state.list_count = 5;
    menu_state.list_slots = 0;
    EXPECT_EQ(edit_list_scroll(&c, kEditUp), 7u);
    EXPECT_EQ(menu_state.list_selection, 0);
}

TEST_F(MenuEngineTest, AJumpCodeOutsideTheListGoesToTheOperationMode) {
    menu_state.list_count = 2;
    menu_state.page_list[1] = {"x", 7};
    menu_state.list_selection = 1;
    EXPECT_EQ(menu_list_jump_code(), 7u << 24);
    menu_state.list_selection = 2;
    EXPECT_EQ(menu_list_jump_code(), 1u << 24);
    menu_state.list_selection = -1;
    EXPECT_EQ(menu_list_jump_code(), 1u << 24);
}

TEST_F(MenuEngineTest, MaskSearchesFindTheOfferedChoices) {
    const MenuChoiceRecord r{5, 0, 0x0A, 0};  // items 2 and 4 offered of 1..5
    uint8_t out = 0;
    EXPECT_EQ(menu_mask_next(menu_cursor_word({0, 0, 0, 1}), r, &out), 0xFF);
    EXPECT_EQ(out, 2);
    EXPECT_EQ(menu_mask_next(menu_cursor_word({0, 0, 0, 5}), r, &out), 0);
    EXPECT_EQ(out, 6);
    EXPECT_EQ(menu_mask_prev(menu_cursor_word({0, 0, 0, 3}), r, &out), 0xFF);
    EXPECT_EQ(out, 2);
    EXPECT_EQ(menu_mask_prev(menu_cursor_word({0, 0, 0, 1}), r, &out), 0);
}

// --- The timing of a held Up or Down ----------------------------------------------------

struct TimingCase {
    const char* name;
    std::vector<std::pair<uint32_t, int>> script;  // key nibble, cycles
    std::vector<uint32_t> results;                  // the handler's answers in turn
    std::vector<EditCall> calls;                    // cycle, key word
};

constexpr uint32_t kUpFirst = 0xFF, kUpRepeat = 0x1FF, kUpFast = 0x2FF, kDownFirst = 0x00, kDownRepeat = 0x100;

const TimingCase kTimings[] = {
    {"HeldUpEditsOnPressThenFromTheSeventhCycleEveryCycle",
     {{kHmiKeyUp, 10}},
     {},
     {{1, kUpFirst}, {7, kUpRepeat}, {8, kUpRepeat}, {9, kUpRepeat}, {10, kUpRepeat}}},
    {"HeldDownTheSame", {{kHmiKeyDown, 8}}, {}, {{1, kDownFirst}, {7, kDownRepeat}, {8, kDownRepeat}}},
    {"ALargerStepMovesToStageTwoEverySecondCycle",
     {{kHmiKeyUp, 14}},
     {0, 1},
     {{1, kUpFirst}, {7, kUpRepeat}, {8, kUpRepeat}, {10, kUpRepeat}, {12, kUpRepeat}, {14, kUpRepeat}}},
    {"StageFourEditsEveryThirdCycle",
     {{kHmiKeyUp, 20}},
     {0, 1, 1, 1},
     {{1, kUpFirst}, {7, kUpRepeat}, {8, kUpRepeat}, {10, kUpRepeat}, {12, kUpRepeat}, {15, kUpRepeat}, {18, kUpRepeat}}},
    {"ALimitKeepsTheRepeatCount",
     {{kHmiKeyUp, 11}},
     {0, 1, 2},
     {{1, kUpFirst}, {7, kUpRepeat}, {8, kUpRepeat}, {9, kUpRepeat}, {11, kUpRepeat}}},
    {"AShortReleaseKeepsAStageAboveOne",
     {{kHmiKeyUp, 10}, {0, 3}, {kHmiKeyUp, 3}},
     {0, 1},
     {{1, kUpFirst}, {7, kUpRepeat}, {8, kUpRepeat}, {10, kUpRepeat}, {14, kUpRepeat}, {16, kUpRepeat}}},
    {"FiveIdleCyclesStartOver",
     {{kHmiKeyUp, 8}, {0, 6}, {kHmiKeyUp, 2}},
     {0, 1},
     {{1, kUpFirst}, {7, kUpRepeat}, {8, kUpRepeat}, {15, kUpFirst}}},
    {"AReleaseAtStageOneStartsOver", {{kHmiKeyUp, 7}, {0, 1}, {kHmiKeyUp, 1}}, {}, {{1, kUpFirst}, {7, kUpRepeat}, {9, kUpFirst}}},
    {"SixteenStepsAtAStageMakeAFastRepeat",
     {{kHmiKeyUp, 23}},
     {},
     {{1, kUpFirst}, {7, kUpRepeat}, {8, kUpRepeat}, {9, kUpRepeat}, {10, kUpRepeat}, {11, kUpRepeat}, {12, kUpRepeat},
      {13, kUpRepeat}, {14, kUpRepeat}, {15, kUpRepeat}, {16, kUpRepeat}, {17, kUpRepeat}, {18, kUpRepeat},
      {19, kUpRepeat}, {20, kUpRepeat}, {21, kUpRepeat}, {22, kUpFast}, {23, kUpFast}}},
};

class KeyTimingTest : public MenuEngineTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(KeyTimingTest, CallsTheEditHandlerOnTheseCycles) {
    const TimingCase& c = GetParam();
    edit_results = c.results;
    menu_state.started = kMenuStarted;
    at(4, 0);
    menu_enter_row();
    ASSERT_EQ(menu_state.edit_handler, edit_recorder);
    for (const auto& [keys, cycles] : c.script) {
        for (int i = 0; i < cycles; ++i) {
            ++cycle_number;
            hmi_cycle(keys);
        }
    }
    ASSERT_EQ(edits.size(), c.calls.size());
    for (size_t i = 0; i < edits.size(); ++i) {
        EXPECT_EQ(edits[i].cycle, c.calls[i].cycle) << "call " << i;
        EXPECT_EQ(edits[i].key, c.calls[i].key) << "call " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyTimingTest, ::testing::ValuesIn(kTimings),
                         [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

}  // namespace
