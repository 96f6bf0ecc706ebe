// The menu's write-back into parameters: a list choice (menu_item_store_value), the
// buffered edit value (menu_item_store_edit) and the edited text
// (menu_item_store_text), on a small table of the test's own (one row of one field
// of three items; the test sets item 2's reference) over real blocks. Every write
// that reaches a stored parameter counts as a change of the store, also when it
// leaves the value as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/common/data_set.h"
#include "data/common/object_map.h"
#include "hmi/menu_engine.h"
#include "hmi/predicates.h"
#include "params/param_access.h"
#include "params/param_data.h"
#include "params/param_store.h"
#include "tests/support/block_rig.h"

namespace {

const MenuRect kRects[] = {{0, 0, 80, 160}, {0, 0, 10, 40}};
const MenuItem kItems[] = {{1, 0}};
const uint8_t kThreeItems[] = {0, 0, 0};
const MenuField kFields[] = {{0, 0, 2, menu_span(kThreeItems)}};
const uint8_t kLayout[] = {0};
const MenuRowLayout kLayouts[] = {{menu_span(kLayout)}};
const MenuFieldEntry kEntries[] = {{0, 0}};
MenuParamRef refs[3] = {{kRefNothing | kRefLast, kMenuNone}, {kRefNothing | kRefLast, kMenuNone}, {kRefLast, 0}};
const MenuHandlerPair kPairs[] = {{kMenuNoIndex, kMenuNoIndex}, {kMenuNoIndex, kMenuNoIndex}, {kMenuNoIndex, kMenuNoIndex}};
const MenuRow kLines[] = {{0, 0, 0x88, 0, menu_span(kEntries), menu_span(refs), menu_span(kPairs)}};
const uint16_t kRowLists[] = {0, kMenuNone};
// Pages 0..37, each with the one row: the pages decide whether an unchanged value is
// written again.
const std::vector<MenuPage> kPages(38, MenuPage{0, 0, 0, 0, 0, 0, 0, 0, 0});
const MenuPredicate kPredicates[] = {pred_shown};
const MenuTables kTables = {{kPages.data(), static_cast<uint32_t>(kPages.size())},
                            menu_span(kRowLists),
                            menu_span(kLines),
                            menu_span(kLayouts),
                            menu_span(kFields),
                            menu_span(kItems),
                            menu_span(kRects),
                            menu_span(kPredicates),
                            {},
                            {},
                            {},
                            {},
                            {},
                            {},
                            {}};

constexpr uint16_t kInteger = par_index("HMI_SetupLock_128");      // 0..9999
constexpr uint16_t kFloat = par_index("CYCLE_TIME_CycleTime_89");  // one decimal
constexpr uint16_t kEnum = par_index("HMI_DispInvert_128");
constexpr uint16_t kText = par_index("DIAGNOSTIC_Data1_00");

class MenuWriteBackTest : public BlockRig {
protected:
    void SetUp() override {
        BlockRig::SetUp();
        menu_use_tables(&kTables);
        menu_state = MenuState{};
        lay_out({{BT_DIAGNOSTIC, OBJ_DIAGNOSTIC}, {BT_HMI, 110}, {BT_CYCLE_TIME, 68}});
        start();
    }
    void TearDown() override {
        menu_use_tables(nullptr);
        menu_state = MenuState{};
        refs[2] = {kRefLast, 0};
        BlockRig::TearDown();
    }
    // Item 2's one reference.
    static void refer(uint8_t kind, uint16_t number) { refs[2] = {static_cast<uint8_t>(kind | kRefLast), number}; }
    static const ParamDirEntry* entry(uint16_t index) { return &par_data.directory[index]; }
    static uint32_t cursor(uint8_t page, uint8_t item = 2) { return menu_cursor_word({page, 0, 0, item}); }
    static std::string text_of(uint16_t index) {
        char text[kParamTextSize] = {};
        par_get_string(entry(index), text, sizeof text);
        return text;
    }
};

// --- A list choice --------------------------------------------------------------------

struct StoreValueCase {
    uint8_t page;
    bool unchanged_written;
};
const StoreValueCase kStoreValuePages[] = {
    {0, false}, {1, true},  {2, false},  {4, false},  {7, true},  {8, false}, {9, true},  {10, true},
    {26, false}, {27, true}, {28, false}, {29, true}, {30, true}, {31, true}, {32, true}, {33, false},
    {36, false}, {37, true},
};

TEST_F(MenuWriteBackTest, AChoiceIsWrittenWhenItChangesAndOnSomePagesAlsoWhenItDoesNot) {
    refer(kRefParam, kInteger);
    for (const StoreValueCase& c : kStoreValuePages) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        par_set_int(entry(kInteger), 5);
        uint32_t before = fb_param_change_count();
        menu_item_store_value(cursor(c.page), 7);
        EXPECT_EQ(par_get_int(entry(kInteger)), 7);
        EXPECT_EQ(fb_param_change_count(), before + 1);
        before = fb_param_change_count();
        menu_item_store_value(cursor(c.page), 7);
        EXPECT_EQ(fb_param_change_count(), before + (c.unchanged_written ? 1u : 0u));
    }
}

TEST_F(MenuWriteBackTest, AChoiceGoesOnlyToAParameterOfTheDirectory) {
    par_set_int(entry(kInteger), 5);
    const uint32_t before = fb_param_change_count();
    struct Case {
        const char* name;
        uint8_t kind;
        uint16_t number;
    };
    const Case cases[] = {
        {"past the directory", kRefParam, static_cast<uint16_t>(par_data.directory_count)},
        {"no parameter", kRefParam, kMenuNone},
        {"the edit value", kRefEditValue, 3},
        {"a text id", kRefText, kInteger},
        {"a parameter's name", kRefParamName, kInteger},
    };
    for (const Case& c : cases) {
        refer(c.kind, c.number);
        menu_item_store_value(cursor(1), 7);
        EXPECT_EQ(fb_param_change_count(), before) << c.name;
    }
    EXPECT_EQ(par_get_int(entry(kInteger)), 5);
}

// --- The buffered edit value ----------------------------------------------------------

struct StoreEditCase {
    const char* name;
    uint16_t param;
    uint8_t page;
    float start;
    int32_t edit_value;
    float expected;
    uint32_t writes;
};
const StoreEditCase kStoreEdits[] = {
    {"AnIntegerAsItIs", kInteger, 4, 5, 1234, 1234, 1},
    {"AnUnchangedIntegerIsNotWritten", kInteger, 4, 1234, 1234, 1234, 0},
    {"AnUnchangedIntegerIsWrittenOnAProfilePage", kInteger, 29, 1234, 1234, 1234, 1},
    {"OnTheOperationPageOnlyWhenItChanges", kInteger, 1, 1234, 1234, 1234, 0},
    {"AFloatByItsDecimals", kFloat, 4, 2.0f, 123, 12.3f, 1},
    {"AFloatComparedAfterTheDivision", kFloat, 4, 12.3f, 123, 12.3f, 0},
    {"AnUnchangedFloatIsWrittenOnAProfilePage", kFloat, 9, 12.3f, 123, 12.3f, 1},
    {"AnEnumerationIsNotWritten", kEnum, 9, 0, 1, 0, 0},
};

void PrintTo(const StoreEditCase& c, std::ostream* os) { *os << c.name; }

class MenuStoreEditTest : public MenuWriteBackTest, public ::testing::WithParamInterface<StoreEditCase> {};

TEST_P(MenuStoreEditTest, WritesItem2sParameter) {
    const StoreEditCase& c = GetParam();
    refer(kRefParam, c.param);
    par_set_float(entry(c.param), c.start);
    menu_state.edit_value = c.edit_value;
    const uint32_t before = fb_param_change_count();
    menu_item_store_edit(cursor(c.page, 0));  // item 2 of the cursor's field, wherever the cursor is
    EXPECT_FLOAT_EQ(par_get_float(entry(c.param)), c.expected);
    EXPECT_EQ(fb_param_change_count(), before + c.writes);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuStoreEditTest, ::testing::ValuesIn(kStoreEdits),
                         [](const ::testing::TestParamInfo<StoreEditCase>& info) { return std::string(info.param.name); });

TEST_F(MenuWriteBackTest, TheEditValueGoesOnlyToAParameterOfTheDirectory) {
    par_set_int(entry(kInteger), 5);
    menu_state.edit_value = 7;
    const uint32_t before = fb_param_change_count();
    for (const MenuParamRef r : {MenuParamRef{kRefParam, static_cast<uint16_t>(par_data.directory_count)},
                                 MenuParamRef{kRefParam, kMenuNone}, MenuParamRef{kRefEditValue, 3}}) {
        refer(r.kind, r.number);
        menu_item_store_edit(cursor(9));
    }
    EXPECT_EQ(fb_param_change_count(), before);
    EXPECT_EQ(par_get_int(entry(kInteger)), 5);
}

// --- The edited text ------------------------------------------------------------------

struct StoreTextCase {
    const char* name;
    const char* edit_text;
    const char* expected;
};
const StoreTextCase kStoreTexts[] = {
    {"CutAfterItsLastLetter", "AB                   ", "AB"},
    {"InnerBlanksStay", "A B C      ", "A B C"},
    {"AllBlankKeepsOneBlank", "                     ", " "},
    {"EmptyKeepsOneBlank", "", " "},
    {"OnlyTheFirstSeventeenCount", "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQ"},
    {"ALetterPastTheSeventeenthIsCutOff", "ABC              XYZ", "ABC"},
};

void PrintTo(const StoreTextCase& c, std::ostream* os) { *os << c.name; }

class MenuStoreTextTest : public MenuWriteBackTest, public ::testing::WithParamInterface<StoreTextCase> {};

TEST_P(MenuStoreTextTest, WritesTheTextCut) {
    const StoreTextCase& c = GetParam();
    par_set_string(entry(kText), "previous contents of the line");
    std::memset(menu_state.edit_text, 0, sizeof menu_state.edit_text);
    std::strncpy(menu_state.edit_text, c.edit_text, sizeof menu_state.edit_text - 1);
    for (const uint8_t kind : {kRefParam, kRefParamName}) {
        refer(kind, kText);
        menu_item_store_text(cursor(4, 0));
        EXPECT_EQ(text_of(kText), c.expected) << "reference kind " << int(kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuStoreTextTest, ::testing::ValuesIn(kStoreTexts),
                         [](const ::testing::TestParamInfo<StoreTextCase>& info) { return std::string(info.param.name); });

TEST_F(MenuWriteBackTest, ATextGoesOnlyToATextParameterOfTheDirectory) {
    par_set_int(entry(kInteger), 5);
    std::strcpy(menu_state.edit_text, "12");
    const uint32_t before = fb_param_change_count();
    for (const MenuParamRef r : {MenuParamRef{kRefParam, kInteger}, MenuParamRef{kRefParam, kMenuNone},
                                 MenuParamRef{kRefParam, static_cast<uint16_t>(par_data.directory_count)},
                                 MenuParamRef{kRefEditValue, 3}, MenuParamRef{kRefText, kText}}) {
        refer(r.kind, r.number);
        menu_item_store_text(cursor(4));
    }
    EXPECT_EQ(fb_param_change_count(), before);
    EXPECT_EQ(par_get_int(entry(kInteger)), 5);
}

}  // namespace
