// The panel driven by keys and status inputs on the device's menu skeleton: the
// start-up, the power-up combinations, Up+Right with the page list's preselection,
// lock codes, time limits, status edges, the setup wizard's wrap, screen reset and
// DisabHMI; where it shows the fault, the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/common/screen_bitmaps.h"
#include "hmi/edit_handlers.h"
#include "hmi/menu_ids.h"
#include "hmi/page_functions.h"
#include "profiler/profile_store.h"
#include "tests/support/golden_screen.h"
#include "tests/support/panel_harness.h"

namespace {

using P = PanelHarness;

// From the operation screen to the "Configuration Menu" (the fourth entry of the Main
// Menu) and past its lock code (10 by default).
void to_configuration_menu(P& p) {
    // Every step counts: the fourth list entry must be the Configuration Menu, the code entry must
    // start at 1, and its page must still have its default code. Nine steps up from 1 give 10, and
    // the last Right enters the page at row 1.
    p.start_up();
    p.press(P::kUp | P::kRight);  // Main Menu
    p.press(P::kDown, 3);         // Operation Mode, Setup Wizard, Supervisor Mode, Configuration Menu
    p.press(P::kRight);           // its lock-code entry
    p.press(P::kUp, 9);           // 1 -> 10
    p.press(P::kRight);
}

// The script is a plain function pointer, so a case's lambda can capture nothing and reaches the
// panel only through its argument. The expected page and row describe the end of the script; a
// null golden skips the picture comparison.
struct NavigationCase {
    const char* name;
    void (*script)(P&);
    uint8_t page, row;
    const char* golden = nullptr;  // the picture, where it shows the fault
};

// Each entry becomes a test of its own on a fresh fixture, so entries do not depend on their
// order. The name turns into part of the test's name and must therefore be unique and made of
// letters, digits or underscores.
const NavigationCase kCases[] = {
    {"StartUpEndsOnTheOperationModeAfterItsFirstRow", [](P& p) { p.start_up(); }, 1, 1, "operation_mode"},
    {"UpRightHeldFromPowerUpOpensTheLockCodePageWithoutACode",
     [](P& p) {
         // This calls start and not start_up because the keys must be down from the very first
         // cycle. The first-power-up parameter is cleared before that, since it would lead to the
         // setup wizard. The start-up takes 41 cycles, and the held combination fires in the 42nd.
         p.start();
         p.set_param(kIdFirstPwr, 0);
         p.hold(P::kUp | P::kRight, 42);
     },
     36, 0},
    {"DownRightHeldFromPowerUpOpensCalibration",
     [](P& p) {
         p.start();
         p.set_param(kIdFirstPwr, 0);
         p.hold(P::kDown | P::kRight, 42);
     },
     33, 0},
    {"LeftDownHeldFromPowerUpOpensTheProfiler",
     [](P& p) {
         p.start();
         p.set_param(kIdFirstPwr, 0);
         p.hold(P::kLeft | P::kDown, 42);
     },
     38, 1},  // the profile choice hides while no profile is stored
    {"UpRightHeldLaterIsOnlyUp",
     [](P& p) {
         // The same keys held for 60 cycles, longer than the 42 that open page 36 from power-up,
         // give only page 0 here, because start_up has already run the start-up phase to its end.
         p.start_up();
         p.hold(P::kUp | P::kRight, 60);
     },
     0, 0},
    {"UpRightFromTheOperationModeShowsTheMainMenu",
     [](P& p) {
         p.start_up();
         p.press(P::kUp | P::kRight);
     },
     0, 0, "main_menu"},
    {"RightOnAPageListEntersTheSelectedPageAtItsLockCode",
     [](P& p) {
         p.start_up();
         p.press(P::kUp | P::kRight);
         p.press(P::kDown, 3);
         p.press(P::kRight);
     },
     4, 0, "lock_entry"},
    {"TheRightLockCodeEntersThePage", to_configuration_menu, 4, 1, "configuration_menu"},
    {"AWrongLockCodeGoesToTheParentPage",
     [](P& p) {
         // The entry begins at 1 and three steps up make it 4, which is not the default 10, so the
         // confirming Right leads to page 0 instead of row 1 of page 4.
         p.start_up();
         p.press(P::kUp | P::kRight);
         p.press(P::kDown, 3);
         p.press(P::kRight);
         p.press(P::kUp, 3);
         p.press(P::kRight);
     },
     0, 0},
    {"LeftOnTheLockCodeEntryChecksTheCodeToo",
     [](P& p) {
         // The entry is left at its starting value of 1, so Left ends on page 0, as a wrong code
         // confirmed by Right does.
         p.start_up();
         p.press(P::kUp | P::kRight);
         p.press(P::kDown, 3);
         p.press(P::kRight);
         p.press(P::kLeft);
     },
     0, 0},
    {"UpFromAChildPageEntersTheParentAfterItsLockCode",
     [](P& p) {
         // The expected row is 1 and not 0: coming up from page 18, the panel does not stop at the
         // lock-code entry of page 4 again. The picture also checks that the entry for the page
         // just left is the selected one.
         to_configuration_menu(p);
         p.press(P::kDown, 2);   // Input, Control (one loop), Output Configuration
         p.press(P::kRight);     // page 18
         p.press(P::kUp | P::kRight);
     },
     4, 1, "configuration_menu_output_preselected"},
    {"LeftOnAPageListDoesNothing",
     [](P& p) {
         p.start_up();
         p.press(P::kUp | P::kRight);
         p.press(P::kLeft);
     },
     0, 0},
    {"PageTimeOutLeavesTheMainMenuForItsParent",
     [](P& p) {
         p.start_up();
         p.press(P::kUp | P::kRight);
         // One cycle more than the limit, so that the time-out has surely acted when the page is
         // checked.
         p.idle(1201);  // page 0's flags 8: 1200 cycles
     },
     1, 1},
    {"TheOperationModeHoldsAgainstItsPageTimeOut",
     [](P& p) {
         p.start_up();
         p.idle(19202);  // flags 128: 19200 cycles; the operation screens have no row limit
     },
     1, 1},
    {"RowTimeOutReturnsToThePagesFirstRow",
     [](P& p) {
         p.start_up();
         // The wizard is opened through the hardware-change status because on a first power-up its
         // lock-code row hides, and then the time-out could not be seen returning to row 0. Nine
         // steps up make the code 10 here too.
         p.status(kHmiHwChange);
         p.cycle();  // the setup wizard at its lock-code entry
         p.press(P::kUp, 9);
         p.press(P::kRight);  // row 1
         p.press(P::kRight);  // row 2, the units: a buffered row
         p.idle(20401);       // its flags 0x88: 20400 cycles; the wizard's page has no limit
     },
     2, 0},
    {"AHardwareErrorShowsErrorDetected",
     [](P& p) {
         p.start_up();
         p.status(kHmiHwError);
         p.cycle();
         p.status(0);  // the falling edge changes nothing
         p.idle(3);
     },
     34, 0, "error_detected"},
    {"AHardwareErrorAtStartUpFollowsOnTheNextCycle",
     [](P& p) {
         p.start();
         // Without the error the 41st cycle already moves from page 35 to page 1. With the error
         // present from the start, page 35 is still current after 41 cycles, and page 34 follows
         // in the 42nd.
         p.set_param(kIdFirstPwr, 0);
         p.status(kHmiHwError);
         p.idle(41);
         EXPECT_EQ(P::page(), 35);
         p.cycle();
     },
     34, 0},
    {"AReInitWithAPersistingHardwareErrorStartsLikeTheFirstStart",
     [](P& p) {
         p.start();
         p.set_param(kIdFirstPwr, 0);
         p.status(kHmiHwError);
         // The first start needs 42 cycles to reach the error page, as in the case above. After
         // the re-init the script waits 43, one cycle more, and must arrive on the same page.
         p.idle(42);
         fb_mark_all_reinit();  // the HMI block's init again, the error still there
         p.idle(43);
     },
     34, 0},
    {"AHardwareChangeOpensTheSetupWizard",
     [](P& p) {
         p.start_up();
         p.status(kHmiHwChange);
         p.cycle();
         // The flag tells the two ways into the wizard apart: 0xFF after a hardware change, 0 when
         // the first power-up opened it.
         EXPECT_EQ(setup_wizard_flag, 0xFF);
     },
     2, 0},
    {"FirstPowerUpOpensTheSetupWizardWithoutAHardwareChange",
     [](P& p) {
         // The argument keeps the first-power-up parameter set, so the next cycle opens the wizard
         // by itself, with no status input involved.
         p.start_up(true);
         p.cycle();
         EXPECT_EQ(setup_wizard_flag, 0);
     },
     2, 1, "setup_wizard_first_row"},  // on the first power-up the lock-code entry hides
    {"UpRightLeavesTheWizardForTheMainMenuWithTheWizardPreselected",
     [](P& p) {
         p.start_up(true);
         p.cycle();
         p.press(P::kUp | P::kRight);
         // Leaving the wizard by Up+Right counts as having dealt with the first power-up, so the
         // parameter is cleared. Selection 1 is the second list entry, the wizard, counting from
         // 0.
         EXPECT_EQ(p.param_int(kIdFirstPwr), 0);
         EXPECT_EQ(menu_state.list_selection, 1);
     },
     0, 0, "main_menu_from_wizard"},
    {"WrappingPastTheWizardsLastRowEndsOnTheOperationMode",
     [](P& p) {
         p.start_up(true);
         p.cycle();  // row 1: the lock-code entry hides on the first power-up
         // Hidden rows are skipped, so the number of presses to row 79 is not fixed. The limit of
         // 80 ends the loop if that row is never reached, and the check after it then fails
         // instead of the test hanging.
         for (int k = 0; k < 80 && P::row() != 79; ++k) p.press(P::kRight);
         EXPECT_EQ(P::row(), 79);  // the last
         // Checked before and after the last Right, so the test shows that the wrap itself clears
         // the first-power-up parameter, not some earlier row.
         EXPECT_EQ(p.param_int(kIdFirstPwr), 1);
         p.press(P::kRight);
         EXPECT_EQ(p.param_int(kIdFirstPwr), 0);
         EXPECT_EQ(setup_wizard_flag, 0);
     },
     1, 0},
    {"AFullRecorderMemoryShowsRecorderControl",
     [](P& p) {
         p.start_up();
         p.status(kHmiRecMemFull);
         p.cycle();
     },
     41, 0},
    {"ACalibrationDueShowsTheCheckWhoseWrapClearsTheReminder",
     [](P& p) {
         p.start_up();
         // The status is left on for the whole case, yet the wrap from page 42 ends on page 1.
         p.status(kHmiCalDue);
         p.cycle();
         EXPECT_EQ(P::page(), 42);
         p.press(P::kRight);
     },
     1, 0},
    {"ScreenResetReturnsToTheOperationMode",
     [](P& p) {
         p.start_up();
         p.press(P::kUp | P::kRight);
         // The parameter works as a one-time command: the next cycle carries it out and writes it
         // back to 0, so it does not reset the screen again in later cycles.
         p.set_param(par_id("DIAGNOSTIC_ScrReset_00"), 1);
         p.cycle();
         EXPECT_EQ(p.param_int(par_id("DIAGNOSTIC_ScrReset_00")), 0);
     },
     1, 0},
    {"RightOnAPageWithoutAnyVisibleNextRowStays",
     [](P& p) {
         p.start_up();
         p.press(P::kUp | P::kRight);
         // The count is read from the list just opened, so the script reaches the last entry
         // whatever the list's length. With the default eight entries this is seven steps, from
         // selection 0 to 7.
         p.press(P::kDown, menu_state.list_count - 1);  // the last: Service Information
         p.press(P::kRight);
         p.press(P::kRight);     // its only row again
     },
     12, 0},
};

// GoogleTest finds this overload through the type's namespace and prints a case by its name;
// without it a failure would show the struct's raw bytes.
void PrintTo(const NavigationCase& c, std::ostream* os) { *os << c.name; }

class PanelNavigationTest : public PanelHarness, public ::testing::WithParamInterface<NavigationCase> {};

// The script receives the fixture itself as its panel. An ASSERT that fails inside a script ends
// only that script, so the page and row checks here still run and may report follow-up failures.
TEST_P(PanelNavigationTest, EndsWhereTheMenuRulesLeadIt) {
    const NavigationCase& c = GetParam();
    c.script(*this);
    EXPECT_EQ(page(), c.page);
    EXPECT_EQ(row(), c.row);
    if (c.golden != nullptr) {
        EXPECT_TRUE(expect_image_eq(c.golden, screen()));
    }
}

// The generator replaces GoogleTest's numbered suffixes with the case names, so a single case can
// be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, PanelNavigationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NavigationCase>& info) { return std::string(info.param.name); });

// --- The decoder's order, flags word by flags word --------------------------------------
// The HMI block sets neither the stick-present nor the key lock-out bit, so these cases
// hand hmi_cycle the flags word themselves; the USB block holds the automatic USB menu
// setting and the stick's state.

void decode(uint32_t flags, int cycles = 1) {
    // The same word goes in for every cycle, so a flag that was off before makes one rising edge
    // in the first cycle and merely stays on in the others. A release or a falling edge needs a
    // separate call without that flag.
    for (int i = 0; i < cycles; ++i) hmi_cycle(flags);
}

// A value put straight into a block's parameter, without its change action.
void put_param(uint16_t id, int16_t value) {
    // Exactly two bytes are written, so this suits 16-bit parameters only. A failed ASSERT returns
    // from this helper but not from its caller, which goes on with the parameter unchanged.
    const ParamDirEntry* e = par_find(id);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(tgt_write(par_value_address(e), &value, sizeof value));
}
void set_stick_state(int16_t state) { put_param(kIdUsbStickState, state); }

// These cases share the struct of the first table, but their test compares only page and row, so a
// picture named here would not be looked at.
const NavigationCase kDecodeCases[] = {
    {"AHardwareErrorRisingWithAKeyHeldLosesTheKeysEvent",
     [](P& p) {
         p.start_up();
         decode(kHmiHwError | P::kRight, 2);  // the press is spent: held on, Right steps no row
     },
     34, 0},
    {"AHardwareChangeIsNoEventOnTheCalibrationPage",
     [](P& p) {
         p.start();
         p.set_param(kIdFirstPwr, 0);
         p.hold(P::kDown | P::kRight, 42);
         // Confirms the start of the scenario first: if the combination had not opened page 33,
         // the final check would say nothing about the hardware change.
         ASSERT_EQ(P::page(), 33);
         decode(kHmiHwChange, 2);
     },
     33, 0},
    {"AHardwareChangeIsNoEventOnTheLockCodePage",
     [](P& p) {
         p.start();
         p.set_param(kIdFirstPwr, 0);
         p.hold(P::kUp | P::kRight, 42);
         ASSERT_EQ(P::page(), 36);
         decode(kHmiHwChange, 2);
     },
     36, 0},
    {"WhileTheHardwareChangeLastsTheKeysActAfterItsEvent",
     [](P& p) {
         p.start_up();
         // The first call is the rising edge, which opens the wizard. In the second the flag is
         // merely still on, so it is no event and Right gets its turn; the wrong code then leads
         // to page 0.
         decode(kHmiHwChange);
         ASSERT_EQ(P::page(), 2);
         decode(kHmiHwChange | P::kRight);  // the wizard's lock code, still 1: a wrong code
     },
     0, 0},
    {"AStickInsertedOpensTheUsbMenuWhenItsAutomaticMenuIsOn",
     [](P& p) {
         p.start_up();
         p.set_param(kIdUsbAutoMenu, 1);
         decode(kHmiStickPresent);  // the stick's state unknown: the first visible row shows it
         // Opening the USB menu by event keeps the page it interrupted, here the operation mode,
         // in the saved cursor.
         EXPECT_EQ(menu_state.saved.page, 1);
     },
     7, 2},
    {"AStickInsertedWithoutTheAutomaticMenuStays",
     [](P& p) {
         p.start_up();
         decode(kHmiStickPresent, 2);
     },
     1, 1},
    {"AStickRemovedOpensTheUsbMenuAfterItsRow17",
     [](P& p) {
         p.start_up();
         p.set_param(kIdUsbAutoMenu, 1);
         // The insertion has to come first, because a removal is only seen as a change from
         // present to absent. It opens the menu at row 2, and the removal moves it on to row 18.
         decode(kHmiStickPresent);
         decode(0);
     },
     7, 18},
    {"OnTheUsbJobRowAStickChangeIsNoEvent",
     [](P& p) {
         p.start_up();
         p.set_param(kIdUsbAutoMenu, 1);
         // The cursor is put on the job row directly instead of being led there by keys, since the
         // rows that show depend on the stick's state. The stick flag then rises on that row and
         // must not move the cursor.
         menu_set_cursor(7, 10, 0, 0);
         menu_enter_row();
         decode(kHmiStickPresent, 2);
     },
     7, 10},
    {"TheStickBecomingReadyOpensTheUsbMenu",
     [](P& p) {
         p.start_up();
         // The insertion edge is used up while the automatic menu is off. The later opening can
         // therefore come only from the stick's state changing to 2, as the flag itself no longer
         // changes.
         decode(kHmiStickPresent);  // seen, without the automatic menu
         p.set_param(kIdUsbAutoMenu, 1);
         set_stick_state(2);
         decode(kHmiStickPresent);
     },
     7, 1},
    {"AKeyLockOutKeepsTheKeysFromActing",
     [](P& p) {
         p.start_up();
         // Two full presses, each followed by a release, under the lock-out. Without it the first,
         // Up+Right, would already have led to page 0.
         decode(kHmiKeyLockOut | P::kUp | P::kRight);
         decode(kHmiKeyLockOut);
         decode(kHmiKeyLockOut | P::kRight);
         decode(kHmiKeyLockOut);
     },
     1, 1},
    {"AKeyLockOutAtTheEndOfTheStartUpKeepsTheSplash",
     [](P& p) {
         p.start();
         p.set_param(kIdFirstPwr, 0);
         // Sixty cycles are well past the 41 the start-up takes, so page 35 is held by the
         // lock-out and not by a phase still running.
         decode(kHmiKeyLockOut, 60);
     },
     35, 0},
};

class PanelDecodeTest : public PanelHarness, public ::testing::WithParamInterface<NavigationCase> {
public:
    // The USB block is added because the cases set its automatic-menu and stick-state parameters,
    // which need a block laid out behind them to hold their values.
    std::vector<RigBlock> more_blocks() const override { return {{BT_USB, object_index_of(BT_USB, 1)}}; }
};

TEST_P(PanelDecodeTest, EndsWhereTheDecodingOrderLeadsIt) {
    const NavigationCase& c = GetParam();
    c.script(*this);
    EXPECT_EQ(page(), c.page);
    EXPECT_EQ(row(), c.row);
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelDecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<NavigationCase>& info) { return std::string(info.param.name); });

// --- Where Right and Left without an edit target and the page time-out hold ------------

struct RuleCase {
    // The page and row are where the cursor is supposed to stand; the three values are the block
    // states that the rules may consult besides it.
    uint8_t page, row;
    int16_t start_job, stick, command;  // USB 7508 and 7509, the programmer's command 8245
    bool next, back, timeout_leaves;    // allowed (0xFF) or held (0)
};
// Rows repeated with one value changed show what a rule depends on. On page 7, row 1, Right is
// allowed with stick state 1 but held with 0 and 2. On row 8 Left is allowed until a job is
// started, and on page 1, row 16, the command 3 holds Left while Right stays free.
const RuleCase kRules[] = {
    {0, 0, 0, 0, 0, true, true, true},        {1, 0, 0, 0, 0, true, true, false},
    {1, 16, 0, 0, 0, true, true, false},      {1, 16, 0, 0, 3, true, false, false},
    {2, 1, 0, 0, 0, true, false, true},       {2, 2, 0, 0, 0, true, true, true},
    {5, 2, 0, 0, 0, true, false, true},       {5, 1, 0, 0, 0, true, true, true},
    {7, 0, 0, 1, 0, false, false, true},      {7, 1, 0, 0, 0, false, false, true},
    {7, 1, 0, 2, 0, false, false, true},      {7, 1, 0, 1, 0, true, false, true},
    {7, 3, 0, 1, 0, true, false, true},       {7, 4, 0, 1, 0, true, true, true},
    {7, 8, 0, 1, 0, true, true, true},        {7, 8, 1, 1, 0, true, false, true},
    {7, 10, 0, 1, 0, true, true, false},      {7, 10, 1, 1, 0, false, false, false},
    {7, 11, 1, 1, 0, true, true, true},       {7, 18, 0, 1, 0, false, false, true},
    {10, 1, 0, 0, 0, true, false, true},      {10, 0, 0, 0, 0, true, true, true},
    {21, 0, 0, 0, 0, false, false, true},     {21, 1, 0, 0, 0, true, true, true},
    {27, 0, 0, 0, 0, true, false, true},      {27, 1, 0, 0, 0, true, false, true},
    {27, 2, 0, 0, 0, true, true, true},       {33, 0, 0, 0, 0, true, false, true},
    {33, 13, 0, 0, 0, true, false, true},     {37, 0, 0, 0, 0, true, false, true},
    {37, 1, 0, 0, 0, true, true, true},
};

class PanelRulesTest : public PanelHarness {
public:
    std::vector<RigBlock> more_blocks() const override {
        return {{BT_USB, object_index_of(BT_USB, 1)}, {BT_PROFILER, OBJ_PROFILER}};
    }
};

TEST_F(PanelRulesTest, RightLeftAndThePageTimeOutHoldWhereThePageAndItsStateSay) {
    start();
    // One rig serves all rows, so all three values are written each time, zeros included;
    // otherwise a started job or a stick state would carry over into the next row.
    for (const RuleCase& c : kRules) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " row " + std::to_string(c.row) + ", job " +
                     std::to_string(c.start_job) + ", stick " + std::to_string(c.stick) + ", command " +
                     std::to_string(c.command));
        put_param(kIdUsbStartJob, c.start_job);
        put_param(kIdUsbStickState, c.stick);
        put_param(kIdProfilerCommand, c.command);
        // The rule functions take the cursor packed into one word, so they can be asked about any
        // place without moving the menu there.
        const uint32_t at = menu_cursor_word({c.page, c.row, 0, 0});
        // Allowed is exactly 0xFF and not just nonzero, so a function changed to return 1 would
        // fail here.
        EXPECT_EQ(menu_next_allowed(at), c.next ? 0xFF : 0);
        EXPECT_EQ(menu_back_allowed(at), c.back ? 0xFF : 0);
        EXPECT_EQ(menu_timeout_leaves_page(at), c.timeout_leaves ? 0xFF : 0);
    }
}

class PanelTest : public PanelHarness {};

TEST_F(PanelTest, TheStartUpPhaseDrawsNothingAndTheSplashStaysTheStartPicture) {
    start();
    set_param(kIdFirstPwr, 0);
    lcd_draw_screen(startup_screen_bitmap.data());  // as the display's load leaves it
    uint8_t splash[kLcdBufferSize];
    // The frame buffer is copied because the later comparisons need the picture as it was. Page 35
    // lasts 40 cycles, the 41st switches to page 1 with the buffer untouched, and the 42nd is the
    // first to change it.
    std::memcpy(splash, lcd_frame_buffer, kLcdBufferSize);
    idle(40);
    EXPECT_EQ(page(), 35);
    idle(1);  // the start-up ends: no picture in that cycle either
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(std::memcmp(splash, lcd_frame_buffer, kLcdBufferSize), 0);
    idle(1);
    EXPECT_NE(std::memcmp(splash, lcd_frame_buffer, kLcdBufferSize), 0);
}

TEST_F(PanelTest, APendingPowerUpCombinationKeepsTheSplashUntilItFires) {
    start();
    set_param(kIdFirstPwr, 0);
    lcd_draw_screen(startup_screen_bitmap.data());
    uint8_t splash[kLcdBufferSize];
    std::memcpy(splash, lcd_frame_buffer, kLcdBufferSize);
    // After 41 cycles without keys page 1 would be current. With the combination held, the
    // decision is still pending at that point, and the splash must not give way to a page that
    // would be replaced one cycle later.
    hold(kUp | kRight, 41);
    EXPECT_EQ(key_state.combination_pending, 0xFF);
    EXPECT_EQ(std::memcmp(splash, lcd_frame_buffer, kLcdBufferSize), 0);
    cycle(kUp | kRight);  // held long enough: the event fires and the page is drawn
    EXPECT_EQ(page(), 36);
    EXPECT_NE(std::memcmp(splash, lcd_frame_buffer, kLcdBufferSize), 0);
}

TEST_F(PanelTest, ThePageListScrollsPastItsSlotsAndWrapsAtBothEnds) {
    start_up();
    press(kUp | kRight);  // the default instrument's eight pages in four slots
    // The whole step table rests on eight entries; the wrap upwards, for example, expects
    // selection 7 with top 4, which is 8 minus the 4 slots.
    ASSERT_EQ(menu_state.list_count, 8);
    struct Step {
        uint32_t key;
        int32_t selection, top;
        uint8_t item;  // the selected slot's item
    };
    // In each step the item is the selection minus the top. The window moves only when the
    // selection would leave it: Down to 4 shifts the top to 1 and keeps slot 3, while Up to 4 from
    // 5 leaves the top at 2 and moves to slot 2.
    const Step steps[] = {
        {kDown, 1, 0, 1}, {kDown, 2, 0, 2}, {kDown, 3, 0, 3}, {kDown, 4, 1, 3}, {kDown, 5, 2, 3},
        {kUp, 4, 2, 2},   {kUp, 3, 2, 1},   {kUp, 2, 2, 0},   {kUp, 1, 1, 0},   {kUp, 0, 0, 0},
        {kUp, 7, 4, 3},   {kDown, 0, 0, 0},
    };
    for (const Step& s : steps) {
        press(s.key);
        EXPECT_EQ(menu_state.list_selection, s.selection);
        EXPECT_EQ(menu_state.list_top, s.top);
        EXPECT_EQ(menu_state.select.item, s.item);
        EXPECT_EQ(menu_state.edit.item, s.item);  // the edit target follows
    }
    // The last step wrapped to selection 0 with top 0, four entries lying beyond the slots. In
    // this position scroll_up is the flag that is set and scroll_down the one that is clear.
    EXPECT_EQ(menu_state.scroll_up, 0xFF);
    EXPECT_EQ(menu_state.scroll_down, 0);
}

TEST_F(PanelTest, TheEnteredLockCodeClimbsByTensOnAFastRepeat) {
    start_up();
    press(kUp | kRight);
    press(kDown, 3);
    press(kRight);
    hold(kUp, 60);
    // Only bounds are checked after 60 cycles, which leaves the exact repeat timing open.
    EXPECT_GT(menu_state.edit_value, 40);
    EXPECT_LE(menu_state.edit_value, 9999);
    // From 1 to 9999 in 2060 cycles is almost five per cycle on average, so steps of one could not
    // get there. The value must stop at the limit and not wrap around; the same holds for 1 on the
    // way down.
    hold(kUp, 2000);
    EXPECT_EQ(menu_state.edit_value, 9999);
    // A cycle without keys ends the Up press, so that Down begins as a new press with its own
    // repeat.
    idle(1);
    hold(kDown, 4000);
    EXPECT_EQ(menu_state.edit_value, 1);
}

// The recorder configuration's rows show with a fitted, stopped recorder.
class PanelWithRecorderTest : public PanelHarness {
public:
    std::vector<RigBlock> more_blocks() const override { return {{BT_RECORDER, object_index_of(BT_RECORDER, 1)}}; }
};

TEST_F(PanelWithRecorderTest, WrappingAroundTheRecorderConfigurationSkipsItsFirstRowBothWays) {
    start_up();
    set_param(par_id("RECORDER_Fitted_108"), 1);
    set_param(par_id("RECORDER_LogTrigger_108"), 2);  // the operator starts it: row 15
    // Going to row 14 lands on the next visible row after it. That is row 15 only because the
    // trigger was set to 2 beforehand.
    menu_goto_page_row(21, 14);
    ASSERT_EQ(row(), 15);  // its last row
    menu_step_row(kMenuForward);
    EXPECT_EQ(row(), 1);   // wrapped to row 0, and its wrap handler steps past it
    // Row 0 is the place where kRules holds both Right and Left for page 21, so a cursor left
    // there by wrapping could not be moved on with either key. Both directions therefore have to
    // end on row 1.
    menu_set_cursor(21, 0, 0, 0);
    menu_step_row(kMenuBackward);
    EXPECT_EQ(row(), 1);
    menu_enter_row();
    press(kRight);  // Right is held on row 0 only
    EXPECT_EQ(row(), 2);
}

TEST_F(PanelTest, UpOnTheFirstOfFiveEntriesInFourSlotsSelectsTheLastOnTheFourthSlot) {
    start_up();
    press(kUp | kRight);
    // The list is given five entries by hand, the smallest length that does not fit four slots,
    // and the edit handler is called directly. Selection 4 with top 5 - 4 = 1 puts it on item 4 -
    // 1 = 3.
    menu_state.list_count = 5;
    menu_state.list_selection = 0;
    menu_state.list_top = 0;
    HmiCursor c{0, 0, 1, 0};
    EXPECT_EQ(edit_list_scroll(&c, kEditUp), 4u);
    EXPECT_EQ(menu_state.list_selection, 4);
    EXPECT_EQ(menu_state.list_top, 1);
    EXPECT_EQ(c.item, 3);
}

TEST_F(PanelTest, DisabHmiFreezesTheMenuAndItsPicture) {
    start_up();
    press(kUp | kRight);
    uint8_t before[kLcdBufferSize];
    std::memcpy(before, lcd_frame_buffer, kLcdBufferSize);
    // The flag is written into the block's state directly, not through the parameter, whose limits
    // depend on the diagnostic input.
    set_state_field<int16_t>(kHmiObject, offsetof(HmiState, DisabHMI), 1);
    press(kDown);
    press(kRight);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(menu_state.list_selection, 0);
    EXPECT_EQ(std::memcmp(before, lcd_frame_buffer, kLcdBufferSize), 0);
    set_state_field<int16_t>(kHmiObject, offsetof(HmiState, DisabHMI), 0);
    // One Down now gives selection 1, so the keys pressed during the freeze were dropped and not
    // kept for later.
    press(kDown);
    EXPECT_EQ(menu_state.list_selection, 1);
}

TEST_F(PanelTest, TheLockCodesAreReadableByTheToolAndSetByTheUsersValue) {
    start_up();
    // The new code replaces the default 10. Holding Up below drives the entry to its upper limit,
    // a value that differs from 4321, and Right must refuse it.
    set_param(par_id("HMI_ConfLock_128"), 4321);
    EXPECT_EQ(param_int(par_id("HMI_ConfLock_128")), 4321);
    press(kUp | kRight);
    press(kDown, 3);
    press(kRight);
    hold(kUp, 3000);  // 9999
    idle(1);
    EXPECT_EQ(menu_state.edit_value, 9999);
    press(kRight);
    EXPECT_EQ(page(), 0);  // 9999 is not 4321
}

TEST_F(PanelTest, TheHmiFlagsFollowTheInputsAndNotUsbInsertOrDiagnostic) {
    start();
    // The first-power-up parameter alone raises the hardware-change flag, as the last check shows.
    // Left at 1 it would appear in every expected word of the table.
    set_param(kIdFirstPwr, 0);
    const TAddr ctx = context(kHmiObject);
    struct Case {
        uint32_t input;
        uint8_t value;
        uint32_t flags;
    };
    // The inputs do not share one threshold: a value of 1 is enough for KeyUp and HWError, but
    // RecMemFull gives no flag at 1 and does at 255. The last two entries expect no flag at all.
    const Case cases[] = {
        {HMI_IN_KeyLeft, 255, kHmiKeyLeft},   {HMI_IN_KeyUp, 1, kHmiKeyUp},          {HMI_IN_KeyDown, 255, kHmiKeyDown},
        {HMI_IN_KeyRight, 255, kHmiKeyRight}, {HMI_IN_RecMemFull, 255, kHmiRecMemFull}, {HMI_IN_RecMemFull, 1, 0},
        {HMI_IN_HWError, 1, kHmiHwError},     {HMI_IN_HWChange, 255, kHmiHwChange},   {HMI_IN_Cal_Due, 255, kHmiCalDue},
        {HMI_IN_USBInsert, 255, 0},           {HMI_IN_Diagnostic, 255, 0},
    };
    for (const Case& c : cases) {
        // All inputs are cleared before one is set, so the whole word can be compared. The loop
        // relies on the input numbers from KeyLeft to Cal_Due being consecutive.
        for (uint32_t n = HMI_IN_KeyLeft; n <= HMI_IN_Cal_Due; ++n) set_byte(kHmiObject, n, 0);
        set_byte(kHmiObject, c.input, c.value);
        EXPECT_EQ(hmi_flags(ctx), c.flags) << c.input << " = " << int(c.value);
    }
    for (uint32_t n = HMI_IN_KeyLeft; n <= HMI_IN_Cal_Due; ++n) set_byte(kHmiObject, n, 0);
    // This is a global outside the rig, so it is put back to 0 at once; otherwise the next check
    // would see the error flag too.
    store_error_flag = 0xFF;
    EXPECT_EQ(hmi_flags(ctx), kHmiHwError);
    store_error_flag = 0;
    set_param(kIdFirstPwr, 1);
    EXPECT_EQ(hmi_flags(ctx), kHmiHwChange);
}

TEST_F(PanelTest, TheHmiBlocksParameterCallbacks) {
    start();
    const ParamDirEntry* language = param(par_id("HMI_Language_128"));
    EXPECT_TRUE(par_enum_is_valid(language, 0));
    EXPECT_TRUE(par_enum_is_valid(language, 1));
    EXPECT_FALSE(par_enum_is_valid(language, 2));
    const ParamDirEntry* bar = param(par_id("HMI_BarFormat_128"));
    // The highest bar format depends on the recorder signal. With 128 on the input, stepping on
    // from 1 stays at 1 and 2 is invalid; with 0 the step gives 2.
    set_byte(kHmiObject, HMI_IN_RecMemFull, 128);  // no recorder signal wired
    EXPECT_EQ(par_enum_next(bar, 1), 1);
    EXPECT_FALSE(par_enum_is_valid(bar, 2));
    set_byte(kHmiObject, HMI_IN_RecMemFull, 0);
    EXPECT_EQ(par_enum_next(bar, 1), 2);
    EXPECT_TRUE(par_enum_is_valid(bar, 2));
    // A value below the range steps to the first valid entry, 0, rather than to -2.
    EXPECT_EQ(par_enum_next(bar, -3), 0);
    EXPECT_EQ(par_enum_prev(bar, 1), 0);
    const uint16_t disable = par_id("HMI_DisabHMI_128");
    // A maximum of -1 leaves no value that can be entered. The diagnostic input raises it to 1,
    // and setting the parameter to 1 brings it back to -1, although the input is still on.
    EXPECT_EQ(limits(disable).max.i, -1);
    set_byte(kHmiObject, HMI_IN_Diagnostic, 255);
    EXPECT_EQ(limits(disable).max.i, 1);
    set_param(disable, 1);
    EXPECT_EQ(limits(disable).max.i, -1);  // once it is 1 no value fits
    // The profile setup's lock-code row shows, so the four codes that follow it are available.
    for (uint16_t id : {par_id("HMI_ProfLock_128"), par_id("HMI_USBLock_128"), par_id("HMI_RecLock_128"),
                        par_id("HMI_ProfRunLock_128")}) {
        EXPECT_TRUE(available(id)) << id;
    }
}

TEST_F(PanelTest, TheLoadHookTakesTheLanguageOfTheDeviceInformation) {
    // The language is stored before start because the load hook reads it while the blocks are
    // being set up. The device information outlives the rig, so it is restored at the end.
    tgt_store16(kDeviceInfoAddr + offsetof(DeviceInfoBlock, Language), 0);
    start();
    EXPECT_EQ(param_int(par_id("HMI_Language_128")), 0);
    dev_reset_info_block();
}

// The calibration and the valve's teach-in need the inputs and the loop.
class PanelWithLoopTest : public PanelHarness {
public:
    std::vector<RigBlock> more_blocks() const override {
        return {{BT_UNIVERSAL_IP, 1}, {BT_UNIVERSAL_IP, 2}, {BT_ORLA_CONTROL, 5}, {BT_ORLA_CONTROL, 25}};
    }
};

TEST_F(PanelWithLoopTest, UpDownOnTheCalibrationRowsGivesTheirCommands) {
    start();
    set_param(kIdFirstPwr, 0);
    hold(kDown | kRight, 42);
    idle(1);
    ASSERT_EQ(page(), 33);
    struct Case {
        uint8_t row;
        int32_t input1, input2;  // input 1's command was 7, input 2's 0
    };
    // Rows 1 and 5 command input 1, rows 7 and 11 input 2, with the same numbers: 20529 for the
    // first row of each group, 20533 for the fifth. The starting 7 shows whether input 1 was
    // written: it survives on rows 7 and 11 and is cleared to 0 on rows 0, 6 and 12.
    const Case cases[] = {{1, 20529, 0}, {5, 20533, 0}, {7, 7, 20529}, {11, 7, 20533}, {0, 0, 0}, {6, 0, 0}, {12, 0, 0}};
    for (const Case& c : cases) {
        set_param(kIdCalStart1, 7);
        set_param(kIdCalStart2, 0);
        // Only the row is overwritten, so any row can be tried without stepping through those
        // before it.
        menu_state.cursor.row = c.row;
        press(kUp | kDown);
        EXPECT_EQ(param_int(kIdCalStart1), c.input1) << int(c.row);
        EXPECT_EQ(param_int(kIdCalStart2), c.input2) << int(c.row);
    }
}

TEST_F(PanelWithLoopTest, UpDownOnTheValveRowsTeachesItsPositionsAndAnyKeyEndsTheAdjustment) {
    second_input(true);
    start();
    set_param(kIdFirstPwr, 0);
    set_param(par_id("UNIVERSAL_IP_IP_Usage_02"), 1);  // input 2 measures the valve's position
    // These 41 cycles finish the start-up, so that the jump to page 45 is not overtaken by the
    // change to the operation mode.
    idle(41);
    menu_goto_page_row(45, 23);  // the first visible row after 23: the valve's close position
    ASSERT_EQ(row(), 24);
    sample(kSimInput2, 12.5f);  // the measured position: input 2's value
    // The first Up+Down starts the adjustment, and the second takes the measured value as the
    // close position and ends it. A third starts it again, so that ending it by another key can be
    // tested separately.
    press(kUp | kDown);
    EXPECT_EQ(param_int(kIdValveAdjust), 1);
    press(kUp | kDown);
    EXPECT_EQ(param_int(kIdValveAdjust), 0);
    EXPECT_FLOAT_EQ(param_float(kIdValveClose), 12.5f);
    press(kUp | kDown);
    EXPECT_EQ(param_int(kIdValveAdjust), 1);
    press(kRight);  // any other key ends it
    EXPECT_EQ(param_int(kIdValveAdjust), 0);
    // Both jog commands are set by hand with no key held, and a single cycle must clear them, so a
    // drive command cannot outlast the key that gave it.
    set_param(kIdValveJog1, 2);
    set_param(kIdValveJog2, 1);
    idle(1);  // the jog commands end with the keys
    EXPECT_EQ(param_int(kIdValveJog1), 0);
    EXPECT_EQ(param_int(kIdValveJog2), 0);
}

}  // namespace

namespace {

// The row stepping from a row of a page, as the wrap handlers end.
HmiCursor stepped_from(uint8_t page, uint8_t row) {
    // A row of 0xFF asks for the page's first visible row; any other row gives the next visible
    // one after it. The returned cursor is a local copy, and the menu's own cursor is not passed
    // in.
    HmiCursor c{page, row, 0, 0};
    if (row == 0xFF) {
        menu_first_row(&c);
        return c;
    }
    menu_step_row(&c, kMenuForward);
    return c;
}

}  // namespace

TEST_F(PanelTest, WrapHandlersOfTheDefaultsAndTheProfilePagesLeadToTheirPages) {
    start_up();
    struct Case {
        const char* name;
        MenuWrapHandler wrap;
        uint8_t page;  // the wrapping page
        uint32_t direction;
        int32_t default_data;
        HmiCursor expected;
    };
    // The expected places are computed with the menu's own stepping instead of fixed row numbers,
    // since the rows that show depend on the settings. They are taken once, before the wraps run.
    HmiCursor operation_first{1, 0, 0, 0};
    menu_first_row(&operation_first);
    const HmiCursor operation_next = stepped_from(1, operation_first.row);
    const HmiCursor profile_setup = stepped_from(9, 1);
    const HmiCursor segment_first = stepped_from(37, 0xFF);
    // The direction decides on the new-profile page: forward goes on to page 37, backward returns
    // to the profile setup after its row 1. On the defaults page the data value decides between
    // the first operation row (1) and the one after it (0).
    const Case cases[] = {
        {"DefaultsRequestedStayOnTheFirstRow", page_wrap_defaults, 26, kMenuForward, 1, operation_first},
        {"NoDefaultsStepOnceMore", page_wrap_defaults, 26, kMenuForward, 0, operation_next},
        {"ProfileSetupAfterItsRow1", page_wrap_profile_setup, 39, kMenuForward, 0, profile_setup},
        {"AStoredHeaderReturnsToProfileSetup", page_wrap_store_header, 29, kMenuForward, 0, profile_setup},
        {"ASegmentLeftBackwardsIsNotStored", page_wrap_store_segment, 30, kMenuBackward, 0, profile_setup},
        {"WithRoomANewProfileGoesOnToItsSegments", page_wrap_new_profile, 27, kMenuForward, 0, segment_first},
        {"BackwardsANewProfileIsDiscarded", page_wrap_new_profile, 27, kMenuBackward, 0, profile_setup},
    };
    for (const Case& c : cases) {
        set_param(kIdDefaultData, static_cast<float>(c.default_data));
        // The row and the last two fields are filled with nonzero values, so a handler that leaves
        // the cursor as it was cannot match an expected row by chance of zeros.
        HmiCursor at{c.page, 3, 1, 2};
        c.wrap(&at, c.direction);
        EXPECT_EQ(at.page, c.expected.page) << c.name;
        EXPECT_EQ(at.row, c.expected.row) << c.name;
    }
    // Nothing happens for the empty entries.
    HmiCursor at{5, 3, 1, 2};
    page_wrap_none(&at, kMenuForward);
    EXPECT_EQ(at.page, 5);
    EXPECT_EQ(at.row, 3);
    prof_store_power_on_reset();  // the profiles the wraps stored
}

namespace {

// The programmer and the USB block laid out: the new-segment page and the USB menu.
class PanelWithProgrammerTest : public PanelHarness {
public:
    std::vector<RigBlock> more_blocks() const override {
        return {{BT_PROFILER, OBJ_PROFILER}, {BT_USB, object_index_of(BT_USB, 1)}};
    }
    void TearDown() override {
        // The store is cleared before the base class takes the rig down, so a profile created by
        // one test cannot use up room or change a count in the next.
        prof_store_power_on_reset();  // the store's memory outlives the rig
        PanelHarness::TearDown();
    }
    static void put_state(uint16_t id, int16_t v) {
        const ParamDirEntry* e = par_find(id);
        ASSERT_NE(e, nullptr);
        tgt_store16(par_value_address(e), static_cast<uint16_t>(v));
    }
};

TEST_F(PanelWithProgrammerTest, TheNewSegmentPageStartsOverOnTheNextSegmentUntilAnEndClosesTheProfile) {
    start_up();
    // The store functions work on a block's context, which is found here through one of the
    // programmer's own parameters.
    const TAddr ctx = par_block_context(par_find(kIdSegmentType));
    ASSERT_NE(ctx, 0u);
    menu_set_cursor(27, 0, 0, 0);
    // A negative result means that no profile could be created. The rest needs both the row and
    // the stored header, hence the ASSERTs.
    const int32_t row = prof_create_profile(ctx);
    ASSERT_GE(row, 0);
    ASSERT_EQ(prof_store_header(ctx), 0);
    menu_set_cursor(37, 0, 0, 0);
    set_param(kIdEditSegment, 1);
    set_param(kIdSegmentType, 3);  // a dwell

    HmiCursor at{37, 3, 0, 0};
    // Backwards first, while segment 1 is being edited: the number must stay 1, which shows that
    // stepping back stores nothing and moves nothing on.
    page_wrap_next_segment(&at, kMenuBackward);
    EXPECT_EQ(param_int(kIdEditSegment), 1) << "backwards nothing happens";
    // Forward stores the dwell as segment 1 and raises the edited number to 2. The cursor stays on
    // page 37, so the same page serves for each further segment.
    page_wrap_next_segment(&at, kMenuForward);
    EXPECT_EQ(at.page, 37);
    EXPECT_EQ(at.row, 3);
    EXPECT_EQ(param_int(kIdEditSegment), 2) << "the page starts over on the next segment";
    EXPECT_EQ(prof_segment_type(ctx, 1), 3) << "stored where it stood";

    set_param(kIdSegmentType, 7);  // the end
    // Type 7 is stored as segment 2 and closes the profile, so the wrap now leaves for the profile
    // setup. The edited segment falls back to 0, and the new profile's row becomes the active one.
    page_wrap_next_segment(&at, kMenuForward);
    const HmiCursor profile_setup = stepped_from(9, 1);
    EXPECT_EQ(at.page, profile_setup.page);
    EXPECT_EQ(at.row, profile_setup.row);
    EXPECT_EQ(prof_segment_type(ctx, 2), 7);
    EXPECT_EQ(prof_segment_count(ctx), 2u) << "closed: no place for a further segment";
    EXPECT_EQ(param_int(kIdEditSegment), 0);
    EXPECT_EQ(param_int(par_id("PROFILER_ActivePro_132")), row) << "the new profile is selected to run";
}

TEST_F(PanelWithProgrammerTest, TheUsbMenusWrapFollowsTheSticksState) {
    start_up();
    // Where the wrap leads: the row after `from` of the page, for each stick state
    // (the page's rows show by that state too).
    struct Case {
        int16_t state;
        uint8_t page, from;
    };
    // A from of 0xFF stands for the place before the first row. States 0 and 2 thus lead to the
    // first visible row of page 7, state 3 to the one after row 2, and states 4 and 5 to the
    // operation mode on page 1.
    const Case cases[] = {{0, 7, 0xFF}, {2, 7, 0xFF}, {3, 7, 2}, {4, 1, 0xFF}, {5, 1, 0xFF}};
    for (const Case& c : cases) {
        // The state has to be written before the expected cursor is computed, because it also
        // decides which rows of the page are visible.
        put_state(kIdUsbStickState, c.state);
        HmiCursor expected{c.page, c.from, 0, 0};
        menu_step_row(&expected, kMenuForward);
        HmiCursor at{7, 5, 0, 0};
        page_wrap_usb(&at, kMenuForward);
        EXPECT_EQ(at.page, expected.page) << c.state;
        EXPECT_EQ(at.row, expected.row) << c.state;
        // Were the rows up to 2 hidden in state 3, the row after 2 would equal the first row and
        // the check above would prove nothing; this one makes sure the two differ.
        if (c.state == 3) {
            HmiCursor first{7, 0xFF, 0, 0};
            menu_step_row(&first, kMenuForward);
            EXPECT_NE(at.row, first.row) << "a running stick goes on after its row 2";
        }
    }
}

}  // namespace
