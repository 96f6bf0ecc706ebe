// The row templates of the menu data set. A menu row is written as one line: a
// template, the row's name (data/common/menu_row_names.h), its visibility cell and the
// parameters it shows by symbol, e.g.
//
//     enum_row(R_In1Type, 0, "UNIVERSAL_IP_InputRng_01")
//
// The template fixes the row's layout (its fields), each field's list provider, every
// item's references and its handler pair (edit handler, renderer); the assembly
// (data/common/menu_device.cpp) expands the lines into the format of
// hmi/menu_tables.h. Handler numbers are the indexes of the edit-handler, renderer and
// list-provider tables.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "data/common/data_set.h"
#include "data/common/menu_screens.h"
#include "data/common/text_ids.h"
#include "hmi/menu_tables.h"

namespace menu_templates {

using namespace menu_screens;

// --- Handler numbers ---------------------------------------------------------------------

namespace edit {
inline constexpr uint8_t kNone = 0xFF, kValue = 1, kListScroll = 2, kListChoice = 3, kLockCode = 6, kDhmsMinutes = 7,
                         kDhmsSeconds = 8, kDateFirst = 9, kDateSecond = 10, kDateYear = 11, kHours99 = 12,
                         kMsMinutes = 13, kMsSeconds = 14, kTextChar = 15, kStickScroll = 17, kEnumWrap = 18,
                         kProfileScroll = 19, kSegmentScroll = 20, kListedEnum = 21, kTrendCursor = 22, kMaskA = 23,
                         kMaskB = 24, kMaskA2 = 25, kViewScroll = 27, kValveAdjust = 33, kValveJog = 34,
                         kValveJog2 = 35, kListedEnumSlow = 36, kDhmsHours = 37;
}  // namespace edit

namespace rend {
inline constexpr uint8_t kNone = 0xFF, kValueCentred = 1, kTextLeft = 2, kBar = 4, kBar2 = 5, kTrend = 6,
                         kValueListEntry = 7, kPageListEntry = 8, kNothing = 9, kFill = 11, kDhmsMinutes = 13,
                         kDhmsSeconds = 14, kDateFirst = 15, kDateSecond = 16, kDateYear = 17, kHours = 18, kEnumLeft = 19,
                         kMsMinutes = 20, kMsSeconds = 21, kFourInts = 22, kTextChar = 24, kStickNames = 26,
                         kDuration = 28, kProfilePanel = 29, kProfileRow = 30, kSegmentRow = 31, kTextCentred = 32,
                         kListName = 33, kListEnum = 34, kEnumCentred = 35, kStringCentred = 36, kSize = 37,
                         kMarkA = 43, kMarkB = 44, kMarkA2 = 45, kValueRight = 46, kValueUnit = 47,
                         kAlarmLabel = 51, kAlarmState = 52, kProgress = 54, kProgress2 = 55, kStringAlt = 59,
                         kLatch = 60, kUnitLabel = 62, kInputStatus = 64, kCurrentProfile = 65;
}  // namespace rend

namespace list {
inline constexpr uint8_t kNone = 0, kChildPages = 1, kEnumValues = 2, kLockCode = 4, kEditValue = 6, kEditText = 7,
                         kStickFiles = 8, kProfiles = 9, kSegments = 10, kParamNames = 11, kMaskA = 14, kMaskB = 15,
                         kMaskC = 16, kActiveAlarms = 18, kAvailableParams = 20;
}  // namespace list

// Page-function entries used as row guards.
inline constexpr uint8_t kGuardAllow = 0, kGuardRefuse = 1, kGuardReadOnly = 2, kGuardTuning = 4, kGuardProfilePages = 5;

// Row flags: bit 7 buffered edit; the byte x 150 is the row's time limit in HMI cycles.
inline constexpr uint8_t kFlagsBuffered = 0x88;  // buffered, 20400 cycles
inline constexpr uint8_t kFlagsDirect = 0x08;    // 1200 cycles
inline constexpr uint8_t kFlagsStay = 0x00;      // no time limit (operation screens)
inline constexpr uint8_t kFlagsBufferedStay = 0x80;
inline constexpr uint8_t kFlagsCalibration = 0x11;

// --- Fields and layouts ------------------------------------------------------------------------

enum Field : uint8_t {
    kFieldTitle,
    kFieldPageList,
    kFieldLock,
    kFieldSetting,
    kFieldInfo,
    kFieldList,          // a name and four selectable slots
    kFieldArrowUp,
    kFieldArrowDown,
    kFieldUpperHalf,
    kFieldLowerHalf,
    kFieldUpperHalfInfo,
    kFieldLowerHalfInfo,
    kFieldText16,
    kFieldText6,
    kFieldTime,          // hh:mm:ss or a date, five places
    kFieldTimeShort,     // mm:ss
    kFieldMaskAlarms,    // record A: the seven alarms
    kFieldMaskAlarmLabels,
    kFieldMaskEvents,    // record B: the five programmer events
    kFieldMaskEventLabels,
    kFieldMaskInputs,    // the ten digital inputs and the soft input
    kFieldMaskInputLabels,
    kFieldParamList,
    kFieldAlarmList,
    kFieldTrend,
    kFieldOpStatus,
    kFieldOpValue,
    kFieldOpLine1,
    kFieldOpLine1Edit,
    kFieldOpLine2,
    kFieldOpBar,
    kFieldMessage,
    kFieldPanel,
    kFieldBusy,
    kFieldQuarter0,      // four lines, each a name and a value
    kFieldQuarter1,
    kFieldQuarter2,
    kFieldQuarter3,
    kFieldInfoText,      // a text where the value stands, only shown
    kFieldCount,
};

template <size_t N>
struct ItemList {
    uint8_t n = 0;
    uint8_t item[N]{};
};

struct FieldDef {
    uint16_t rect;
    uint8_t first, last;  // selectable item-list indexes, 0xFF none
    ItemList<24> items;
};

consteval ItemList<24> items_of(std::initializer_list<uint8_t> l) {
    ItemList<24> out{};
    for (uint8_t i : l) out.item[out.n++] = i;
    return out;
}
consteval ItemList<24> item_run(std::initializer_list<uint8_t> head, uint8_t first, uint8_t count) {
    ItemList<24> out = items_of(head);
    for (uint8_t k = 0; k < count; ++k) out.item[out.n++] = static_cast<uint8_t>(first + k);
    return out;
}
consteval ItemList<24> two_runs(uint8_t head, uint8_t a, uint8_t na, uint8_t b, uint8_t nb) {
    ItemList<24> out = item_run({head}, a, na);
    for (uint8_t k = 0; k < nb; ++k) out.item[out.n++] = static_cast<uint8_t>(b + k);
    return out;
}

inline constexpr uint8_t kNo = kMenuNoIndex;

inline constexpr FieldDef fields[kFieldCount] = {
    {kRectTitleField, kNo, kNo, items_of({kItemTitle, kItemRule})},
    {kRectBody, 0, 3, item_run({}, kItemPageSlot0, 4)},
    {kRectBody, 2, 2, items_of({kItemName, kItemLockText, kItemLockValue})},
    {kRectBody, 2, 2, items_of({kItemName, kItemUnit, kItemValue})},
    {kRectBody, kNo, kNo, items_of({kItemName, kItemUnit, kItemValueShown})},
    {kRectBody, 1, 4, item_run({kItemName}, kItemSlot0, 4)},
    {kRectArrowUp, kNo, kNo, items_of({kItemArrow})},
    {kRectArrowDown, kNo, kNo, items_of({kItemArrow})},
    {kRectUpperHalf, 2, 2, items_of({kItemHalfName, kItemHalfUnit, kItemHalfValue})},
    {kRectLowerHalf, 2, 2, items_of({kItemHalfName, kItemHalfUnit, kItemHalfValue})},
    {kRectUpperHalf, kNo, kNo, items_of({kItemHalfName, kItemHalfUnit, kItemHalfValueShown})},
    {kRectLowerHalf, kNo, kNo, items_of({kItemHalfName, kItemHalfUnit, kItemHalfValueShown})},
    {kRectBody, 2, 17, item_run({kItemName, kItemUnit}, kItemChar0, 16)},
    {kRectBody, 2, 7, item_run({kItemName, kItemUnit}, kItemChar0, 6)},
    {kRectBody, 2, 6, item_run({kItemName, kItemUnit}, kItemClock0, 5)},
    {kRectBody, 2, 4, item_run({kItemName, kItemUnit}, kItemClockShort0, 3)},
    {kRectBody, 1, 7, item_run({kItemName}, kItemMark0, 7)},
    {kRectBody, kNo, kNo, item_run({}, kItemMarkLabel0, 7)},
    {kRectBody, 1, 5, item_run({kItemHeader}, kItemEventMark0, 5)},
    {kRectBody, kNo, kNo, item_run({}, kItemEventLabel0, 5)},
    {kRectBody, 1, 11, item_run({kItemName}, kItemSmallMark0, 11)},
    {kRectBody, kNo, kNo, item_run({}, kItemSmallLabel0, 11)},
    {kRectBody, 5, 8, two_runs(kItemName, kItemListName0, 4, kItemListValue0, 4)},
    {kRectBody, 1, 1, two_runs(kItemHeader, kItemAlarmLabel0, 5, kItemAlarmState0, 5)},
    {kRectScreen, 1, 1, items_of({kItemTrend, kItemTrendCursor, kItemTrendValue})},
    {kRectOpStatus, kNo, kNo, items_of({kItemOpLabel, kItemOpInputStatus})},
    {kRectOpValue, kNo, kNo, items_of({kItemOpBig, kItemOpUnit})},
    {kRectOpLine1, kNo, kNo, items_of({kItemOpLineLabel, kItemOpLineValueShown})},
    {kRectOpLine1, 1, 1, items_of({kItemOpLineLabel, kItemOpLineValue})},
    {kRectOpLine2, kNo, kNo, items_of({kItemOpLineLabel, kItemOpLineValueShown})},
    {kRectOpBar, kNo, kNo, items_of({kItemOpBar})},
    {kRectBody, kNo, kNo, items_of({kItemLine1, kItemLine2, kItemLine3})},
    {kRectBody, kNo, kNo, items_of({kItemPanel})},
    {kRectBusyField, kNo, kNo, items_of({kItemBusy})},
    {kRectQuarter0, 2, 2, items_of({kItemQuarterName, kItemQuarterNothing, kItemQuarterValue})},
    {kRectQuarter0 + 1, 2, 2, items_of({kItemQuarterName, kItemQuarterNothing, kItemQuarterValue})},
    {kRectQuarter0 + 2, 2, 2, items_of({kItemQuarterName, kItemQuarterNothing, kItemQuarterValue})},
    {kRectQuarter0 + 3, 2, 2, items_of({kItemQuarterName, kItemQuarterNothing, kItemQuarterValue})},
    {kRectBody, kNo, kNo, items_of({kItemName, kItemUnit, kItemTextShown})},
};

// The templates, each with its layout (the fields after the title bar, which every
// row but the full-screen ones starts with).
enum class Tmpl : uint8_t {
    kPageList,       // the child pages of the page
    kLockCode,       // the page's lock-code entry
    kEnum,           // an enumeration as a list of its values
    kValue,          // a number (buffered: through the edit value; direct: written at once)
    kInfo,           // a value, only shown
    kPair,           // two numbers on one screen, written at once
    kPairInfo,       // two values, only shown
    kText,           // a text of up to 16 characters
    kShortText,      // a text of up to 6 characters
    kTime,           // hh:mm:ss of a duration or a time of day
    kTimeHours99,    // hh:mm:ss with the hours counted on into the days (up to 99)
    kTimeShort,      // mm:ss
    kDate,           // a date in the clock's order
    kMaskAlarms,     // choice of alarms (record A) and programmer events (record B)
    kMaskInputs,     // choice of digital inputs (record A, third kind)
    kParamList,      // a scrolling list of settings with their values
    kProfiles,       // a profile chosen from the stored ones
    kSegments,       // a segment chosen from the profile's
    kStickFiles,     // a file chosen from the memory stick
    kAlarmList,      // the active alarms
    kLatchList,      // the latched outputs
    kTrend,          // a trend graph over the whole screen
    kOpMain,         // an operation screen: the value large, two lines, a bar
    kOpEdit,         // an operation screen with an editable line
    kOpJog,          // an operation screen whose line jogs the valve
    kMessage,        // up to three lines of text
    kMessageValue,   // two lines of text and a value
    kPanel,          // a profile panel
    kCalibration,    // a calibration point: its name, how to start it, its status
    kValveAdjust,    // a valve end position set by jogging the valve
    kQuad,           // four numbers, one a line, each written as it is edited
    kLines,          // up to three texts of parameters, only shown
    kInfoText,       // an enumeration's text or a string, only shown (it fits the medium font)
    kCount,
};

// --- A row line --------------------------------------------------------------------------------

inline constexpr uint32_t kListMax = 24;

struct RowLayout {
    uint16_t row = kMenuNone;   // the row's name: its number
    Tmpl tmpl = Tmpl::kMessage;
    uint16_t cell = 0;          // the row's visibility cell
    uint8_t flags = kFlagsDirect;
    uint8_t guard = kGuardAllow;
    uint8_t renderer = kNo;     // the value's renderer where the template lets it choose
    bool listed = true;         // its settings enter the pairs of rows and parameters
    uint16_t p[4] = {kMenuNone, kMenuNone, kMenuNone, kMenuNone};  // parameters (directory indexes)
    uint16_t text[3] = {kMenuNone, kMenuNone, kMenuNone};          // text ids
    uint16_t field_cell[4] = {0, 0, 0, 0};  // cells of the fields after the title, in layout order
    uint16_t list[kListMax]{};               // further parameters of lists and choices
    uint8_t list_count = 0;
};

// A parameter by symbol.
consteval uint16_t P(std::string_view symbol) { return par_index(symbol); }

consteval RowLayout row_of(uint16_t name, Tmpl t, uint16_t cell, uint8_t flags) {
    RowLayout r{};
    r.row = name;
    r.tmpl = t;
    r.cell = cell;
    r.flags = flags;
    return r;
}

// A row that shows one parameter (first in p[0]).
consteval RowLayout row_of(uint16_t name, Tmpl t, uint16_t cell, uint8_t flags, std::string_view param) {
    RowLayout r = row_of(name, t, cell, flags);
    r.p[0] = P(param);
    return r;
}

// The list's arrows (the fields after the list) show while the list has more entries
// above and below.
consteval RowLayout with_arrows(RowLayout r) {
    r.field_cell[1] = 136;
    r.field_cell[2] = 137;
    return r;
}

// --- Templates ----------------------------------------------------------------------------------

consteval RowLayout page_list_row(uint16_t name) {
    RowLayout r = row_of(name, Tmpl::kPageList, 0, kFlagsDirect);
    r.listed = false;
    return r;
}

// The lock-code entry of the lock parameter `code`: its name, "Enter Lock Code" and
// the code being entered (the edit value, never the lock parameter itself).
consteval RowLayout lock_row(uint16_t name, uint16_t cell, std::string_view code) {
    RowLayout r = row_of(name, Tmpl::kLockCode, cell, kFlagsDirect, code);
    r.listed = false;
    return r;
}

// An enumeration chosen from the list of its values, stored when the row is left to
// the right (buffered) or at once (direct_enum_row).
consteval RowLayout enum_row(uint16_t name, uint16_t cell, std::string_view param) {
    return with_arrows(row_of(name, Tmpl::kEnum, cell, kFlagsBuffered, param));
}
consteval RowLayout direct_enum_row(uint16_t name, uint16_t cell, std::string_view param) {
    RowLayout r = enum_row(name, cell, param);
    r.flags = kFlagsDirect;
    return r;
}

// A number: its name, the value large, under it the unit parameter's text (an
// enumeration such as the input's engineering units) where one is given.
// (direct: written at each step; buffered: through the edit value, written when the
// row is left to the right, so that a range is never passed through on the way).
consteval RowLayout value_row(uint16_t name, uint16_t cell, std::string_view param, std::string_view unit = {}) {
    RowLayout r = row_of(name, Tmpl::kValue, cell, kFlagsDirect, param);
    if (!unit.empty()) r.p[1] = P(unit);
    return r;
}
consteval RowLayout buffered_value_row(uint16_t name, uint16_t cell, std::string_view param, std::string_view unit = {}) {
    RowLayout r = value_row(name, cell, param, unit);
    r.flags = kFlagsBuffered;
    return r;
}

// A value that the row only shows, drawn by `renderer`.
consteval RowLayout info_row(uint16_t name, uint16_t cell, std::string_view param, uint8_t renderer = rend::kValueCentred) {
    // Texts would not fit the large font of a number: "Keine Aufzeichnung" is 18 characters.
    const bool text = renderer == rend::kEnumCentred || renderer == rend::kStringCentred;
    RowLayout r = row_of(name, text ? Tmpl::kInfoText : Tmpl::kInfo, cell, kFlagsDirect, param);
    r.renderer = renderer;
    return r;
}
// Four integers in one line (an order code or a serial number).
consteval RowLayout four_ints_row(uint16_t name, std::string_view a, std::string_view b, std::string_view c,
                                std::string_view d) {
    RowLayout r = row_of(name, Tmpl::kInfo, 0, kFlagsDirect);
    r.p[0] = P(a);
    r.p[1] = P(b);
    r.p[2] = P(c);
    r.p[3] = P(d);
    r.renderer = rend::kFourInts;
    r.listed = false;
    return r;
}

// Two numbers on one screen, each written as it is edited; the lower half is shown
// while `lower_cell` shows.
consteval RowLayout pair_row(uint16_t name, uint16_t cell, std::string_view upper, std::string_view lower,
                           uint16_t lower_cell = 0, std::string_view unit = {}) {
    RowLayout r = row_of(name, Tmpl::kPair, cell, kFlagsDirect, upper);
    r.p[1] = P(lower);
    if (!unit.empty()) r.p[2] = P(unit);
    r.field_cell[1] = lower_cell;
    return r;
}
consteval RowLayout pair_info_row(uint16_t name, uint16_t cell, std::string_view upper, std::string_view lower) {
    RowLayout r = row_of(name, Tmpl::kPairInfo, cell, kFlagsDirect, upper);
    r.p[1] = P(lower);
    r.listed = false;
    return r;
}

consteval RowLayout text_row(uint16_t name, uint16_t cell, std::string_view param) {
    RowLayout r = row_of(name, Tmpl::kText, cell, kFlagsDirect, param);
    return r;
}

consteval RowLayout time_row(uint16_t name, uint16_t cell, std::string_view param) {
    RowLayout r = row_of(name, Tmpl::kTime, cell, kFlagsDirect, param);
    return r;
}
consteval RowLayout long_time_row(uint16_t name, uint16_t cell, std::string_view param) {
    RowLayout r = time_row(name, cell, param);
    r.tmpl = Tmpl::kTimeHours99;
    return r;
}
consteval RowLayout short_time_row(uint16_t name, uint16_t cell, std::string_view param) {
    RowLayout r = time_row(name, cell, param);
    r.tmpl = Tmpl::kTimeShort;
    return r;
}
consteval RowLayout date_row(uint16_t name, uint16_t cell, std::string_view param) {
    RowLayout r = time_row(name, cell, param);
    r.tmpl = Tmpl::kDate;
    return r;
}

// The alarms and events a 16-input combiner takes: record A its group-1 selection
// (the seven alarms, offered by the group's connected-input mask), record B its
// group-2 selection (the programmer's five events).
inline constexpr std::string_view kAlarmLabelSymbols[7] = {
    "ALARMS_AlmLabel_99",  "ALARMS_AlmLabel_100", "ALARMS_AlmLabel_101", "ALARMS_AlmLabel_102",
    "ALARMS_AlmLabel_103", "ALARMS_AlmLabel_104", "ALARMS_AlmLabel_105"};
inline constexpr std::string_view kEventSymbols[5] = {"PROFILER_SgEvent1_132", "PROFILER_SgEvent2_132",
                                                      "PROFILER_SgEvent3_132", "PROFILER_SgEvent4_132",
                                                      "PROFILER_SgEvent5_132"};
consteval RowLayout alarm_mask_row(uint16_t name, uint16_t cell, std::string_view group1, std::string_view mask1,
                                 std::string_view group2, std::string_view mask2) {
    RowLayout r = row_of(name, Tmpl::kMaskAlarms, cell, kFlagsDirect, group1);
    r.p[1] = P(mask1);
    r.p[2] = P(group2);
    r.p[3] = P(mask2);
    for (std::string_view s : kAlarmLabelSymbols) r.list[r.list_count++] = P(s);
    for (std::string_view s : kEventSymbols) r.list[r.list_count++] = P(s);
    return r;
}

// The ten digital inputs and the soft input a 12-input combiner (or a digital-input
// group of the digital control) takes; `mask` is the parameter of the usable inputs.
consteval RowLayout input_mask_row(uint16_t name, uint16_t cell, std::string_view selection, std::string_view mask) {
    RowLayout r = row_of(name, Tmpl::kMaskInputs, cell, kFlagsDirect, selection);
    r.p[1] = P(mask);
    return r;
}

// A scrolling list of enumeration settings, each shown with its name and value.
consteval RowLayout param_list_row(uint16_t name, uint16_t cell, uint16_t title, std::initializer_list<std::string_view> ps) {
    RowLayout r = row_of(name, Tmpl::kParamList, cell, kFlagsDirect);
    r.text[0] = title;
    for (std::string_view s : ps) r.list[r.list_count++] = P(s);
    return with_arrows(r);
}

// Choosing a stored profile (profile rows) or a segment of the selected profile.
consteval RowLayout profile_row(uint16_t name, uint16_t cell, std::string_view param) {
    return with_arrows(row_of(name, Tmpl::kProfiles, cell, kFlagsDirect, param));
}
consteval RowLayout segment_row(uint16_t name, uint16_t cell, std::string_view param) {
    RowLayout r = profile_row(name, cell, param);
    r.tmpl = Tmpl::kSegments;
    r.p[1] = P("PROFILER_SgTyp_132");
    return r;
}
consteval RowLayout stick_files_row(uint16_t name, uint16_t cell) {
    RowLayout r = with_arrows(row_of(name, Tmpl::kStickFiles, cell, kFlagsDirect, "USB_FileName_106"));
    r.listed = false;
    return r;
}

// The active alarms: each alarm's label and state.
inline constexpr std::string_view kAlarmStateSymbols[7] = {"ALARMS_Alarm_99",  "ALARMS_Alarm_100", "ALARMS_Alarm_101",
                                                           "ALARMS_Alarm_102", "ALARMS_Alarm_103", "ALARMS_Alarm_104",
                                                           "ALARMS_Alarm_105"};
consteval RowLayout alarm_list_row(uint16_t name, uint16_t cell) {
    RowLayout r = row_of(name, Tmpl::kAlarmList, cell, kFlagsStay);
    for (int a = 0; a < 7; ++a) {
        r.list[r.list_count++] = P(kAlarmLabelSymbols[a]);
        r.list[r.list_count++] = P(kAlarmStateSymbols[a]);
    }
    r.listed = false;
    return r;
}

// The outputs whose latch can be reset: their reset parameters (the list shows those
// whose latch state is available).
consteval RowLayout latch_list_row(uint16_t name, uint16_t cell) {
    RowLayout r = row_of(name, Tmpl::kLatchList, cell, kFlagsStay);
    for (std::string_view s : {"UNIVERSAL_OP_LA_Reset_08", "UNIVERSAL_OP_LA_Reset_12", "UNIVERSAL_OP_LB_Reset_12",
                               "UNIVERSAL_OP_LA_Reset_17", "UNIVERSAL_OP_LB_Reset_17", "FOUR_RELAY_OpA_L_Cl_22",
                               "FOUR_RELAY_OpB_L_Cl_22", "FOUR_RELAY_OpC_L_Cl_22", "FOUR_RELAY_OpD_L_Cl_22"}) {
        r.list[r.list_count++] = P(s);
    }
    r.listed = false;
    return r;
}

// The trend graph of one trend view: its view mode, its top and bottom, its value.
consteval RowLayout trend_row(uint16_t name, uint16_t cell, std::string_view mode, std::string_view top,
                            std::string_view bottom, std::string_view value, uint16_t label) {
    RowLayout r = row_of(name, Tmpl::kTrend, cell, kFlagsStay, mode);
    r.p[1] = P(top);
    r.p[2] = P(bottom);
    r.p[3] = P(value);
    r.text[0] = label;
    r.listed = false;
    return r;
}

// An operation screen: a label and the inputs' status on top, `value` large with
// `unit` (an enumeration's text), two lines (a label text and a value each, the first
// editable in op_edit_row), and a bar of `bar` (kMenuNone: none).
consteval RowLayout op_row(uint16_t name, uint16_t cell, uint16_t label, std::string_view value, std::string_view unit,
                         uint16_t text1, std::string_view line1, uint16_t text2, std::string_view line2,
                         std::string_view bar) {
    RowLayout r = row_of(name, Tmpl::kOpMain, cell, kFlagsStay);
    r.text[0] = label;
    r.text[1] = text1;
    r.text[2] = text2;
    r.p[0] = P(value);
    if (!unit.empty()) r.list[r.list_count++] = P(unit);
    r.p[1] = line1.empty() ? kMenuNone : P(line1);
    r.p[2] = line2.empty() ? kMenuNone : P(line2);
    r.p[3] = bar.empty() ? kMenuNone : P(bar);
    r.listed = false;
    return r;
}
consteval RowLayout op_edit_row(uint16_t name, uint16_t cell, uint16_t label, std::string_view value,
                              std::string_view unit, std::string_view edited) {
    RowLayout r = row_of(name, Tmpl::kOpEdit, cell, kFlagsStay);
    r.text[0] = label;
    r.p[0] = P(value);
    if (!unit.empty()) r.list[r.list_count++] = P(unit);
    r.p[1] = P(edited);
    return r;
}
consteval RowLayout op_jog_row(uint16_t name, uint16_t cell, uint16_t label, std::string_view position, uint8_t jog) {
    RowLayout r = row_of(name, Tmpl::kOpJog, cell, kFlagsStay);
    r.text[0] = label;
    r.p[0] = P(position);
    r.renderer = jog;  // the jog's edit handler
    r.listed = false;
    return r;
}

consteval RowLayout message_row(uint16_t name, uint16_t cell, uint16_t line1, uint16_t line2 = kMenuNone,
                              uint16_t line3 = kMenuNone) {
    RowLayout r = row_of(name, Tmpl::kMessage, cell, kFlagsDirect);
    r.text[0] = line1;
    r.text[1] = line2;
    r.text[2] = line3;
    r.listed = false;
    return r;
}
// Two lines of text and a value under them (drawn by `renderer`).
consteval RowLayout message_value_row(uint16_t name, uint16_t cell, uint16_t line1, uint16_t line2, std::string_view param,
                                    uint8_t renderer) {
    RowLayout r = row_of(name, Tmpl::kMessageValue, cell, kFlagsDirect);
    r.text[0] = line1;
    r.text[1] = line2;
    r.p[0] = P(param);
    r.renderer = renderer;
    r.listed = false;
    return r;
}

// A profile panel (renderer 29 status, 54 progress, 55 segment progress) over the
// references the renderer reads, in its order.
consteval RowLayout panel_row(uint16_t name, uint16_t cell, uint8_t renderer, std::initializer_list<std::string_view> ps) {
    RowLayout r = row_of(name, Tmpl::kPanel, cell, kFlagsStay);
    r.renderer = renderer;
    for (std::string_view s : ps) r.list[r.list_count++] = P(s);
    r.listed = false;
    return r;
}

// A calibration point: started with Up and Down together; while its command runs the
// foot line (cell `busy_cell`) says so.
consteval RowLayout calibration_row(uint16_t name, uint16_t cell, uint16_t busy_cell, std::string_view point,
                                  std::string_view status) {
    RowLayout r = row_of(name, Tmpl::kCalibration, cell, kFlagsCalibration, point);
    r.p[1] = P(status);
    r.field_cell[1] = busy_cell;
    r.listed = false;
    return r;
}

// A valve end position: Up+Down starts and ends the adjustment, Up and Down move the
// valve meanwhile; the measured position is shown under the stored one.
consteval RowLayout valve_adjust_row(uint16_t name, uint16_t cell, std::string_view stored, std::string_view measured) {
    RowLayout r = row_of(name, Tmpl::kValveAdjust, cell, kFlagsDirect, stored);
    r.p[1] = P(measured);
    return r;
}

// Four numbers, one a line (the lock codes).
consteval RowLayout quad_row(uint16_t name, uint16_t cell, std::string_view a, std::string_view b, std::string_view c,
                           std::string_view d) {
    RowLayout r = row_of(name, Tmpl::kQuad, cell, kFlagsDirect, a);
    r.p[1] = P(b);
    r.p[2] = P(c);
    r.p[3] = P(d);
    return r;
}

// Up to three text parameters, one a line (the service contact).
consteval RowLayout lines_row(uint16_t name, uint16_t cell, std::string_view a, std::string_view b, std::string_view c) {
    RowLayout r = row_of(name, Tmpl::kLines, cell, kFlagsDirect, a);
    r.p[1] = P(b);
    r.p[2] = P(c);
    r.listed = false;
    return r;
}

// --- Modifiers -----------------------------------------------------------------------------------

consteval RowLayout with_flags(RowLayout r, uint8_t flags) {
    r.flags = flags;
    return r;
}
consteval RowLayout with_guard(RowLayout r, uint8_t guard) {
    r.guard = guard;
    return r;
}
// A further operation screen, for the engineering tool to add to the run-time lists:
// it returns to the page's first row after the direct rows' time limit.
consteval RowLayout further(RowLayout r) {
    r.flags = kFlagsDirect;
    return r;
}
consteval RowLayout unlisted(RowLayout r) {
    r.listed = false;
    return r;
}

}  // namespace menu_templates
