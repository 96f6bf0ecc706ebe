// The list providers: what each fills into the menu's lists from the references of
// a small table of the test's own (a list field: a header item and four slots) over
// real blocks, the selection they place and their fallback entries.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/common/data_set.h"
#include "data/common/fonts.h"
#include "data/common/text_ids.h"
#include "hmi/edit_handlers.h"
#include "hmi/menu_engine.h"
#include "hmi/menu_ids.h"
#include "hmi/page_functions.h"
#include "hmi/predicates.h"
#include "hmi/renderers.h"
#include "params/param_access.h"
#include "params/param_directory.h"
#include "params/texts.h"
#include "profiler/profile_editor.h"
#include "profiler/profile_store.h"
#include "profiler/usb.h"
#include "profiler/usb_stick.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/config.h"
#include "platform/program_path.h"
#include "tests/support/block_rig.h"
#include "tests/support/store_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace {

const MenuRect kRects[] = {{0, 0, 80, 160}, {10, 20, 12, 100}};
const MenuItem kItems[] = {{1, 0}, {1, kItemSelectable}};
// Item 0 is the header, and the four slots share the selectable item. Slots therefore count from
// 1: list entry i of the window is cursor item i + 1, which the tests below rely on.
const uint8_t kListItems[] = {0, 1, 1, 1, 1};
const MenuField kFields[] = {{0, 1, 4, menu_span(kListItems)}};
const uint8_t kLayout[] = {0};
const MenuRowLayout kLayouts[] = {{menu_span(kLayout)}};
const MenuFieldEntry kEntries[] = {{0, 0}};
// Item 0's references first (up to 16), then one reference for each slot.
MenuParamRef refs[20];
const MenuHandlerPair kPairs[] = {{kMenuNoIndex, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
// The row views refs itself, which is not const: a test that rewrites refs changes what the
// providers read without building new tables.
const MenuRow kLines[] = {{0, 0, 0x08, 0, menu_span(kEntries), menu_span(refs), menu_span(kPairs)}};
// The page's list of rows: row 0, then the end mark.
const uint16_t kRowLists[] = {0, kMenuNone};
const MenuPage kPages[] = {{0, 0, 0, 0, TXT_MainMenu, 0, 0, 0, 0}};
const MenuPredicate kPredicates[] = {pred_shown};
const MenuEditHandler kEditHandlers[] = {edit_none, edit_list_scroll};
const MenuRenderer kRenderers[] = {rend_none, rend_value_list_entry};
const LcdFont* const kFonts[] = {&menu_font_small, &menu_font_medium, &menu_font_large, nullptr};
// The spans point at the arrays above, so those must live as long as the tables are in use. The
// parts left empty are not filled for these tests.
const MenuTables kTables = {menu_span(kPages),  menu_span(kRowLists), menu_span(kLines),         menu_span(kLayouts),
                            menu_span(kFields), menu_span(kItems),    menu_span(kRects),         menu_span(kPredicates),
                            {},                 menu_span(kEditHandlers), {},                     menu_span(kRenderers),
                            menu_span(kFonts),  {},                   {}};

constexpr uint16_t kEnum = par_index("HMI_DispInvert_128");
constexpr uint16_t kInteger = par_index("HMI_SetupLock_128");
constexpr uint16_t kString = par_index("DIAGNOSTIC_Data1_00");
// The packed cursor that the providers receive: the first part is the page, the last the item.
// Here it names the list field of page 0.
const uint32_t kField = menu_cursor_word({0, 0, 0, 0});

// Tables, menu state and refs are globals shared by the tests of this program, so the fixture sets
// them up for each test and resets the tables and the state afterwards.
class ListProvidersTest : public BlockRig {
protected:
    void SetUp() override {
        BlockRig::SetUp();
        menu_use_tables(&kTables);
        menu_state = MenuState{};
        // The parameters used below keep their values in these blocks, so the blocks must be laid
        // out and started before a test writes one through put_int.
        lay_out({{BT_UNIVERSAL_IP, 1},
                 {BT_UNIVERSAL_IP, 2},
                 {BT_DIAGNOSTIC, OBJ_DIAGNOSTIC},
                 {BT_HMI, 110},
                 {BT_USB, object_index_of(BT_USB, 1)}});
        start();
        // The default: an empty header and the enumeration in each slot. Tests of other providers
        // replace it.
        set_refs({{kRefNothing, 0}}, {kRefParam, kEnum});
    }
    // Undoes SetUp in reverse: the menu lets go of the test's tables and state before the base
    // class takes the blocks down.
    void TearDown() override {
        menu_use_tables(nullptr);
        menu_state = MenuState{};
        BlockRig::TearDown();
    }
    // Item 0's references and the one reference of every slot.
    static void set_refs(std::vector<MenuParamRef> header, MenuParamRef slot) {
        // The header needs at least one reference, because its last one is marked below, and at
        // most 16, because the slots need the other four places. Seven header references fill
        // 0..6, the slots 7..10 and fillers 11..19; the fillers overwrite what an earlier test
        // left.
        size_t n = 0;
        for (const MenuParamRef& r : header) refs[n++] = r;
        // The mark ends item 0's group. Without it the first slot's reference would be read as one
        // more of the header's.
        refs[n - 1].kind |= kRefLast;
        // Each slot is a group of one, so its single reference carries the mark too.
        for (int i = 0; i < 4; ++i) refs[n++] = {static_cast<uint8_t>(slot.kind | kRefLast), slot.number};
        while (n < std::size(refs)) refs[n++] = {kRefLast, 0};
    }
    // Resolves the index as a menu reference, the way the tables name their parameters.
    static const ParamDirEntry* entry(uint16_t index) { return menu_ref_param({kRefParam, index}); }
    // Writes the block's memory directly as 16 bits. A failed assertion leaves only this helper,
    // and the calling test goes on.
    static void put_int(uint16_t index, int16_t v) { ASSERT_TRUE(tgt_write(par_value_address(entry(index)), &v, sizeof v)); }
    // Reads as many entries as the list counts, so a fallback text in an uncounted slot does not
    // appear.
    static std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < menu_state.list_count; ++i) out.emplace_back(menu_state.value_list[i].text);
        return out;
    }
};

TEST_F(ListProvidersTest, AnEnumerationListsItsValuesWithTheCurrentOneSelected) {
    const ParamDirEntry* e = entry(kEnum);
    ParamLimits l{};
    par_get_limits(e, &l);
    // The largest value belongs to the last entry, so the window has to open at the end of the
    // list and not at its top.
    put_int(kEnum, l.max.i);
    EXPECT_NE(list_enum_values(kField), 0);
    std::vector<std::string> expected;
    // The expected list comes from the parameter's own limits and texts, so the test holds when
    // the enumeration gains or loses a value.
    for (int16_t v = l.min.i; v <= l.max.i; ++v) expected.emplace_back(par_enum_text(e, v));
    EXPECT_EQ(texts(), expected);
    EXPECT_EQ(menu_state.list_selection, menu_state.list_count - 1);
    // 0xFF in a scroll mark means that nothing lies beyond in that direction; 0 means that the
    // list goes on.
    EXPECT_EQ(menu_state.scroll_down, 0xFF);
    // Two values would put the cursor on item 2; ten values would still put it on item 4, with the
    // window moved to the end.
    EXPECT_EQ(menu_state.cursor.item, std::min<int32_t>(menu_state.list_count, 4)) << "the last slot of the window";

    // A value that is none of the values leaves the selection at the count.
    put_int(kEnum, 1000);
    // The selection then lies one past the last entry, so code that uses it as an index must
    // compare it with the count first.
    list_enum_values(kField);
    EXPECT_EQ(menu_state.list_selection, menu_state.list_count);

    // A missing source fills every slot with the fallback and counts none.
    set_refs({{kRefNothing, 0}}, {kRefParam, kMenuNone});
    EXPECT_NE(list_enum_values(kField), 0);
    // The fallback text fills the slots but is no value to choose: the slots are in use while the
    // count stays 0.
    EXPECT_EQ(menu_state.list_count, 0);
    EXPECT_EQ(menu_state.list_slots, 4);
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(menu_state.value_list[i].text, "No Datasource!");
    EXPECT_EQ(menu_state.select.item, 1);
}

// The stored field has 26 bytes, the edit text 21 characters and a terminator. "Oven" is followed
// by 17 blanks; a text of 16 or more gives its first 16 characters and 5 blanks.
TEST_F(ListProvidersTest, TheEditTextTakesSixteenCharactersAndBlanksTheRest) {
    set_refs({{kRefNothing, 0}}, {kRefParam, kString});
    struct Case {
        const char* name;
        std::string stored;  // 26 bytes are written; past the text zeros
        bool terminated;
        const char* edit_text;
    };
    const Case cases[] = {
        {"Short", "Oven", true, "Oven                 "},
        {"ExactlySixteen", "ABCDEFGHIJKLMNOP", true, "ABCDEFGHIJKLMNOP     "},
        {"LongerThanSixteen", "ABCDEFGHIJKLMNOPQRSTU", true, "ABCDEFGHIJKLMNOP     "},
        {"TwentySixWithoutTerminator", std::string(26, 'W'), false, "WWWWWWWWWWWWWWWW     "},
    };
    for (const Case& c : cases) {
        char field[26] = {};
        // Bytes past the text stay zero, except in the last case: there the 26 letters fill the
        // field and no terminator is left, so the provider has to stop by count.
        std::memcpy(field, c.stored.data(), std::min<size_t>(c.stored.size(), sizeof field));
        ASSERT_TRUE(tgt_write(par_value_address(entry(kString)), field, sizeof field));
        // Filled with a visible letter first, so a position that the provider fails to write shows
        // up as an x.
        std::memset(menu_state.edit_text, 'x', sizeof menu_state.edit_text);
        EXPECT_NE(list_edit_text(kField), 0);
        // The length is given outright, so a terminator placed too early counts as a difference
        // and does not shorten the comparison.
        EXPECT_EQ(std::string(menu_state.edit_text, 21), c.edit_text) << c.name;
        EXPECT_EQ(menu_state.edit_text[21], '\0') << c.name;
        EXPECT_EQ(menu_state.cursor.item, 1) << c.name;
    }
}

// Two one-line lists with different counts: "No files found!" takes a slot but is not counted,
// while "Searching..." counts as an entry.
TEST_F(ListProvidersTest, WithoutAStickTheFileListSaysSo) {
    EXPECT_EQ(list_stick_files(kField), 0);
    EXPECT_STREQ(menu_state.value_list[0].text, "No files found!");
    EXPECT_EQ(menu_state.list_count, 0);
    EXPECT_EQ(menu_state.list_slots, 1);
    // With no file at all neither direction leads anywhere, so both marks are 0xFF.
    EXPECT_EQ(menu_state.scroll_up, 0xFF);
    EXPECT_EQ(menu_state.scroll_down, 0xFF);
    EXPECT_EQ(list_searching(kField), 0);
    EXPECT_STREQ(menu_state.value_list[0].text, "Searching...");
    EXPECT_EQ(menu_state.list_count, 1);
}

TEST_F(ListProvidersTest, ChoiceRecordsCountTheirChoicesAndSelectTheFirstOffered) {
    // Item 0: name, the edited mask, the usable mask, then four more parameters.
    put_int(kInteger, 0x0C);  // choices 3 and 4 offered
    // The order of the header's references is what the provider reads by position: the second
    // becomes the record's parameter, the third supplies the mask of choices on offer. Distinct
    // parameters in these two places reveal a mix-up.
    set_refs({{kRefParamName, kInteger},
              {kRefParam, kString},
              {kRefParam, kInteger},
              {kRefParam, kEnum},
              {kRefParam, kEnum},
              {kRefParam, kEnum},
              {kRefParam, kEnum}},
             {kRefNothing, 0});
    EXPECT_NE(list_mask_a(kField), 0);
    EXPECT_EQ(menu_state.choice_a.choices, 5);
    EXPECT_EQ(menu_state.choice_a.mask, 0x0C);
    EXPECT_EQ(menu_state.choice_a.param, kString);
    // 0x0C has bits 2 and 3 set. Choices count from 1, so the first one offered is 3.
    EXPECT_EQ(menu_state.select.item, 3);
    // Record B selects only while record A offers nothing.
    menu_clear_select_mark();
    // The mark left by record A has to go first, or the next check could not tell whether record B
    // selected anything.
    list_mask_b(kField);
    EXPECT_FALSE(menu_select_mark_set());
    // With A's mask emptied by hand, B takes over the selection. It reads the same header, so it
    // also arrives at choice 3.
    menu_state.choice_a.mask = 0;
    list_mask_b(kField);
    EXPECT_EQ(menu_state.select.item, 3);
    // An edited parameter that is none: no choices.
    set_refs({{kRefParamName, kInteger}, {kRefParam, kMenuNone}, {kRefParam, kInteger}}, {kRefNothing, 0});
    // The mask still offers choices here, yet without a parameter to edit the record must count
    // none.
    list_mask_a(kField);
    EXPECT_EQ(menu_state.choice_a.choices, 0);
}

// The parameters start at the third reference. The index outside the directory is skipped and the
// list goes on, but kMenuNone ends it, so the string parameter behind it must not appear: two
// entries remain of the five references.
TEST_F(ListProvidersTest, ParameterListsHoldTheAvailableParametersUpToTheEnd) {
    set_refs({{kRefText, TXT_MainMenu},
              {kRefNothing, 0},
              {kRefParam, kInteger},
              {kRefParam, kEnum},
              {kRefParam, 60000},  // outside the directory
              {kRefParam, kMenuNone},
              {kRefParam, kString}},
             {kRefNothing, 0});
    EXPECT_EQ(list_param_names(kField), 0);
    // An assertion and not an expectation, because the lines below index the entries.
    ASSERT_EQ(menu_state.list_count, 2);
    EXPECT_EQ(menu_state.param_list[0].index, kInteger);
    EXPECT_STREQ(menu_state.param_list[0].text, par_name_text(entry(kInteger)));
    EXPECT_EQ(menu_state.param_list[1].index, kEnum);
    EXPECT_EQ(menu_state.list_top, 0);
    EXPECT_EQ(menu_state.select.item, 1);
}

// The profile window over a store of six profiles (rows 0..5): four entries, the
// selection moving inside, the window shifting at its ends and reloading at the
// store's ends; each move selects the profile (an unbuffered row stores it).
class ProfileWindowTest : public ::testing::Test {
protected:
    // Creates the profiles in the order of their names, so that P0..P5 stand in rows 0..5 and a
    // name in the window tells its row.
    void SetUp() override {
        menu_use_tables(&kTables);
        menu_state = MenuState{};
        const char* names[] = {"P0", "P1", "P2", "P3", "P4", "P5"};
        for (const char* name : names) {
            const int32_t row = prof_create_profile(rig.ctx);
            ASSERT_GE(row, 0);
            // The later calls take no row: they act on the profile just created, so name, header
            // and segment must follow their create call before the next one.
            prof_set_name(rig.ctx, name, 26);
            ASSERT_EQ(prof_store_header(rig.ctx), 0);
            // A segment of type 7 is an end segment. Each profile consists of that one alone,
            // since the window shows only names.
            const ProfileSegment end = store_fixture_segment(7, 0.0f, 0.0f);
            ASSERT_EQ(prof_append_segment(rig.ctx, &end), 255);
        }
        set_profile_refs();
    }
    void TearDown() override {
        menu_use_tables(nullptr);
        menu_state = MenuState{};
        prof_store_power_on_reset();  // the store's memory outlives the rig
    }
    // The header is empty and each slot refers to the profile selection, the parameter that a move
    // writes.
    static void set_profile_refs() {
        refs[0] = {kRefLast, 0};
        for (int i = 1; i <= 4; ++i) refs[i] = {kRefParam | kRefLast, par_index("PROFILER_EditPrSel_132")};
    }
    // The counted names and the selection in one string, as in "P0 P1 P2 P3 @0", so a step can
    // compare the whole window at once.
    static std::string window() {
        std::string out;
        for (int32_t i = 0; i < menu_state.list_count; ++i) out += std::string(menu_state.value_list[i].text) + " ";
        return out + "@" + std::to_string(menu_state.list_selection);
    }
    // Read from the block as 16 unsigned bits and made signed, so a negative row would come out as
    // such and not as a large number.
    int32_t selected_row() const { return static_cast<int16_t>(tgt_load16(PROF_ST(rig.ctx, EditPrSel))); }
    // The handler works on a copy of the cursor, which is put back afterwards so that the next
    // move starts from where this one ended. The field is set to 0, the one list field of the row.
    uint32_t move(uint32_t key) {
        HmiCursor c = menu_state.cursor;
        c.field = 0;
        const uint32_t r = edit_profile_scroll(&c, key);
        menu_state.cursor = c;
        return r;
    }

    ProfileStoreRig rig;
};

// Key 0x00 moves down and gives 5, key 0xFF moves up and gives 6. A move across either end of the
// store also succeeds: the list wraps.
TEST_F(ProfileWindowTest, TheWindowMovesShiftsAndReloadsAtTheStoresEnds) {
    EXPECT_EQ(list_profiles(kField), 0);
    EXPECT_EQ(window(), "P0 P1 P2 P3 @0");
    EXPECT_EQ(menu_state.scroll_up, 0xFF);
    EXPECT_EQ(menu_state.scroll_down, 0);
    struct Step {
        uint32_t key;
        const char* window;
        int32_t row;
        uint32_t result;
    };
    // Three moves walk the selection to the last slot. The next two shift the window and keep the
    // selection at 3, up to row 5. One more reloads the top at row 0, and moving up from there
    // reloads the last four rows. Throughout, the row is the window's first row plus the
    // selection, as in 2 + 2 = 4 for the last step.
    const Step steps[] = {
        {0x00, "P0 P1 P2 P3 @1", 1, 5}, {0x00, "P0 P1 P2 P3 @2", 2, 5}, {0x00, "P0 P1 P2 P3 @3", 3, 5},
        {0x00, "P1 P2 P3 P4 @3", 4, 5}, {0x00, "P2 P3 P4 P5 @3", 5, 5}, {0x00, "P0 P1 P2 P3 @0", 0, 5},
        {0xFF, "P2 P3 P4 P5 @3", 5, 6}, {0xFF, "P2 P3 P4 P5 @2", 4, 6},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(move(s.key), s.result) << s.window;
        EXPECT_EQ(window(), s.window);
        EXPECT_EQ(selected_row(), s.row) << s.window;
        // The selected item follows the selection, one higher because item 0 is the header.
        EXPECT_EQ(menu_state.select.item, 1 + menu_state.list_selection) << s.window;
    }
    // The last step rests on row 4, neither the first nor the last, so both marks are 0.
    EXPECT_EQ(menu_state.scroll_up, 0);
    EXPECT_EQ(menu_state.scroll_down, 0);
}

// The segment window over the selected profile's segments (1 ramp, 2 dwell, 3 step,
// 4 dwell, 5 hold, 6 dwell, 7 end) on the segment pages, whose rows share page 0's
// list field: four entries with the segment-type texts, moving, shifting and
// reloading at the profile's ends; "Delete a Segment" (page 32) never offers the end
// segment and offers every other, whichever way the list wraps.
MenuPage segment_pages[33];
// The pages are filled as copies of page 0, so the segment pages share its row and list field and
// differ just in their number, which decides whether the end segment is offered. The array has 33
// places so that page 32 exists.
const MenuTables kSegmentTables = [] {
    for (MenuPage& p : segment_pages) p = kPages[0];
    MenuTables t = kTables;
    t.pages = menu_span(segment_pages);
    return t;
}();

class SegmentWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        menu_use_tables(&kSegmentTables);
        menu_state = MenuState{};
        // These are segment types, in order: 0 ramp, 3 dwell, 2 step, 4 hold and 7 end. Dwell
        // occurs three times, so a type text alone would not identify a segment; the window
        // therefore shows numbers too.
        const int32_t row = rig.build({0, 3, 2, 3, 4, 3, 7});
        ASSERT_GE(row, 0);
        profile_row = static_cast<int16_t>(row);
        refs[0] = {kRefLast, 0};
        // Each slot has two references, the segment number and then its type, so slot i uses
        // refs[1 + 2 * i] and the one after it. Only the second carries the end mark; the last
        // slot ends at refs[8].
        for (int i = 0; i < 4; ++i) {
            refs[1 + 2 * i] = {kRefParam, par_index("PROFILER_EditSgSel_132")};
            refs[2 + 2 * i] = {kRefParam | kRefLast, par_index("PROFILER_SgTyp_132")};
        }
    }
    void TearDown() override {
        menu_use_tables(nullptr);
        menu_state = MenuState{};
        prof_store_power_on_reset();
    }
    // The window's segment numbers and the selection; every entry's text is the
    // type of its segment.
    std::string window() const {
        const ParamDirEntry* types = menu_ref_param({kRefParam, par_index("PROFILER_SgTyp_132")});
        std::string out;
        for (int32_t i = 0; i < menu_state.list_count; ++i) {
            const MenuListEntry& e = menu_state.value_list[i];
            // The type is looked up in the store by the entry's own number, so a text that belongs
            // to a neighbouring segment is caught.
            const char* text = par_enum_text(types, prof_segment_type(rig.ctx, static_cast<uint32_t>(e.value)));
            // A question mark behind the number flags a missing or different text and makes the
            // comparison with the expected window fail. The null test must come first, as strcmp
            // may not be given a null pointer.
            out += std::to_string(e.value) + (text != nullptr && std::strcmp(e.text, text) == 0 ? " " : "? ");
        }
        return out + "@" + std::to_string(menu_state.list_selection);
    }
    // The cursor keeps its field here: the provider has already placed it.
    uint32_t move(uint32_t key) {
        HmiCursor c = menu_state.cursor;
        const uint32_t r = edit_segment_scroll(&c, key);
        menu_state.cursor = c;
        return r;
    }
    int32_t selected_segment() const { return static_cast<int16_t>(tgt_load16(PROF_ST(rig.ctx, EditSgSel))); }

    ProfileStoreRig rig;
    int16_t profile_row = 0;
};

// Both pages run over the same seven segments. On page 30 moving up from segment 1 opens "4 5 6 7"
// with the end selected; on page 32 it opens "3 4 5 6" with 6 selected, and moving down from 6
// returns to 1, so the end segment is passed over in both directions.
TEST_F(SegmentWindowTest, TheWindowMovesShiftsAndReloadsAtTheProfilesEnds) {
    struct Step {
        uint32_t key;
        const char* window;
        uint8_t up_mark, down_mark;
    };
    struct Case {
        uint8_t page;
        std::vector<Step> steps;  // the first: the provider's window
    };
    const Case cases[] = {
        {30,  // Edit a Segment: all seven
         {{0, "1 2 3 4 @0", 0xFF, 0},
          {0x00, "1 2 3 4 @1", 0, 0},
          {0x00, "1 2 3 4 @2", 0, 0},
          {0x00, "1 2 3 4 @3", 0, 0},
          {0x00, "2 3 4 5 @3", 0, 0},
          {0x00, "3 4 5 6 @3", 0, 0},
          {0x00, "4 5 6 7 @3", 0, 0xFF},
          {0x00, "1 2 3 4 @0", 0xFF, 0},
          {0xFF, "4 5 6 7 @3", 0, 0xFF},
          {0xFF, "4 5 6 7 @2", 0, 0}}},
        {32,  // Delete a Segment: all but the end
         {{0, "1 2 3 4 @0", 0xFF, 0},
          {0xFF, "3 4 5 6 @3", 0, 0xFF},
          {0x00, "1 2 3 4 @0", 0xFF, 0},
          {0x00, "1 2 3 4 @1", 0, 0},
          {0x00, "1 2 3 4 @2", 0, 0},
          {0x00, "1 2 3 4 @3", 0, 0},
          {0x00, "2 3 4 5 @3", 0, 0},
          {0x00, "3 4 5 6 @3", 0, 0xFF},
          {0x00, "1 2 3 4 @0", 0xFF, 0}}},
    };
    for (const Case& c : cases) {
        // The second case must not start from the window and cursor that the first one left.
        menu_state = MenuState{};
        rig.page(c.page);
        // Page and selected segment are set before the provider runs, because its window opens at
        // the selection: segment 1 gives "1 2 3 4 @0".
        rig.select(profile_row, 1);
        const uint32_t field = menu_cursor_word({c.page, 0, 0, 0});
        EXPECT_EQ(list_segment_types(field), 0);
        bool first = true;
        for (const Step& s : c.steps) {
            // The first step checks the window that the provider itself made, so no key is sent
            // and its key value is not used.
            if (!first) {
                EXPECT_EQ(move(s.key), s.key == 0xFF ? 6u : 5u) << int(c.page) << " " << s.window;
            }
            first = false;
            EXPECT_EQ(window(), s.window) << "page " << int(c.page);
            EXPECT_EQ(menu_state.select.item, 1 + menu_state.list_selection) << s.window;
            // The marks follow the selection and not the window: "4 5 6 7" with segment 7 selected
            // has nothing below, but with segment 6 selected it has.
            EXPECT_EQ(menu_state.scroll_up, s.up_mark) << int(c.page) << " " << s.window;
            EXPECT_EQ(menu_state.scroll_down, s.down_mark) << int(c.page) << " " << s.window;
            // An entry's value is the segment number counted from 1, and the block must hold that
            // same number after each move.
            EXPECT_EQ(selected_segment(), menu_state.value_list[menu_state.list_selection].value)
                << "the move selects the segment: " << s.window;
        }
    }
}

// The USB menu's file list: the stick's project files for ReadConf, its profile files
// for ReadProfile, four at a time in name order, with the arrow below while more follow.
class StickFilesListTest : public ListProvidersTest {
protected:
    // The base class comes first, since choosing a job writes a parameter of the USB block. The
    // program path then points into the temporary folder, where a plain folder named stick serves
    // as the USB stick.
    void SetUp() override {
        ListProvidersTest::SetUp();
        plat::set_program_path(tmp.file("Quennet"));
        runtime_config.usb_folder[0] = '\0';
        std::filesystem::create_directory(tmp.file("stick"));
    }
    // The stick's state is reset while its folder still exists: the member tmp is destroyed only
    // after TearDown has finished.
    void TearDown() override {
        usb_stick_power_on_reset();
        plat::set_program_path("");
        ListProvidersTest::TearDown();
    }
    // One byte is enough, because the tests look at names and not at contents.
    void put(const std::string& name) const { write_bytes(tmp.file("stick/" + name), {'x'}); }
    void choose(UsbJob job) { set_param(par_id("USB_Option_106"), job); }

    TempFolder tmp;
};

TEST_F(StickFilesListTest, ListsTheFilesOfTheJobFourAtATime) {
    // Created out of order, so a list in creation order would fail. The name with twelve
    // characters before the dot and the .TXT file belong in neither list.
    for (const char* name : {"B.ARV", "A.ARV", "C.ARV", "KILN.PFL", "TOOLONGNAME1.ARV", "D.TXT"}) put(name);
    struct {
        UsbJob job;
        std::vector<std::string> shown;
    } cases[] = {{kUsbReadConf, {"A.ARV", "B.ARV", "C.ARV"}}, {kUsbReadProfile, {"KILN.PFL"}}};
    // The same folder is read for both jobs; only the chosen job decides which names appear.
    for (const auto& c : cases) {
        choose(c.job);
        EXPECT_NE(list_stick_files(kField), 0) << int(c.job);
        EXPECT_EQ(texts(), c.shown) << int(c.job);
        // The arrows follow the selection: on the first row, nothing above.
        EXPECT_EQ(menu_state.scroll_up, 0xFF);
        EXPECT_EQ(menu_state.scroll_down, 0);
        EXPECT_STREQ(usb_stick_selected_name(), c.shown.front().c_str()) << "the load takes the first name";
    }
    // Five project files now match, one more than the slots: the window stops at E.ARV, and F.ARV
    // stays outside.
    for (const char* name : {"E.ARV", "F.ARV"}) put(name);
    choose(kUsbReadConf);
    EXPECT_NE(list_stick_files(kField), 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"A.ARV", "B.ARV", "C.ARV", "E.ARV"}));
}

// Unlike the profile and segment windows this list does not wrap: a move past the first or last
// file gives 7 and changes nothing.
TEST_F(StickFilesListTest, TheSelectionMovesOverTheSlotsAndTheWindowOverTheFiles) {
    for (const char* name : {"A.ARV", "B.ARV", "C.ARV", "D.ARV", "E.ARV", "F.ARV"}) put(name);
    choose(kUsbReadConf);
    ASSERT_NE(list_stick_files(kField), 0);
    struct Step {
        uint32_t key;
        uint32_t result;
        uint8_t item;
        const char* selected;
        const char* top;  // the window's first visible name
        uint8_t up_mark, down_mark;
    };
    // With the cursor on slot 4 a further move down keeps item 4 and shifts the window by one
    // file: D.ARV becomes E.ARV and the top goes from A.ARV to B.ARV. Moving up first walks the
    // slots 3, 2, 1 and shifts the window only from slot 1. The selected file is the top file plus
    // item - 1: top C.ARV with item 3 is E.ARV.
    const Step steps[] = {
        {0x00, 5, 2, "B.ARV", "A.ARV", 0, 0},    {0x00, 5, 3, "C.ARV", "A.ARV", 0, 0},
        {0x00, 5, 4, "D.ARV", "A.ARV", 0, 0},    {0x00, 5, 4, "E.ARV", "B.ARV", 0, 0},  // the window moves
        {0x00, 5, 4, "F.ARV", "C.ARV", 0, 0xFF}, {0x00, 7, 4, "F.ARV", "C.ARV", 0, 0xFF},  // the last file
        {0xFF, 6, 3, "E.ARV", "C.ARV", 0, 0},    {0xFF, 6, 2, "D.ARV", "C.ARV", 0, 0},
        {0xFF, 6, 1, "C.ARV", "C.ARV", 0, 0},    {0xFF, 6, 1, "B.ARV", "B.ARV", 0, 0},
        {0xFF, 6, 1, "A.ARV", "A.ARV", 0xFF, 0}, {0xFF, 7, 1, "A.ARV", "A.ARV", 0xFF, 0},  // the first file
    };
    // Starts on item 1, the first slot, where A.ARV is selected. The steps share this cursor, so
    // each one depends on those before it.
    HmiCursor c{0, 0, 0, 1};
    for (const Step& s : steps) {
        EXPECT_EQ(edit_stick_scroll(&c, s.key), s.result) << s.selected;
        EXPECT_EQ(c.item, s.item) << s.selected;
        EXPECT_STREQ(usb_stick_selected_name(), s.selected);
        // Index 0 is the window's first name and not the folder's first file, so this line tells a
        // moved window from a moved cursor.
        EXPECT_STREQ(usb_stick_browse_name(0), s.top) << s.selected;
        EXPECT_EQ(menu_state.scroll_up, s.up_mark) << s.selected;
        EXPECT_EQ(menu_state.scroll_down, s.down_mark) << s.selected;
    }
}

}  // namespace
