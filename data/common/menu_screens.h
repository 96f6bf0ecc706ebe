// The screens of the menu: rectangles, items, fields and row layouts, shared by the
// row templates (data/common/menu_templates.h). The display is 160 x 80: every row has
// the page's title on top (small font) with a rule under it; below it the row's own
// fields. Field rectangles are absolute, item rectangles relative to their field.
// Selectable items keep one pixel of screen around them, so that the frame of the
// edit target lands on the screen.
#pragma once

#include <cstdint>

#include "hmi/menu_tables.h"

namespace menu_screens {

// Fonts of the items (the font table's entries).
inline constexpr uint8_t kSmall = 0, kMedium = 1, kLarge = 2, kNoFont = 3;
inline constexpr uint8_t kSel = kItemSelectable;

// --- Rectangles ---------------------------------------------------------------------------

enum Rect : uint16_t {
    // Fields.
    kRectTitleField,      // the title bar
    kRectBody,            // everything below the title
    kRectUpperHalf,       // the upper and lower halves of the body (two settings a screen)
    kRectLowerHalf,
    kRectArrowUp,         // the list arrows at the right edge
    kRectArrowDown,
    kRectScreen,          // the whole screen (operation screens, trends)
    kRectOpStatus,        // operation screens: the status line, the large value, the lower lines
    kRectOpValue,
    kRectOpLine1,
    kRectOpLine2,
    kRectOpBar,
    // Items.
    kRectTitle,
    kRectRule,
    kRectName,            // the setting's name, first line of the body
    kRectUnit,            // the unit, last line of the body
    kRectValue,           // the large value in the middle
    kRectSlot0,           // four list slots under the name
    kRectSlot1,
    kRectSlot2,
    kRectSlot3,
    kRectPageSlot0,       // four page-list slots (no name line)
    kRectPageSlot1,
    kRectPageSlot2,
    kRectPageSlot3,
    kRectLine1,           // three message lines
    kRectLine2,
    kRectLine3,
    kRectLockText,
    kRectLockValue,
    kRectHalfName,        // inside a half: the name, the value and the unit
    kRectHalfValue,
    kRectHalfUnit,
    kRectArrow,
    kRectChar0,           // 16 character slots of a text entry
    kRectClock0 = kRectChar0 + 16,  // a time or date: five places, digits and separators
    kRectClock1,
    kRectClock2,
    kRectClock3,
    kRectClock4,
    kRectClockShort0,     // minutes and seconds: three places
    kRectClockShort1,
    kRectClockShort2,
    kRectMark0,           // eight choice marks in two columns of four
    kRectMarkLabel0 = kRectMark0 + 8,
    kRectSmallMark0 = kRectMarkLabel0 + 8,  // twelve small marks in three columns of four
    kRectSmallLabel0 = kRectSmallMark0 + 12,
    kRectEventMark0 = kRectSmallLabel0 + 12,  // five marks in a column at the right
    kRectEventLabel0 = kRectEventMark0 + 5,
    kRectListName0 = kRectEventLabel0 + 5,    // four rows of a parameter list: name and value
    kRectListValue0 = kRectListName0 + 4,
    kRectAlarmLabel0 = kRectListValue0 + 4,   // five rows of an alarm list: label and state
    kRectAlarmState0 = kRectAlarmLabel0 + 5,
    kRectTrend = kRectAlarmState0 + 5,
    kRectTrendValue,
    kRectOpLabel,
    kRectOpInputStatus,
    kRectOpBig,
    kRectOpUnit,
    kRectOpLineLabel,
    kRectOpLineValue,
    kRectOpBarItem,
    kRectPanel,           // a profile panel over the body
    kRectBusyField,       // a line at the foot of the screen that shows while something runs
    kRectBusy,
    kRectQuarter0,        // four lines of the body, each a name and a value
    kRectQuarterName = kRectQuarter0 + 4,
    kRectQuarterValue,
    kRectCount,
};

struct RectTable {
    MenuRect r[kRectCount];
};

inline constexpr RectTable rects = [] {
    RectTable t{};
    t.r[kRectTitleField] = {0, 0, 10, 160};
    t.r[kRectBody] = {0, 11, 69, 160};
    t.r[kRectUpperHalf] = {0, 11, 34, 160};
    t.r[kRectLowerHalf] = {0, 45, 35, 160};
    t.r[kRectArrowUp] = {152, 22, 7, 7};
    t.r[kRectArrowDown] = {152, 70, 7, 7};
    t.r[kRectScreen] = {0, 0, 80, 160};
    t.r[kRectOpStatus] = {0, 0, 9, 160};
    t.r[kRectOpValue] = {0, 10, 24, 160};
    t.r[kRectOpLine1] = {0, 36, 14, 160};
    t.r[kRectOpLine2] = {0, 51, 14, 160};
    t.r[kRectOpBar] = {0, 67, 13, 160};
    t.r[kRectTitle] = {0, 1, 7, 160};
    t.r[kRectRule] = {0, 9, 1, 160};
    t.r[kRectName] = {0, 1, 7, 160};
    t.r[kRectUnit] = {0, 60, 7, 160};
    t.r[kRectValue] = {10, 25, 18, 140};
    for (uint8_t i = 0; i < 4; ++i) {
        t.r[kRectSlot0 + i] = {6, static_cast<uint8_t>(12 + 14 * i), 12, 144};
        t.r[kRectPageSlot0 + i] = {6, static_cast<uint8_t>(3 + 16 * i), 12, 144};
        t.r[kRectListName0 + i] = {2, static_cast<uint8_t>(14 + 14 * i), 7, 88};
        t.r[kRectListValue0 + i] = {92, static_cast<uint8_t>(12 + 14 * i), 12, 58};
    }
    // a heading in the medium font (at most 17 characters), two lines in the small one
    t.r[kRectLine1] = {0, 10, 12, 160};
    t.r[kRectLine2] = {0, 30, 7, 160};
    t.r[kRectLine3] = {0, 44, 7, 160};
    t.r[kRectLockText] = {0, 12, 12, 160};
    t.r[kRectLockValue] = {50, 36, 18, 60};
    t.r[kRectHalfName] = {0, 1, 7, 160};
    t.r[kRectHalfValue] = {20, 11, 18, 100};
    t.r[kRectHalfUnit] = {124, 17, 7, 34};
    t.r[kRectArrow] = {0, 0, 7, 7};
    for (uint8_t i = 0; i < 16; ++i) t.r[kRectChar0 + i] = {static_cast<uint8_t>(8 + 9 * i), 26, 12, 9};
    // hh : mm : ss (large digits are 14 columns and a gap)
    t.r[kRectClock0] = {18, 25, 18, 30};
    t.r[kRectClock1] = {48, 25, 18, 15};
    t.r[kRectClock2] = {63, 25, 18, 30};
    t.r[kRectClock3] = {93, 25, 18, 15};
    t.r[kRectClock4] = {108, 25, 18, 45};
    t.r[kRectClockShort0] = {42, 25, 18, 30};
    t.r[kRectClockShort1] = {72, 25, 18, 15};
    t.r[kRectClockShort2] = {87, 25, 18, 30};
    // Seven alarms in two columns of four at the left; the events in a column at the right.
    for (uint8_t i = 0; i < 8; ++i) {
        const uint8_t col = i / 4, row = i % 4;
        t.r[kRectMark0 + i] = {static_cast<uint8_t>(2 + 50 * col), static_cast<uint8_t>(12 + 14 * row), 11, 11};
        t.r[kRectMarkLabel0 + i] = {static_cast<uint8_t>(15 + 50 * col), static_cast<uint8_t>(14 + 14 * row), 7, 36};
    }
    for (uint8_t i = 0; i < 12; ++i) {
        const uint8_t col = i / 4, row = i % 4;
        t.r[kRectSmallMark0 + i] = {static_cast<uint8_t>(3 + 53 * col), static_cast<uint8_t>(12 + 14 * row), 11, 11};
        t.r[kRectSmallLabel0 + i] = {static_cast<uint8_t>(16 + 53 * col), static_cast<uint8_t>(14 + 14 * row), 7, 36};
    }
    for (uint8_t i = 0; i < 5; ++i) {
        t.r[kRectEventMark0 + i] = {104, static_cast<uint8_t>(10 + 11 * i), 10, 11};
        t.r[kRectEventLabel0 + i] = {117, static_cast<uint8_t>(12 + 11 * i), 7, 42};
        t.r[kRectAlarmLabel0 + i] = {2, static_cast<uint8_t>(1 + 11 * i), 7, 96};
        t.r[kRectAlarmState0 + i] = {100, static_cast<uint8_t>(1 + 11 * i), 7, 58};
    }
    // the graph clears {x - 1, y - 1, h + 2, w - 3}: exactly the screen's rows
    t.r[kRectTrend] = {1, 1, 78, 158};
    t.r[kRectTrendValue] = {100, 1, 7, 58};
    t.r[kRectOpLabel] = {1, 1, 7, 80};
    t.r[kRectOpInputStatus] = {82, 1, 7, 76};
    t.r[kRectOpBig] = {6, 3, 18, 120};
    t.r[kRectOpUnit] = {128, 13, 7, 30};
    t.r[kRectOpLineLabel] = {2, 4, 7, 60};
    t.r[kRectOpLineValue] = {64, 1, 12, 94};
    t.r[kRectOpBarItem] = {2, 2, 9, 156};
    t.r[kRectPanel] = {2, 2, 64, 156};
    t.r[kRectBusyField] = {0, 70, 10, 160};
    t.r[kRectBusy] = {0, 1, 7, 160};
    for (uint8_t i = 0; i < 4; ++i) t.r[kRectQuarter0 + i] = {0, static_cast<uint8_t>(11 + 17 * i), 17, 160};
    t.r[kRectQuarterName] = {2, 5, 7, 96};
    t.r[kRectQuarterValue] = {100, 2, 12, 57};
    return t;
}();

// --- Items --------------------------------------------------------------------------------

enum Item : uint8_t {
    kItemTitle,
    kItemRule,
    kItemName,
    kItemUnit,
    kItemValue,          // selectable, large
    kItemValueShown,     // the same place, only shown
    kItemSlot0,          // selectable list slots (medium)
    kItemPageSlot0 = kItemSlot0 + 4,
    kItemLine1 = kItemPageSlot0 + 4,
    kItemLine2,
    kItemLine3,
    kItemLockText,
    kItemLockValue,
    kItemHalfName,
    kItemHalfValue,
    kItemHalfValueShown,
    kItemHalfUnit,
    kItemArrow,
    kItemChar0,                         // 16 selectable characters
    kItemClock0 = kItemChar0 + 16,      // five places: 0, 2, 4 selectable digits, 1, 3 separators
    kItemClockShort0 = kItemClock0 + 5, // three places: 0, 2 selectable
    kItemMark0 = kItemClockShort0 + 3,  // eight selectable marks
    kItemMarkLabel0 = kItemMark0 + 8,
    kItemSmallMark0 = kItemMarkLabel0 + 8,  // twelve
    kItemSmallLabel0 = kItemSmallMark0 + 12,
    kItemEventMark0 = kItemSmallLabel0 + 12,  // five
    kItemEventLabel0 = kItemEventMark0 + 5,
    kItemListName0 = kItemEventLabel0 + 5,    // four
    kItemListValue0 = kItemListName0 + 4,     // four, selectable
    kItemAlarmLabel0 = kItemListValue0 + 4,   // five; the first selectable (it scrolls the view)
    kItemAlarmState0 = kItemAlarmLabel0 + 5,
    kItemTrend = kItemAlarmState0 + 5,
    kItemTrendCursor,                         // selectable: the trend's cursor (draws nothing itself)
    kItemTrendValue,                          // the value shown, drawn over the cursor's mark
    kItemOpLabel,
    kItemOpInputStatus,
    kItemOpBig,
    kItemOpUnit,
    kItemOpLineLabel,
    kItemOpLineValue,                         // selectable
    kItemOpLineValueShown,
    kItemOpBar,
    kItemPanel,
    kItemHeader,                              // no place of its own: it carries a list's references
    kItemBusy,
    kItemQuarterName,
    kItemQuarterNothing,                      // keeps the value at item 2 of its field
    kItemQuarterValue,                        // selectable
    kItemTextShown,                           // a text in the value's place, only shown (medium)
    kItemCount,
};

struct ItemTable {
    MenuItem i[kItemCount];
};

inline constexpr ItemTable items = [] {
    ItemTable t{};
    t.i[kItemTitle] = {kRectTitle, kSmall};
    t.i[kItemRule] = {kRectRule, kNoFont};
    t.i[kItemName] = {kRectName, kSmall};
    t.i[kItemUnit] = {kRectUnit, kSmall};
    t.i[kItemValue] = {kRectValue, kLarge | kSel};
    t.i[kItemValueShown] = {kRectValue, kLarge};
    for (uint8_t k = 0; k < 4; ++k) {
        t.i[kItemSlot0 + k] = {static_cast<uint16_t>(kRectSlot0 + k), kMedium | kSel};
        t.i[kItemPageSlot0 + k] = {static_cast<uint16_t>(kRectPageSlot0 + k), kMedium | kSel};
        t.i[kItemListName0 + k] = {static_cast<uint16_t>(kRectListName0 + k), kSmall};
        t.i[kItemListValue0 + k] = {static_cast<uint16_t>(kRectListValue0 + k), kMedium | kSel};
    }
    t.i[kItemLine1] = {kRectLine1, kMedium};
    t.i[kItemLine2] = {kRectLine2, kSmall};
    t.i[kItemLine3] = {kRectLine3, kSmall};
    t.i[kItemLockText] = {kRectLockText, kMedium};
    t.i[kItemLockValue] = {kRectLockValue, kLarge | kSel};
    t.i[kItemHalfName] = {kRectHalfName, kSmall};
    t.i[kItemHalfValue] = {kRectHalfValue, kLarge | kSel};
    t.i[kItemHalfValueShown] = {kRectHalfValue, kLarge};
    t.i[kItemHalfUnit] = {kRectHalfUnit, kSmall};
    t.i[kItemArrow] = {kRectArrow, kSmall};
    for (uint8_t k = 0; k < 16; ++k) t.i[kItemChar0 + k] = {static_cast<uint16_t>(kRectChar0 + k), kMedium | kSel};
    for (uint8_t k = 0; k < 5; ++k) {
        const bool digit = k % 2 == 0;
        t.i[kItemClock0 + k] = {static_cast<uint16_t>(kRectClock0 + k), static_cast<uint8_t>(kLarge | (digit ? kSel : 0))};
    }
    for (uint8_t k = 0; k < 3; ++k) {
        const bool digit = k % 2 == 0;
        t.i[kItemClockShort0 + k] = {static_cast<uint16_t>(kRectClockShort0 + k),
                                     static_cast<uint8_t>(kLarge | (digit ? kSel : 0))};
    }
    for (uint8_t k = 0; k < 8; ++k) {
        t.i[kItemMark0 + k] = {static_cast<uint16_t>(kRectMark0 + k), kNoFont | kSel};
        t.i[kItemMarkLabel0 + k] = {static_cast<uint16_t>(kRectMarkLabel0 + k), kSmall};
    }
    for (uint8_t k = 0; k < 12; ++k) {
        t.i[kItemSmallMark0 + k] = {static_cast<uint16_t>(kRectSmallMark0 + k), kNoFont | kSel};
        t.i[kItemSmallLabel0 + k] = {static_cast<uint16_t>(kRectSmallLabel0 + k), kSmall};
    }
    for (uint8_t k = 0; k < 5; ++k) {
        t.i[kItemEventMark0 + k] = {static_cast<uint16_t>(kRectEventMark0 + k), kNoFont | kSel};
        t.i[kItemEventLabel0 + k] = {static_cast<uint16_t>(kRectEventLabel0 + k), kSmall};
        t.i[kItemAlarmLabel0 + k] = {static_cast<uint16_t>(kRectAlarmLabel0 + k),
                                     static_cast<uint8_t>(kSmall | (k == 0 ? kSel : 0))};
        t.i[kItemAlarmState0 + k] = {static_cast<uint16_t>(kRectAlarmState0 + k), kSmall};
    }
    t.i[kItemTrend] = {kRectTrend, kSmall};
    t.i[kItemTrendCursor] = {kRectTrendValue, kSmall | kSel};
    t.i[kItemTrendValue] = {kRectTrendValue, kSmall};
    t.i[kItemOpLabel] = {kRectOpLabel, kSmall};
    t.i[kItemOpInputStatus] = {kRectOpInputStatus, kSmall};
    t.i[kItemOpBig] = {kRectOpBig, kLarge};
    t.i[kItemOpUnit] = {kRectOpUnit, kSmall};
    t.i[kItemOpLineLabel] = {kRectOpLineLabel, kSmall};
    t.i[kItemOpLineValue] = {kRectOpLineValue, kMedium | kSel};
    t.i[kItemOpLineValueShown] = {kRectOpLineValue, kMedium};
    t.i[kItemOpBar] = {kRectOpBarItem, kNoFont};
    t.i[kItemPanel] = {kRectPanel, kSmall};
    t.i[kItemHeader] = {kRectArrow, kNoFont};
    t.i[kItemBusy] = {kRectBusy, kSmall};
    t.i[kItemQuarterName] = {kRectQuarterName, kSmall};
    t.i[kItemQuarterNothing] = {kRectArrow, kNoFont};
    t.i[kItemQuarterValue] = {kRectQuarterValue, kMedium | kSel};
    t.i[kItemTextShown] = {kRectValue, kMedium};
    return t;
}();

}  // namespace menu_screens
