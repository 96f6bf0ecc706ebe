#include "data/common/menu_device.h"

#include <cstdio>

#include "data/common/data_set.h"
#include "data/common/fonts.h"
#include "data/common/menu_pages.h"
#include "data/common/menu_rows.h"
#include "data/common/menu_templates.h"
#include "data/common/text_ids.h"
#include "hmi/edit_handlers.h"
#include "hmi/page_functions.h"
#include "hmi/predicates.h"
#include "hmi/renderers.h"
#include "params/param_types.h"

namespace {

using namespace menu_templates;
using menu_pages::PageRows;
using menu_pages::PageSpec;

constexpr uint32_t kRowCount = kMenuRowCount;
constexpr uint32_t kPageCount = std::size(menu_pages::pages);
constexpr uint32_t kEditHandlerCount = 38, kRendererCount = 67, kListProviderCount = 21, kPageFnCount = 25;

// --- Layouts: the fields of each template's rows -------------------------------------------------

struct LayoutDef {
    uint8_t n = 0;
    uint8_t field[8]{};
};

consteval LayoutDef layout_of(std::initializer_list<uint8_t> fields) {
    LayoutDef l{};
    for (uint8_t f : fields) l.field[l.n++] = f;
    return l;
}

constexpr uint32_t kTemplateCount = static_cast<uint32_t>(Tmpl::kCount);

constexpr auto kLayoutDefs = [] {
    std::array<LayoutDef, kTemplateCount> out{};
    auto set = [&](Tmpl t, LayoutDef l) { out[static_cast<uint32_t>(t)] = l; };
    set(Tmpl::kPageList, layout_of({kFieldTitle, kFieldPageList}));
    set(Tmpl::kLockCode, layout_of({kFieldTitle, kFieldLock}));
    set(Tmpl::kEnum, layout_of({kFieldTitle, kFieldList, kFieldArrowUp, kFieldArrowDown}));
    set(Tmpl::kValue, layout_of({kFieldTitle, kFieldSetting}));
    set(Tmpl::kInfo, layout_of({kFieldTitle, kFieldInfo}));
    set(Tmpl::kPair, layout_of({kFieldTitle, kFieldUpperHalf, kFieldLowerHalf}));
    set(Tmpl::kPairInfo, layout_of({kFieldTitle, kFieldUpperHalfInfo, kFieldLowerHalfInfo}));
    set(Tmpl::kText, layout_of({kFieldTitle, kFieldText16}));
    set(Tmpl::kShortText, layout_of({kFieldTitle, kFieldText6}));
    set(Tmpl::kTime, layout_of({kFieldTitle, kFieldTime}));
    set(Tmpl::kTimeHours99, layout_of({kFieldTitle, kFieldTime}));
    set(Tmpl::kTimeShort, layout_of({kFieldTitle, kFieldTimeShort}));
    set(Tmpl::kDate, layout_of({kFieldTitle, kFieldTime}));
    set(Tmpl::kMaskAlarms,
        layout_of({kFieldTitle, kFieldMaskAlarms, kFieldMaskAlarmLabels, kFieldMaskEvents, kFieldMaskEventLabels}));
    set(Tmpl::kMaskInputs, layout_of({kFieldTitle, kFieldMaskInputs, kFieldMaskInputLabels}));
    set(Tmpl::kParamList, layout_of({kFieldTitle, kFieldParamList, kFieldArrowUp, kFieldArrowDown}));
    set(Tmpl::kProfiles, layout_of({kFieldTitle, kFieldList, kFieldArrowUp, kFieldArrowDown}));
    set(Tmpl::kSegments, layout_of({kFieldTitle, kFieldList, kFieldArrowUp, kFieldArrowDown}));
    set(Tmpl::kStickFiles, layout_of({kFieldTitle, kFieldList, kFieldArrowUp, kFieldArrowDown}));
    set(Tmpl::kAlarmList, layout_of({kFieldTitle, kFieldAlarmList}));
    set(Tmpl::kLatchList, layout_of({kFieldTitle, kFieldAlarmList}));
    set(Tmpl::kTrend, layout_of({kFieldTrend}));
    set(Tmpl::kOpMain, layout_of({kFieldOpStatus, kFieldOpValue, kFieldOpLine1, kFieldOpLine2, kFieldOpBar}));
    set(Tmpl::kOpEdit, layout_of({kFieldOpStatus, kFieldOpValue, kFieldOpLine1Edit}));
    set(Tmpl::kOpJog, layout_of({kFieldOpStatus, kFieldOpValue, kFieldOpLine1Edit}));
    set(Tmpl::kMessage, layout_of({kFieldTitle, kFieldMessage}));
    set(Tmpl::kMessageValue, layout_of({kFieldTitle, kFieldMessage}));
    set(Tmpl::kPanel, layout_of({kFieldTitle, kFieldPanel}));
    set(Tmpl::kCalibration, layout_of({kFieldTitle, kFieldInfo, kFieldBusy}));
    set(Tmpl::kValveAdjust, layout_of({kFieldTitle, kFieldSetting, kFieldBusy}));
    set(Tmpl::kQuad, layout_of({kFieldTitle, kFieldQuarter0, kFieldQuarter1, kFieldQuarter2, kFieldQuarter3}));
    set(Tmpl::kLines, layout_of({kFieldTitle, kFieldMessage}));
    set(Tmpl::kInfoText, layout_of({kFieldTitle, kFieldInfoText}));
    return out;
}();

// --- Expanding a row line ----------------------------------------------------------------------

constexpr uint32_t kMaxRowFields = 8, kMaxRowRefs = 64, kMaxRowItems = 32;

struct RowParts {
    MenuFieldEntry fields[kMaxRowFields]{};
    uint8_t field_count = 0;
    MenuParamRef refs[kMaxRowRefs]{};
    uint8_t ref_count = 0;
    MenuHandlerPair handlers[kMaxRowItems]{};
    uint8_t item_count = 0;
    bool overflow = false;
};

struct Builder {
    RowParts p{};
    constexpr void field(uint8_t provider, uint16_t cell) {
        if (p.field_count < kMaxRowFields) p.fields[p.field_count++] = {provider, cell};
        else p.overflow = true;
    }
    constexpr void ref(uint8_t kind, uint16_t number) {
        if (p.ref_count < kMaxRowRefs) p.refs[p.ref_count++] = {kind, number};
        else p.overflow = true;
    }
    // The item's references: the last one carries kRefLast.
    constexpr void item(std::initializer_list<MenuParamRef> refs, uint8_t edit, uint8_t renderer) {
        if (refs.size() == 0) {
            ref(kRefNothing | kRefLast, kMenuNone);
        } else {
            uint32_t k = 0;
            for (const MenuParamRef& r : refs) {
                const bool last = ++k == refs.size();
                ref(static_cast<uint8_t>(r.kind | (last ? kRefLast : 0)), r.number);
            }
        }
        if (p.item_count < kMaxRowItems) p.handlers[p.item_count++] = {edit, renderer};
        else p.overflow = true;
    }
};

constexpr MenuParamRef text_ref(uint16_t id) {
    return id == kMenuNone ? MenuParamRef{kRefNothing, kMenuNone} : MenuParamRef{kRefText, id};
}
constexpr MenuParamRef param_ref(uint16_t index) {
    return index == kMenuNone ? MenuParamRef{kRefNothing, kMenuNone} : MenuParamRef{kRefParam, index};
}
constexpr MenuParamRef name_ref(uint16_t index) { return {kRefParamName, index}; }

// The renderer that shows a parameter's value by its kind: a text, an enumeration's
// text or a number.
constexpr uint8_t renderer_by_kind(uint16_t index) {
    if (index >= data_set::kRowCount) return rend::kNone;
    const uint16_t kind = data_set::rows[index].entry.desc->flags & PF_KIND_MASK;
    if (kind == PK_TEXT) return rend::kStringCentred;
    if (kind == PK_ENUM || kind == PK_ENUM_B) return rend::kEnumCentred;
    return rend::kValueCentred;
}

constexpr void title_field(Builder& b) {
    b.field(list::kNone, 0);
    b.item({{kRefSpecial, kMenuNone}}, edit::kNone, rend::kTextCentred);
    b.item({}, edit::kNone, rend::kFill);
}

constexpr void arrows(Builder& b, const RowLayout& s) {
    b.field(list::kNone, s.field_cell[1]);
    b.item({text_ref(TXT_ScrollUp)}, edit::kNone, rend::kTextLeft);
    b.field(list::kNone, s.field_cell[2]);
    b.item({text_ref(TXT_ScrollDown)}, edit::kNone, rend::kTextLeft);
}

// The name, unit and value items of a setting (the value is item 2 of its field).
constexpr void setting_items(Builder& b, uint16_t param, uint16_t unit, uint8_t edit, uint8_t renderer) {
    b.item({name_ref(param)}, edit::kNone, rend::kTextCentred);
    b.item({param_ref(unit)}, edit::kNone, unit == kMenuNone ? rend::kNone : rend::kEnumCentred);
    b.item({param_ref(param)}, edit, renderer);
}

constexpr void clock_items(Builder& b, uint16_t p, uint8_t e0, uint8_t r0, uint8_t e1, uint8_t r1, uint8_t e2,
                           uint8_t r2, uint16_t separator) {
    b.item({name_ref(p)}, edit::kNone, rend::kTextCentred);
    b.item({}, edit::kNone, rend::kNone);
    b.item({param_ref(p)}, e0, r0);
    b.item({text_ref(separator)}, edit::kNone, rend::kTextLeft);
    b.item({param_ref(p)}, e1, r1);
    if (e2 == edit::kNone) return;
    b.item({text_ref(separator)}, edit::kNone, rend::kTextLeft);
    b.item({param_ref(p)}, e2, r2);
}

constexpr uint16_t kDiLabels[11] = {TXT_DiA,  TXT_DiB,  TXT_DiC1, TXT_DiC2, TXT_DiC3, TXT_DiC4,
                                    TXT_DiC5, TXT_DiC6, TXT_DiC7, TXT_DiC8, TXT_DiSoft};

constexpr RowParts expand(const RowLayout& s) {
    Builder b{};
    const bool buffered = (s.flags & 0x80) != 0;
    switch (s.tmpl) {
        case Tmpl::kPageList:
            title_field(b);
            b.field(list::kChildPages, 0);
            for (int k = 0; k < 4; ++k) b.item({}, edit::kListScroll, rend::kPageListEntry);
            break;
        case Tmpl::kLockCode:
            title_field(b);
            b.field(list::kLockCode, 0);
            b.item({name_ref(s.p[0])}, edit::kNone, rend::kTextCentred);
            b.item({text_ref(TXT_EnterLockCode)}, edit::kNone, rend::kTextCentred);
            b.item({{kRefEditValue, 3}}, edit::kLockCode, rend::kValueCentred);
            break;
        case Tmpl::kEnum:
            title_field(b);
            b.field(list::kEnumValues, s.field_cell[0]);
            b.item({name_ref(s.p[0])}, edit::kNone, rend::kTextCentred);
            for (int k = 0; k < 4; ++k) b.item({param_ref(s.p[0])}, edit::kListChoice, rend::kValueListEntry);
            arrows(b, s);
            break;
        case Tmpl::kValue:
            title_field(b);
            b.field(buffered ? list::kEditValue : list::kNone, s.field_cell[0]);
            setting_items(b, s.p[0], s.p[1], edit::kValue, rend::kValueCentred);
            break;
        case Tmpl::kInfo:
        case Tmpl::kInfoText:
            title_field(b);
            b.field(list::kNone, s.field_cell[0]);
            b.item({name_ref(s.p[0])}, edit::kNone, rend::kTextCentred);
            b.item({}, edit::kNone, rend::kNone);
            if (s.renderer == rend::kFourInts) {
                b.item({param_ref(s.p[0]), param_ref(s.p[1]), param_ref(s.p[2]), param_ref(s.p[3])}, edit::kNone,
                       rend::kFourInts);
            } else {
                b.item({param_ref(s.p[0])}, edit::kNone, s.renderer);
            }
            break;
        case Tmpl::kPair:
            title_field(b);
            b.field(list::kNone, s.field_cell[0]);
            setting_items(b, s.p[0], s.p[2], edit::kValue, rend::kValueCentred);
            b.field(list::kNone, s.field_cell[1]);
            setting_items(b, s.p[1], s.p[2], edit::kValue, rend::kValueCentred);
            break;
        case Tmpl::kPairInfo:
            title_field(b);
            b.field(list::kNone, s.field_cell[0]);
            setting_items(b, s.p[0], kMenuNone, edit::kNone, renderer_by_kind(s.p[0]));
            b.field(list::kNone, s.field_cell[1]);
            setting_items(b, s.p[1], kMenuNone, edit::kNone, renderer_by_kind(s.p[1]));
            break;
        case Tmpl::kText:
        case Tmpl::kShortText: {
            title_field(b);
            b.field(list::kEditText, s.field_cell[0]);
            b.item({name_ref(s.p[0])}, edit::kNone, rend::kTextCentred);
            b.item({}, edit::kNone, rend::kNone);
            const int chars = s.tmpl == Tmpl::kText ? 16 : 6;
            for (int k = 0; k < chars; ++k) b.item({param_ref(s.p[0])}, edit::kTextChar, rend::kTextChar);
            break;
        }
        case Tmpl::kTime:
        case Tmpl::kTimeHours99:
            title_field(b);
            b.field(list::kNone, s.field_cell[0]);
            clock_items(b, s.p[0], s.tmpl == Tmpl::kTime ? edit::kDhmsHours : edit::kHours99, rend::kHours,
                        edit::kDhmsMinutes, rend::kDhmsMinutes, edit::kDhmsSeconds, rend::kDhmsSeconds,
                        TXT_TimeSeparator);
            break;
        case Tmpl::kTimeShort:
            title_field(b);
            b.field(list::kNone, s.field_cell[0]);
            clock_items(b, s.p[0], edit::kMsMinutes, rend::kMsMinutes, edit::kMsSeconds, rend::kMsSeconds, edit::kNone,
                        rend::kNone, TXT_TimeSeparator);
            break;
        case Tmpl::kDate:
            title_field(b);
            b.field(list::kNone, s.field_cell[0]);
            clock_items(b, s.p[0], edit::kDateFirst, rend::kDateFirst, edit::kDateSecond, rend::kDateSecond,
                        edit::kDateYear, rend::kDateYear, TXT_DateSeparator);
            break;
        case Tmpl::kMaskAlarms: {
            // Record A: name, edited selection, usable-input mask, then the alarms'
            // labels after the first (one choice each, with the first).
            title_field(b);
            b.field(list::kMaskA, s.field_cell[0]);
            b.item({name_ref(s.p[0]), param_ref(s.p[0]), param_ref(s.p[1]), param_ref(s.list[1]), param_ref(s.list[2]),
                    param_ref(s.list[3]), param_ref(s.list[4]), param_ref(s.list[5]), param_ref(s.list[6])},
                   edit::kNone, rend::kTextCentred);
            for (int k = 0; k < 7; ++k) b.item({}, edit::kMaskA, rend::kMarkA);
            b.field(list::kNone, s.field_cell[1]);
            for (int k = 0; k < 7; ++k) b.item({param_ref(s.list[k])}, edit::kNone, rend::kStringAlt);
            // Record B: the programmer's events.
            b.field(list::kMaskB, s.field_cell[2]);
            b.item({{kRefNothing, kMenuNone}, param_ref(s.p[2]), param_ref(s.p[3]), param_ref(s.list[8]),
                    param_ref(s.list[9]), param_ref(s.list[10]), param_ref(s.list[11])},
                   edit::kNone, rend::kNone);
            for (int k = 0; k < 5; ++k) b.item({}, edit::kMaskB, rend::kMarkB);
            b.field(list::kNone, s.field_cell[3]);
            for (int k = 0; k < 5; ++k) b.item({name_ref(s.list[7 + k])}, edit::kNone, rend::kTextLeft);
            break;
        }
        case Tmpl::kMaskInputs:
            // Eleven choices: the ten digital inputs and the soft input; the
            // references after the mask count them.
            title_field(b);
            b.field(list::kMaskC, s.field_cell[0]);
            b.item({name_ref(s.p[0]), param_ref(s.p[0]), param_ref(s.p[1]), param_ref(s.p[0]), param_ref(s.p[0]),
                    param_ref(s.p[0]), param_ref(s.p[0]), param_ref(s.p[0]), param_ref(s.p[0]), param_ref(s.p[0]),
                    param_ref(s.p[0]), param_ref(s.p[0]), param_ref(s.p[0])},
                   edit::kNone, rend::kTextCentred);
            for (int k = 0; k < 11; ++k) b.item({}, edit::kMaskA2, rend::kMarkA2);
            b.field(list::kNone, s.field_cell[1]);
            for (uint16_t label : kDiLabels) b.item({text_ref(label)}, edit::kNone, rend::kTextLeft);
            break;
        case Tmpl::kParamList: {
            title_field(b);
            b.field(list::kParamNames, s.field_cell[0]);
            MenuParamRef refs[kListMax + 3]{};
            uint32_t n = 0;
            refs[n++] = text_ref(s.text[0]);
            refs[n++] = {kRefNothing, kMenuNone};
            for (uint32_t k = 0; k < s.list_count; ++k) refs[n++] = param_ref(s.list[k]);
            refs[n++] = {kRefNothing, kMenuNone};
            // An initializer list cannot be built from a run-time count: add the
            // header's references one by one.
            for (uint32_t k = 0; k < n; ++k) b.ref(static_cast<uint8_t>(refs[k].kind | (k + 1 == n ? kRefLast : 0)), refs[k].number);
            if (b.p.item_count < kMaxRowItems) b.p.handlers[b.p.item_count++] = {edit::kNone, rend::kTextCentred};
            for (int k = 0; k < 4; ++k) b.item({}, edit::kNone, rend::kListName);
            for (int k = 0; k < 4; ++k) b.item({}, edit::kListedEnum, rend::kListEnum);
            arrows(b, s);
            break;
        }
        case Tmpl::kProfiles:
            title_field(b);
            b.field(list::kProfiles, s.field_cell[0]);
            b.item({name_ref(s.p[0])}, edit::kNone, rend::kTextCentred);
            for (int k = 0; k < 4; ++k) b.item({param_ref(s.p[0])}, edit::kProfileScroll, rend::kProfileRow);
            arrows(b, s);
            break;
        case Tmpl::kSegments:
            title_field(b);
            b.field(list::kSegments, s.field_cell[0]);
            b.item({name_ref(s.p[0])}, edit::kNone, rend::kTextCentred);
            for (int k = 0; k < 4; ++k) b.item({param_ref(s.p[0]), param_ref(s.p[1])}, edit::kSegmentScroll, rend::kSegmentRow);
            arrows(b, s);
            break;
        case Tmpl::kStickFiles:
            title_field(b);
            b.field(list::kStickFiles, s.field_cell[0]);
            b.item({name_ref(s.p[0])}, edit::kNone, rend::kTextCentred);
            for (int k = 0; k < 4; ++k) b.item({}, edit::kStickScroll, rend::kStickNames);
            arrows(b, s);
            break;
        case Tmpl::kAlarmList:
        case Tmpl::kLatchList: {
            const bool alarms = s.tmpl == Tmpl::kAlarmList;
            title_field(b);
            b.field(alarms ? list::kActiveAlarms : list::kAvailableParams, s.field_cell[0]);
            for (uint32_t k = 0; k < s.list_count; ++k) b.ref(kRefParam, s.list[k]);
            b.ref(kRefNothing | kRefLast, kMenuNone);
            if (b.p.item_count < kMaxRowItems) b.p.handlers[b.p.item_count++] = {edit::kNone, rend::kNone};
            for (int k = 0; k < 5; ++k) {
                const uint8_t e = k != 0 ? edit::kNone : alarms ? edit::kViewScroll : edit::kListedEnumSlow;
                b.item({}, e, alarms ? rend::kAlarmLabel : rend::kLatch);
            }
            for (int k = 0; k < 5; ++k) b.item({}, edit::kNone, alarms ? rend::kAlarmState : rend::kNone);
            break;
        }
        case Tmpl::kTrend:
            b.field(list::kNone, 0);
            b.item({param_ref(s.p[0]), param_ref(s.p[1]), param_ref(s.p[2]), text_ref(s.text[0])}, edit::kNone, rend::kTrend);
            // The keys move the display index: the cursor item names no parameter of its
            // own first (the value shown is not writable, which would leave the item
            // unselectable), the trend by its third reference; the value follows, drawn
            // over the cursor's mark.
            b.item({{kRefNothing, kMenuNone}, {kRefNothing, kMenuNone}, param_ref(s.p[1])}, edit::kTrendCursor,
                   rend::kNothing);
            b.item({param_ref(s.p[3])}, edit::kNone, rend::kValueRight);
            break;
        case Tmpl::kOpMain:
        case Tmpl::kOpEdit:
        case Tmpl::kOpJog: {
            b.field(list::kNone, 0);
            b.item({text_ref(s.text[0])}, edit::kNone, rend::kTextLeft);
            b.item({}, edit::kNone, rend::kInputStatus);
            b.field(list::kNone, 0);
            b.item({param_ref(s.p[0])}, edit::kNone, rend::kValueCentred);
            const uint16_t unit = s.list_count > 0 ? s.list[0] : kMenuNone;
            b.item({param_ref(unit)}, edit::kNone, unit == kMenuNone ? rend::kNone : rend::kEnumLeft);
            if (s.tmpl == Tmpl::kOpMain) {
                b.field(list::kNone, 0);
                b.item({text_ref(s.text[1])}, edit::kNone, rend::kTextLeft);
                b.item({param_ref(s.p[1])}, edit::kNone, renderer_by_kind(s.p[1]) == rend::kValueCentred ? rend::kValueRight : renderer_by_kind(s.p[1]));
                b.field(list::kNone, 0);
                b.item({text_ref(s.text[2])}, edit::kNone, rend::kTextLeft);
                b.item({param_ref(s.p[2])}, edit::kNone, renderer_by_kind(s.p[2]) == rend::kValueCentred ? rend::kValueRight : renderer_by_kind(s.p[2]));
                b.field(list::kNone, 0);
                b.item({param_ref(s.p[3])}, edit::kNone, s.p[3] == kMenuNone ? rend::kNone : rend::kBar);
            } else if (s.tmpl == Tmpl::kOpEdit) {
                b.field(list::kNone, 0);
                b.item({name_ref(s.p[1])}, edit::kNone, rend::kTextLeft);
                b.item({param_ref(s.p[1])}, edit::kValue, rend::kValueRight);
            } else {
                b.field(list::kNone, 0);
                b.item({name_ref(s.p[0])}, edit::kNone, rend::kTextLeft);
                b.item({text_ref(TXT_JogHint)}, s.renderer, rend::kTextLeft);
            }
            break;
        }
        case Tmpl::kMessage:
            title_field(b);
            b.field(list::kNone, s.field_cell[0]);
            for (int k = 0; k < 3; ++k) b.item({text_ref(s.text[k])}, edit::kNone, rend::kTextCentred);
            break;
        case Tmpl::kMessageValue:
            title_field(b);
            b.field(list::kNone, s.field_cell[0]);
            b.item({text_ref(s.text[0])}, edit::kNone, rend::kTextCentred);
            b.item({text_ref(s.text[1])}, edit::kNone, rend::kTextCentred);
            b.item({param_ref(s.p[0])}, edit::kNone, s.renderer);
            break;
        case Tmpl::kLines:
            title_field(b);
            b.field(list::kNone, s.field_cell[0]);
            for (int k = 0; k < 3; ++k) b.item({param_ref(s.p[k])}, edit::kNone, rend::kStringCentred);
            break;
        case Tmpl::kPanel: {
            title_field(b);
            b.field(list::kNone, s.field_cell[0]);
            for (uint32_t k = 0; k < s.list_count; ++k) {
                b.ref(static_cast<uint8_t>(kRefParam | (k + 1 == s.list_count ? kRefLast : 0)), s.list[k]);
            }
            if (s.list_count == 0) b.ref(kRefNothing | kRefLast, kMenuNone);
            if (b.p.item_count < kMaxRowItems) b.p.handlers[b.p.item_count++] = {edit::kNone, s.renderer};
            break;
        }
        case Tmpl::kCalibration:
            title_field(b);
            b.field(list::kNone, s.field_cell[0]);
            b.item({name_ref(s.p[0])}, edit::kNone, rend::kTextCentred);
            b.item({text_ref(TXT_StartWithUpDown)}, edit::kNone, rend::kTextCentred);
            b.item({param_ref(s.p[1])}, edit::kNone, rend::kEnumCentred);
            b.field(list::kNone, s.field_cell[1]);
            b.item({text_ref(TXT_Calibrating)}, edit::kNone, rend::kTextCentred);
            break;
        case Tmpl::kValveAdjust:
            title_field(b);
            b.field(list::kNone, s.field_cell[0]);
            b.item({name_ref(s.p[0])}, edit::kNone, rend::kTextCentred);
            b.item({param_ref(s.p[1])}, edit::kNone, rend::kValueCentred);
            b.item({param_ref(s.p[0])}, edit::kValveAdjust, rend::kValueCentred);
            b.field(list::kNone, 432);  // while no adjustment runs: how to start one
            b.item({text_ref(TXT_StartWithUpDown)}, edit::kNone, rend::kTextCentred);
            break;
        case Tmpl::kQuad:
            title_field(b);
            for (int k = 0; k < 4; ++k) {
                b.field(list::kNone, s.field_cell[k]);
                b.item({name_ref(s.p[k])}, edit::kNone, rend::kTextLeft);
                b.item({}, edit::kNone, rend::kNone);
                b.item({param_ref(s.p[k])}, edit::kValue, rend::kValueRight);
            }
            break;
        case Tmpl::kCount: break;
    }
    return b.p;
}

// --- The rows in number order ---------------------------------------------------------------------

struct RowIndex {
    std::array<uint16_t, kRowCount> layout{};  // index into menu_row_layouts
    bool complete = true;                    // every row has exactly one line
};
constexpr RowIndex kRowIndex = [] {
    RowIndex out{};
    for (uint16_t& s : out.layout) s = kMenuNone;
    for (uint32_t i = 0; i < std::size(menu_row_layouts); ++i) {
        const uint16_t r = menu_row_layouts[i].row;
        if (r >= kRowCount || out.layout[r] != kMenuNone) {
            out.complete = false;
            continue;
        }
        out.layout[r] = static_cast<uint16_t>(i);
    }
    for (uint16_t s : out.layout) out.complete = out.complete && s != kMenuNone;
    return out;
}();
static_assert(kRowIndex.complete, "every menu row has exactly one line in data/common/menu_rows.h");

constexpr const RowLayout& layout_of(uint32_t row) { return menu_row_layouts[kRowIndex.layout[row]]; }

constexpr auto kParts = [] {
    std::array<RowParts, kRowCount> out{};
    for (uint32_t r = 0; r < kRowCount; ++r) out[r] = expand(layout_of(r));
    return out;
}();

constexpr uint32_t pool_size(uint8_t RowParts::*count) {
    uint32_t n = 0;
    for (const RowParts& p : kParts) n += p.*count;
    return n;
}
constexpr uint32_t kFieldPool = pool_size(&RowParts::field_count);
constexpr uint32_t kRefPool = pool_size(&RowParts::ref_count);
constexpr uint32_t kHandlerPool = pool_size(&RowParts::item_count);

struct Pools {
    std::array<MenuFieldEntry, kFieldPool> fields{};
    std::array<MenuParamRef, kRefPool> refs{};
    std::array<MenuHandlerPair, kHandlerPool> handlers{};
    std::array<uint32_t, kRowCount> field_at{}, ref_at{}, handler_at{};
};
constexpr Pools kPools = [] {
    Pools out{};
    uint32_t f = 0, r = 0, h = 0;
    for (uint32_t row = 0; row < kRowCount; ++row) {
        const RowParts& p = kParts[row];
        out.field_at[row] = f;
        out.ref_at[row] = r;
        out.handler_at[row] = h;
        for (uint32_t k = 0; k < p.field_count; ++k) out.fields[f++] = p.fields[k];
        for (uint32_t k = 0; k < p.ref_count; ++k) out.refs[r++] = p.refs[k];
        for (uint32_t k = 0; k < p.item_count; ++k) out.handlers[h++] = p.handlers[k];
    }
    return out;
}();

constexpr auto kLines = [] {
    std::array<MenuRow, kRowCount> out{};
    for (uint32_t row = 0; row < kRowCount; ++row) {
        const RowLayout& s = layout_of(row);
        const RowParts& p = kParts[row];
        out[row] = {s.guard,
                    s.cell,
                    s.flags,
                    static_cast<uint8_t>(s.tmpl),
                    {kPools.fields.data() + kPools.field_at[row], p.field_count},
                    {kPools.refs.data() + kPools.ref_at[row], p.ref_count},
                    {kPools.handlers.data() + kPools.handler_at[row], p.item_count}};
    }
    return out;
}();

constexpr auto kLayouts = [] {
    std::array<MenuRowLayout, kTemplateCount> out{};
    for (uint32_t t = 0; t < kTemplateCount; ++t) out[t] = {{kLayoutDefs[t].field, kLayoutDefs[t].n}};
    return out;
}();

constexpr auto kFields = [] {
    std::array<MenuField, kFieldCount> out{};
    for (uint32_t f = 0; f < kFieldCount; ++f) {
        const FieldDef& d = menu_templates::fields[f];
        out[f] = {d.rect, d.first, d.last, {d.items.item, d.items.n}};
    }
    return out;
}();

// --- The pages ------------------------------------------------------------------------------------

constexpr uint32_t list_length(const PageRows& rows) {
    uint32_t n = 0;
    while (rows.row[n] != kMenuRowCount) ++n;
    return n;
}

constexpr uint32_t kRowListSize = [] {
    uint32_t n = 0;
    for (const PageRows& p : menu_pages::page_rows) n += list_length(p) + 1;
    return n;
}();

struct RowLists {
    std::array<uint16_t, kRowListSize> rows{};
    std::array<uint16_t, kPageCount> start{};
};
constexpr RowLists kRowLists = [] {
    RowLists out{};
    uint32_t at = 0;
    for (uint32_t page = 0; page < kPageCount; ++page) {
        out.start[page] = static_cast<uint16_t>(at);
        const PageRows& p = menu_pages::page_rows[page];
        for (uint32_t k = 0; p.row[k] != kMenuRowCount; ++k) out.rows[at++] = p.row[k];
        out.rows[at++] = kMenuNone;
    }
    return out;
}();

constexpr auto kPageTable = [] {
    std::array<MenuPage, kPageCount> out{};
    for (uint32_t p = 0; p < kPageCount; ++p) {
        const PageSpec& s = menu_pages::pages[p];
        out[p] = {s.parent, s.predicate, s.guard, s.flags, s.title, s.lock_code, s.wrap, s.first_row, kRowLists.start[p]};
    }
    return out;
}();

// --- The pairs of rows and parameters ------------------------------------------------------------

// The pages whose rows the pairs name: the Configuration Menu and the pages below it,
// the setup wizard (which walks through their rows), automatic tuning and the lock
// codes. The operation, supervisor, profile, memory-stick, recorder-control,
// calibration and information pages edit running values or show them; the pairs do
// not name them.
constexpr uint8_t kListedPages[] = {2, 4, 5, 6, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 36,
                                    43, 44, 45, 46, 47, 48, 49, 50};

constexpr auto kOnListedPage = [] {
    std::array<bool, kRowCount> out{};
    for (uint8_t page : kListedPages) {
        const PageRows& rows = menu_pages::page_rows[page];
        for (uint32_t k = 0; rows.row[k] != kMenuRowCount; ++k) out[rows.row[k]] = true;
    }
    return out;
}();

// The settings of a row that the pairs name: the setting of a row that edits one (an
// enumeration, a number, a text, a time, a date), the four of a row of four; rows of
// two settings, choices and lists are views over parameters that rows of their own
// or the engineering tool handle, and name none.
struct Settings {
    uint16_t p[4]{};
    uint32_t n = 0;
};
constexpr Settings settings_of(uint32_t row) {
    Settings out{};
    const RowLayout& s = layout_of(row);
    if (!s.listed || !kOnListedPage[row]) return out;
    auto add = [&](uint16_t index) {
        if (index != kMenuNone) out.p[out.n++] = index;
    };
    switch (s.tmpl) {
        case Tmpl::kEnum:
        case Tmpl::kValue:
        case Tmpl::kText:
        case Tmpl::kShortText:
        case Tmpl::kTime:
        case Tmpl::kTimeHours99:
        case Tmpl::kTimeShort:
        case Tmpl::kDate:
        case Tmpl::kValveAdjust: add(s.p[0]); break;
        case Tmpl::kQuad: add(s.p[0]), add(s.p[1]), add(s.p[2]), add(s.p[3]); break;
        default: break;
    }
    return out;
}

constexpr uint32_t kPairCount = [] {
    std::array<bool, data_set::kRowCount> seen{};
    uint32_t n = 0;
    for (uint32_t row = 0; row < kRowCount; ++row) {
        const Settings set = settings_of(row);
        for (uint32_t k = 0; k < set.n; ++k) {
            if (!seen[set.p[k]]) seen[set.p[k]] = true, ++n;
        }
    }
    return n;
}();

constexpr auto kPairs = [] {
    std::array<MenuParamRow, kPairCount> out{};
    std::array<bool, data_set::kRowCount> seen{};
    uint32_t n = 0;
    for (uint32_t row = 0; row < kRowCount; ++row) {
        const Settings set = settings_of(row);
        for (uint32_t k = 0; k < set.n; ++k) {
            if (seen[set.p[k]]) continue;
            seen[set.p[k]] = true;
            out[n++] = {static_cast<uint16_t>(row), data_set::rows[set.p[k]].entry.id};
        }
    }
    return out;
}();

// --- The handler tables ----------------------------------------------------------------------------

constexpr MenuPageFn kPageFns[kPageFnCount] = {
    {page_guard_allow, nullptr},       {page_guard_refuse, nullptr},       {page_guard_read_only, nullptr},
    {page_guard_allow, nullptr},       {page_guard_tuning, nullptr},       {page_guard_profile_pages, nullptr},
    {page_first_visible_row, nullptr}, {page_first_visible_row, nullptr},  {page_first_visible_row, nullptr},
    {page_first_row_new_profile, nullptr},
    {nullptr, page_wrap_none},          {nullptr, page_wrap_to_operation},  {nullptr, page_wrap_past_lock_row},
    {nullptr, page_wrap_next_segment},  {nullptr, page_wrap_none},          {nullptr, page_wrap_defaults},
    {nullptr, page_wrap_new_profile},   {nullptr, page_wrap_store_header},  {nullptr, page_wrap_store_segment},
    {nullptr, page_wrap_insert_segment}, {nullptr, page_wrap_profile_setup}, {nullptr, page_wrap_profiler},
    {nullptr, page_wrap_usb},           {},                                 {nullptr, page_wrap_calibration_check},
};

constexpr MenuEditHandler kEditHandlers[kEditHandlerCount] = {
    edit_none,              edit_value,              edit_list_scroll,        edit_list_choice,
    edit_none,              edit_none,               edit_lock_code,          edit_dhms_minutes,
    edit_dhms_seconds,      edit_date_first,         edit_date_second,        edit_date_year,
    edit_dhms_hours99,      edit_ms_minutes,         edit_ms_seconds,         edit_text_char,
    edit_none,              edit_stick_scroll,       edit_enum_wrap,          edit_profile_scroll,
    edit_segment_scroll,    edit_listed_enum,        edit_trend_cursor,       edit_mask_bit_a,
    edit_mask_bit_b,        edit_mask_bit_a,         edit_next_value,         edit_view_scroll,
    edit_tenths_digit,      edit_none,               edit_ms_limited_seconds, edit_ms_limited_minutes,
    edit_mst_limited_seconds, edit_valve_jog_adjust, edit_valve_jog,          edit_valve_jog_loop2,
    edit_listed_enum_slow,  edit_dhms_hours,
};
static_assert(kEditHandlers[edit::kValue] == edit_value && kEditHandlers[edit::kLockCode] == edit_lock_code &&
              kEditHandlers[edit::kTextChar] == edit_text_char && kEditHandlers[edit::kMaskA2] == edit_mask_bit_a &&
              kEditHandlers[edit::kValveJog2] == edit_valve_jog_loop2 && kEditHandlers[edit::kDhmsHours] == edit_dhms_hours);

constexpr MenuListProvider kListProviders[kListProviderCount] = {
    nullptr,          list_child_pages,    list_enum_values,   nullptr,          list_lock_code,
    nullptr,          list_edit_value,     list_edit_text,     list_stick_files, list_profiles,
    list_segment_types, list_param_names,  list_profile_noop,  list_mark_33,     list_mask_a,
    list_mask_b,      list_mask_a,         list_source_pair,   list_active_alarms, nullptr,
    list_available_params,
};
static_assert(kListProviders[list::kEnumValues] == list_enum_values && kListProviders[list::kMaskC] == list_mask_a &&
              kListProviders[list::kAvailableParams] == list_available_params &&
              kListProviders[list::kActiveAlarms] == list_active_alarms);

constexpr MenuRenderer kRenderers[kRendererCount] = {
    rend_none,              rend_value_centred,     rend_text_left,          rend_string_left,
    rend_bar,               rend_bar_two_sided,     rend_trend,              rend_value_list_entry,
    rend_page_list_entry,   rend_none,              rend_none,               rend_fill_item,
    rend_icon,              rend_dhms_minutes,      rend_dhms_seconds,       rend_date_first,
    rend_date_second,       rend_date_year,         rend_dhms_hours,         rend_enum_left,
    rend_ms_minutes,        rend_ms_seconds,        rend_four_ints,          rend_int_two_digits,
    rend_text_char,         rend_blocks,            rend_stick_names,        rend_segment_number,
    rend_duration,          rend_profile_panel,     rend_profile_row,        rend_segment_row,
    rend_text_centred,      rend_param_name_row,    rend_param_enum_row,     rend_enum_centred,
    rend_string_centred,    rend_size,              rend_usb_text,           rend_moving_icon,
    rend_usb_icon,          rend_seconds_or_minutes, rend_composed_line,     rend_mark_a,
    rend_mark_b,            rend_mark_a,            rend_value_right,        rend_value_unit,
    rend_chosen_text,       rend_text_by_display,   rend_setpoint_value,     rend_alarm_label,
    rend_alarm_state,       rend_clear,             rend_progress_name,      rend_progress_segment,
    rend_last_digit,        rend_tens,              rend_text_by_tracks,     rend_string_alt_left,
    rend_latch_state,       rend_string_alt_left,   rend_unit_label,         rend_bar,
    rend_input_status,      rend_current_profile,   rend_setpoint_value_centred,
};
static_assert(kRenderers[rend::kTrend] == rend_trend && kRenderers[rend::kTextCentred] == rend_text_centred &&
              kRenderers[rend::kMarkB] == rend_mark_b && kRenderers[rend::kCurrentProfile] == rend_current_profile &&
              kRenderers[rend::kLatch] == rend_latch_state && kRenderers[rend::kUnitLabel] == rend_unit_label);

constexpr const LcdFont* kFonts[4] = {&menu_font_small, &menu_font_medium, &menu_font_large, nullptr};

template <typename T, size_t N>
constexpr MenuSpan<T> span_of(const std::array<T, N>& a) {
    return {a.data(), static_cast<uint32_t>(N)};
}

// --- The checks ------------------------------------------------------------------------------------

enum class Fault : uint8_t {
    kNone,
    kRowOverflow,       // a row's template needs more fields, references or items than a row holds
    kCell,              // a visibility cell outside the predicate table
    kGuard,             // a guard outside the page functions 0..5
    kPageFunction,      // a wrap handler or first-row function outside the page functions
    kEditHandler,       // an edit handler outside its table
    kRenderer,          // a renderer outside its table
    kListProvider,      // a list provider outside its table
    kFont,              // an item's font outside the font table
    kDirectoryIndex,    // a parameter reference outside the directory
    kFieldEntries,      // not one field entry per field of the row's layout
    kHandlerPairs,      // not one handler pair per item of the row
    kReferences,        // the references do not end once per item
    kRectangle,         // an item (with its frame) leaves the screen
    kPageRows,          // a page's constant rows differ from the page table's count
    kRowNumber,         // a page lists a row the menu does not have
    kParent,            // a page is its own parent or its parent does not exist
    kLockRow,           // a locked page does not start with a lock-code entry that edits the edit value
    kFlags,             // the rows' flags differ from the instrument's histogram
    kPairTable,         // the pairs of rows and parameters differ from the instrument's
};

struct FaultAt {
    Fault what = Fault::kNone;
    uint32_t where = 0;  // the row or page
};

constexpr bool on_screen(const MenuRect& field, const MenuRect& item, bool framed) {
    const int x = field.x + item.x, y = field.y + item.y;
    if (x + item.width > 160 || y + item.height > 80) return false;
    return !framed || (x >= 1 && y >= 1 && x + item.width + 1 <= 160 && y + item.height + 1 <= 80);
}

constexpr FaultAt row_fault(uint32_t row) {
    const RowLayout& s = layout_of(row);
    const RowParts& p = kParts[row];
    const MenuRow& line = kLines[row];
    if (p.overflow) return {Fault::kRowOverflow, row};
    if (s.cell >= kPredicateCells) return {Fault::kCell, row};
    if (s.guard > 5) return {Fault::kGuard, row};
    const LayoutDef& layout = kLayoutDefs[line.layout];
    if (layout.n != p.field_count) return {Fault::kFieldEntries, row};
    uint32_t items = 0;
    for (uint32_t f = 0; f < layout.n; ++f) {
        const MenuFieldEntry& e = p.fields[f];
        if (e.predicate >= kPredicateCells) return {Fault::kCell, row};
        if (e.list_provider >= kListProviderCount) return {Fault::kListProvider, row};
        const FieldDef& field = menu_templates::fields[layout.field[f]];
        for (uint32_t i = 0; i < field.items.n; ++i) {
            const MenuItem& item = menu_screens::items.i[field.items.item[i]];
            if ((item.flags & kItemFontMask) > 3) return {Fault::kFont, row};
            const bool framed = (item.flags & (kItemSelectable | kItemFramed)) != 0;
            if (!on_screen(menu_screens::rects.r[field.rect], menu_screens::rects.r[item.rect], framed))
                return {Fault::kRectangle, row};
        }
        items += field.items.n;
    }
    if (items != p.item_count) return {Fault::kHandlerPairs, row};
    uint32_t item_number = 0;
    for (uint32_t f = 0; f < layout.n; ++f) {
        // The trend graph clears its rectangle grown by a pixel above and to the left
        // and one row below: that too lies on the screen.
        const FieldDef& field = menu_templates::fields[layout.field[f]];
        for (uint32_t i = 0; i < field.items.n; ++i, ++item_number) {
            if (p.handlers[item_number].renderer != rend::kTrend) continue;
            const MenuRect& fr = menu_screens::rects.r[field.rect];
            const MenuRect& ir = menu_screens::rects.r[menu_screens::items.i[field.items.item[i]].rect];
            const int x = fr.x + ir.x, y = fr.y + ir.y;
            if (x < 1 || y < 1 || y + ir.height + 1 > 80 || x - 1 + ir.width - 3 > 160) return {Fault::kRectangle, row};
        }
    }
    for (uint32_t i = 0; i < p.item_count; ++i) {
        const MenuHandlerPair& h = p.handlers[i];
        if (h.edit != kMenuNoIndex && h.edit >= kEditHandlerCount) return {Fault::kEditHandler, row};
        if (h.renderer != kMenuNoIndex && h.renderer >= kRendererCount) return {Fault::kRenderer, row};
    }
    uint32_t ends = 0;
    for (uint32_t k = 0; k < p.ref_count; ++k) {
        const MenuParamRef& r = p.refs[k];
        ends += (r.kind & kRefLast) != 0 ? 1 : 0;
        const uint8_t kind = r.kind & 0x7F;
        if ((kind == kRefParam || kind == kRefParamName) && r.number != kMenuNone && r.number >= data_set::kRowCount)
            return {Fault::kDirectoryIndex, row};
    }
    if (ends != p.item_count || (p.ref_count > 0 && (p.refs[p.ref_count - 1].kind & kRefLast) == 0))
        return {Fault::kReferences, row};
    return {};
}

// The instrument's histogram of row flags.
struct FlagCount {
    uint8_t flags;
    uint16_t rows;
};
constexpr FlagCount kFlagHistogram[] = {{0x08, 359}, {0x88, 143}, {0x00, 45}, {0x80, 27},
                                        {0x11, 10},  {0x04, 4},   {0x0E, 1},  {0x01, 1}};

constexpr bool flags_hold() {
    for (const FlagCount& h : kFlagHistogram) {
        uint32_t n = 0;
        for (const MenuRow& r : kLines) n += r.flags == h.flags ? 1 : 0;
        if (n != h.rows) return false;
    }
    return true;
}

constexpr bool pairs_hold() {
    if (kPairCount != kMenuParamPairs) return false;
    for (const MenuParamRow& p : kPairs) {
        if (p.param < 1024 || p.param > 9011 || p.row < 5 || p.row > 581) return false;
    }
    return true;
}

// The first reference of item number `item` of a row.
constexpr MenuParamRef item_ref(const RowParts& p, uint32_t item) {
    uint32_t ends = 0;
    for (uint32_t k = 0; k < p.ref_count; ++k) {
        if (ends == item) return p.refs[k];
        ends += (p.refs[k].kind & kRefLast) != 0 ? 1 : 0;
    }
    return {kRefNothing, kMenuNone};
}

constexpr FaultAt page_fault(uint32_t page) {
    const PageSpec& s = menu_pages::pages[page];
    if (s.predicate >= kPredicateCells) return {Fault::kCell, page};
    if (s.guard > 5) return {Fault::kGuard, page};
    if (kMenuWrapEntry + s.wrap >= kPageFnCount || kMenuFirstRowEntry + s.first_row >= kMenuWrapEntry)
        return {Fault::kPageFunction, page};
    if (s.parent >= kPageCount || s.parent == page) return {Fault::kParent, page};
    const PageRows& rows = menu_pages::page_rows[page];
    const uint32_t n = list_length(rows);
    if (s.rows != menu_pages::kRunTime && s.rows != n) return {Fault::kPageRows, page};
    for (uint32_t k = 0; k < n; ++k) {
        if (rows.row[k] >= kRowCount) return {Fault::kRowNumber, page};
    }
    if (s.lock_code != 0) {
        // The lock-code entry comes first: guard 0, item 2 of its lock field (after the
        // title's two items) editing the edit value.
        const RowLayout& lock = layout_of(rows.row[0]);
        const MenuParamRef value = item_ref(kParts[rows.row[0]], 2 + 2);
        if (n == 0 || lock.tmpl != Tmpl::kLockCode || lock.guard != 0 ||
            data_set::rows[lock.p[0]].entry.id != s.lock_code || (value.kind & 0x7F) != kRefEditValue || value.number != 3)
            return {Fault::kLockRow, page};
    }
    return {};
}

constexpr FaultAt kFault = [] {
    for (uint32_t r = 0; r < kRowCount; ++r) {
        const FaultAt f = row_fault(r);
        if (f.what != Fault::kNone) return f;
    }
    for (uint32_t p = 0; p < kPageCount; ++p) {
        const FaultAt f = page_fault(p);
        if (f.what != Fault::kNone) return f;
    }
    if (!flags_hold()) return FaultAt{Fault::kFlags, 0};
    if (!pairs_hold()) return FaultAt{Fault::kPairTable, kPairCount};
    return FaultAt{};
}();

static_assert(kFault.what != Fault::kRowOverflow, "a row's template needs more fields, references or items than a row holds");
static_assert(kFault.what != Fault::kCell, "every visibility cell of the pages, rows and fields lies in the predicate table");
static_assert(kFault.what != Fault::kGuard, "every guard is one of the page functions 0..5");
static_assert(kFault.what != Fault::kPageFunction, "every wrap handler and first-row function lies in the page functions");
static_assert(kFault.what != Fault::kEditHandler, "every edit handler lies in its table");
static_assert(kFault.what != Fault::kRenderer, "every renderer lies in its table");
static_assert(kFault.what != Fault::kListProvider, "every list provider lies in its table");
static_assert(kFault.what != Fault::kFont, "every item's font lies in the font table");
static_assert(kFault.what != Fault::kDirectoryIndex, "every parameter reference lies in the directory");
static_assert(kFault.what != Fault::kFieldEntries, "every row has one field entry per field of its layout");
static_assert(kFault.what != Fault::kHandlerPairs, "every row has one handler pair per item");
static_assert(kFault.what != Fault::kReferences, "every item's references end with the last-reference mark");
static_assert(kFault.what != Fault::kRectangle,
              "every item, the frame of every selectable item and the trend graph's cleared area lie on the screen");
static_assert(kFault.what != Fault::kPageRows, "every page has the page table's count of constant rows");
static_assert(kFault.what != Fault::kRowNumber, "every page lists only rows of the menu");
static_assert(kFault.what != Fault::kParent, "every page has another existing page as its parent");
static_assert(kFault.what != Fault::kLockRow,
              "every locked page starts with its lock-code entry: guard 0, item 2 editing the edit value");
static_assert(kFault.what != Fault::kFlags, "the rows' flags follow the instrument's histogram");
static_assert(kFault.what != Fault::kPairTable,
             "the rows name 303 pairs of rows 5..581 and parameters 1024..9011, each parameter once");

// The fonts' and handler tables' sizes are the instrument's.
static_assert(std::size(kFonts) == 4 && std::size(kEditHandlers) == 38 && std::size(kRenderers) == 67 &&
              std::size(kListProviders) == 21 && std::size(kPageFns) == 25 && pred_cell_table.size() == 558);

// The rows the instrument names at their places.
constexpr uint16_t row_at(uint32_t page, uint32_t k) { return menu_pages::page_rows[page].row[k]; }
static_assert(row_at(1, 16) == R_OpProfileCommand, "Left stays on operation row 16 while a profiler command runs");
static_assert(row_at(7, 1) == R_UsbInsert && row_at(7, 3) == R_UsbFunction && row_at(7, 10) == R_UsbJobState &&
                  row_at(7, 18) == R_UsbRemove,
              "the USB menu's rows 1, 3, 10 and 18");
static_assert(row_at(21, 0) == R_RecWarning, "the recorder configuration's row 0 holds the keys while it records");
static_assert(row_at(27, 0) == R_CreateNoRoom && row_at(27, 1) == R_CreateName && row_at(37, 0) == R_SegType,
              "the profile creation's first rows");
static_assert(row_at(33, 1) == R_Cal1Point1 && row_at(33, 5) == R_Cal1Point5 && row_at(33, 7) == R_Cal2Point1 &&
                  row_at(33, 11) == R_Cal2Point5,
              "page 33: rows 1..5 calibrate input 1, rows 7..11 input 2");
static_assert(row_at(45, 24) == R_ValveClosed && row_at(45, 25) == R_ValveOpen,
              "page 45: rows 24 and 25 set the valve's lower and upper position");
static_assert(row_at(2, 1) == R_In1Type && row_at(2, 6) == R_In2Usage && row_at(2, 15) == R_L1ControlSelect &&
                  row_at(2, 19) == R_L2ControlSelect && row_at(2, 41) == R_L1SpLow && row_at(2, 45) == R_L2SpLow &&
                  row_at(2, 77) == R_Tune1AutoPreTune && row_at(2, 78) == R_Tune2AutoPreTune,
              "the setup wizard's rows of input 1 and 2 and of loop 1 and 2");
static_assert(row_at(9, 2) == R_ProfileSetupPages, "after a profile operation Profile Setup is entered after its row 1");
static_assert(row_at(0, 0) == R_MainMenuPages && row_at(4, 1) == R_ConfigMenuPages && row_at(6, 1) == R_TuningLoops &&
                  row_at(13, 0) == R_InputConfigPages && row_at(15, 0) == R_ControlConfigLoops,
              "the page lists of the pages with child pages");
static_assert(layout_of(R_SupervisorEmpty).cell == 59 && layout_of(R_LockSupervisor).cell == 55,
              "the supervisor's first rows follow the engineering tool's additions");

// The operation list at start is page 1's list and row 457.
constexpr bool operation_list_holds() {
    for (uint32_t k = 0; k < kOperationScreens; ++k) {
        if (menu_device_operation_rows_at_start[k] != row_at(1, k)) return false;
    }
    return list_length(menu_pages::page_rows[1]) == kOperationScreens &&
           menu_device_operation_rows_at_start[kOperationScreens] == 457;
}
static_assert(operation_list_holds(), "the operation list starts as page 1's 41 rows and row 457");

// Directory indexes the instrument gives as numbers.
struct IndexFact {
    uint16_t index;
    std::string_view symbol;
};
constexpr IndexFact kIndexFacts[] = {
    {625, "ALARMS_AlmLabel_99"},        {635, "ALARMS_AlmLabel_100"},         {645, "ALARMS_AlmLabel_101"},
    {655, "ALARMS_AlmLabel_102"},       {665, "ALARMS_AlmLabel_103"},         {675, "ALARMS_AlmLabel_104"},
    {685, "ALARMS_AlmLabel_105"},       {223, "UNIVERSAL_OP_LA_Reset_08"},    {224, "UNIVERSAL_OP_LatchAState_08"},
    {238, "UNIVERSAL_OP_LA_Reset_12"},  {239, "UNIVERSAL_OP_LatchAState_12"}, {241, "UNIVERSAL_OP_LB_Reset_12"},
    {242, "UNIVERSAL_OP_LatchBState_12"}, {254, "UNIVERSAL_OP_LA_Reset_17"},  {255, "UNIVERSAL_OP_LatchAState_17"},
    {257, "UNIVERSAL_OP_LB_Reset_17"},  {258, "UNIVERSAL_OP_LatchBState_17"}, {265, "FOUR_RELAY_OpA_L_Cl_22"},
    {274, "FOUR_RELAY_LatchA_State_22"}, {267, "FOUR_RELAY_OpB_L_Cl_22"},     {275, "FOUR_RELAY_LatchB_State_22"},
    {269, "FOUR_RELAY_OpC_L_Cl_22"},    {276, "FOUR_RELAY_LatchC_State_22"},  {271, "FOUR_RELAY_OpD_L_Cl_22"},
    {277, "FOUR_RELAY_LatchD_State_22"},
};
constexpr bool index_facts_hold() {
    for (const IndexFact& f : kIndexFacts) {
        if (f.index >= data_set::kRowCount || data_set::symbol(f.index) != f.symbol) return false;
    }
    return true;
}
static_assert(index_facts_hold(), "the directory indexes the menu's handlers name are the parameters they mean");

const char* fault_words(Fault f) {
    switch (f) {
        case Fault::kNone: return "";
        case Fault::kRowOverflow: return "needs more fields, references or items than a row holds";
        case Fault::kCell: return "names a visibility cell outside the predicate table";
        case Fault::kGuard: return "names a guard outside the page functions 0..5";
        case Fault::kPageFunction: return "names a wrap handler or first-row function outside the page functions";
        case Fault::kEditHandler: return "names an edit handler outside its table";
        case Fault::kRenderer: return "names a renderer outside its table";
        case Fault::kListProvider: return "names a list provider outside its table";
        case Fault::kFont: return "names a font outside the font table";
        case Fault::kDirectoryIndex: return "refers to a parameter outside the directory";
        case Fault::kFieldEntries: return "has not one field entry per field of its layout";
        case Fault::kHandlerPairs: return "has not one handler pair per item";
        case Fault::kReferences: return "has references that do not end once per item";
        case Fault::kRectangle: return "has an item or a frame that leaves the screen";
        case Fault::kPageRows: return "has a count of rows other than the page table's";
        case Fault::kRowNumber: return "lists a row the menu does not have";
        case Fault::kParent: return "has itself or no page as its parent";
        case Fault::kLockRow: return "does not start with its lock-code entry editing the edit value";
        case Fault::kFlags: return "the rows' flags differ from the instrument's histogram";
        case Fault::kPairTable: return "the pairs of rows and parameters differ from the instrument's 303";
    }
    return "";
}

}  // namespace

const MenuParamRows menu_device_param_rows = {kPairs.data(), static_cast<uint16_t>(kPairs.size())};

const char* menu_data_check() {
    static char text[160];
    for (uint32_t r = 0; r < kRowCount; ++r) {
        const FaultAt f = row_fault(r);
        if (f.what != Fault::kNone) {
            std::snprintf(text, sizeof text, "menu row %u %s", static_cast<unsigned>(r), fault_words(f.what));
            return text;
        }
    }
    for (uint32_t p = 0; p < kPageCount; ++p) {
        const FaultAt f = page_fault(p);
        if (f.what != Fault::kNone) {
            std::snprintf(text, sizeof text, "page %u %s", static_cast<unsigned>(p), fault_words(f.what));
            return text;
        }
    }
    if (!flags_hold()) return fault_words(Fault::kFlags);
    if (!pairs_hold()) return fault_words(Fault::kPairTable);
    return "";
}

constexpr MenuTables menu_device_tables = {
    span_of(kPageTable),
    span_of(kRowLists.rows),
    span_of(kLines),
    span_of(kLayouts),
    span_of(kFields),
    {menu_screens::items.i, kItemCount},
    {menu_screens::rects.r, kRectCount},
    span_of(pred_cell_table),
    menu_span(kPageFns),
    menu_span(kEditHandlers),
    menu_span(kListProviders),
    menu_span(kRenderers),
    menu_span(kFonts),
    menu_device_initial_supervisor_rows,
    menu_device_initial_operation_rows,
};
