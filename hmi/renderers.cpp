#include "hmi/renderers.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "TargetWin/Runtime/TUMA77XX/d_shell/float_to_int.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/time_date.h"
#include "data/common/fonts.h"
#include "data/common/menu_icons.h"
#include "data/common/text_ids.h"
#include "hmi/menu_engine.h"
#include "hmi/menu_ids.h"
#include "hmi/menu_params.h"
#include "hmi/predicates.h"
#include "params/param_access.h"
#include "params/param_directory.h"
#include "params/texts.h"
#include "profiler/trend_view.h"
#include "profiler/usb_stick.h"

namespace {

uint32_t text_scroll = 0;        // shared by the scrolling text renderers
uint8_t scroll_toggle_a = 0;     // flips on every draw of a scrolling text
uint8_t scroll_toggle_b = 0;     // the same for the USB menu's texts
int32_t row_counter_a = 0;       // the next entry of the four- and five-row lists
int32_t row_counter_b = 0;
uint8_t icon_position = 0;       // x of the moving icon

constexpr size_t kTextRoom = 48;

int text_columns(size_t characters, const LcdFont& font) {
    return static_cast<int>(characters) * (font.gap + font.width);
}

// x of a text of n characters: centred, left or right in the rectangle.
int aligned(const LcdRect& r, size_t characters, const LcdFont& font, uint8_t mode) {
    if (mode == kRendCentre) return r.x + r.width / 2 - text_columns(characters, font) / 2;
    if (mode == kRendRight) return r.x + r.width - text_columns(characters, font);
    return r.x;
}

void draw(uint32_t cursor, const char* text, const LcdRect& r, uint8_t mode) {
    const LcdFont* font = menu_item_font(cursor);
    if (font == nullptr || text == nullptr) return;
    lcd_draw_text(text, aligned(r, std::strlen(text), *font, mode), r.y, *font);
}

// A float with d decimals, fewer when the display has no room for them.
void format_float(char* out, size_t room, float v, uint32_t d) {
    std::snprintf(out, room, "%.*f", static_cast<int>(d), static_cast<double>(v));
    const size_t n = std::strlen(out);
    if ((d == 0 && n > 7) || (d > 0 && n > 6)) {
        uint32_t excess = static_cast<uint32_t>(n - 7 + (d > 0 ? 1 : 0));
        if (excess > 4) excess = 4;
        d = d < excess ? 0 : d - excess;
        std::snprintf(out, room, "%.*f", static_cast<int>(d), static_cast<double>(v));
    }
}

void value_text_of(uint32_t cursor, const MenuParamRef& ref, char* out, size_t room) {
    const uint8_t kind = ref.kind & 0x7F;
    out[0] = '\0';
    if (kind == kRefNothing) return;
    if (ref.number == kMenuNone) {
        std::snprintf(out, room, "No param!");
        return;
    }
    if (kind == kRefEditValue) {
        if (ref.number == 3) std::snprintf(out, room, "%04" PRId32, menu_state.edit_value);
        else std::snprintf(out, room, "BADDEF");
        return;
    }
    if (kind != kRefParam) return;  // other kinds show no number
    const ParamDirEntry* e = menu_ref_param(ref);
    if (e == nullptr) {
        std::snprintf(out, room, "No param!");
        return;
    }
    const bool buffered = menu_row_buffered(cursor);
    const uint16_t pk = par_kind(e);
    if (pk == PK_INT || pk == PK_BITS) {
        const int32_t v = buffered ? menu_state.edit_value : par_get_int(e);
        std::snprintf(out, room, "%" PRId32, v);
    } else if (pk == PK_FLOAT) {
        const uint32_t d = menu_param_decimals(e);
        const float v = buffered ? static_cast<float>(menu_state.edit_value) / menu_decimal_scale(d) : par_get_float(e);
        if (!std::isfinite(v)) std::snprintf(out, room, "???");  // no number: NaN or an infinity
        else format_float(out, room, v, d);
    } else {
        std::snprintf(out, room, "BADDEF");
    }
}

// The loop or input that a row of the setup wizard belongs to, or null.
const char* wizard_label(uint8_t row) {
    const bool loop = pred_ctrl1_input2_standard() != 0;
    const bool input = pred_ctrl0_input2_standard() != 0;
    if (row >= 1 && row <= 5) return loop ? txt_text(TXT_Loop1) : (input ? txt_text(TXT_Input1) : nullptr);
    if (row >= 6 && row <= 11) return loop ? txt_text(TXT_Loop2) : (input ? txt_text(TXT_Input2) : nullptr);
    if (!loop) return nullptr;
    if ((row >= 15 && row <= 18) || (row >= 41 && row <= 44) || row == 77) return txt_text(TXT_Loop1);
    if ((row >= 19 && row <= 22) || (row >= 45 && row <= 48) || row == 78) return txt_text(TXT_Loop2);
    return nullptr;
}

// The first character of a list text to show: a text wider than its rectangle pauses
// 10 steps, moves one character every second draw, and starts again 10 steps after
// its last character.
size_t scrolled_start(const char* text, const LcdRect& r, const LcdFont& font, uint8_t& toggle) {
    const size_t n = std::strlen(text);
    if (n <= 2 || static_cast<int>(n) * font.width <= r.width) return 0;
    toggle = toggle == 0 ? 0xFF : 0;
    if (toggle == 0xFF) ++text_scroll;
    if (text_scroll > n + 10) text_scroll = 0;
    return text_scroll > 10 ? text_scroll - 10 : 0;
}

}  // namespace

void rend_reset_text_scroll() { text_scroll = 0; }

void rend_value_text(uint32_t cursor, const MenuParamRef& ref, char* out, size_t room) {
    if (room == 0) return;
    value_text_of(cursor, ref, out, room);
    if (std::strlen(out) > 10) std::snprintf(out, room, "****");
}

void rend_value(uint32_t cursor, const MenuParamRef& ref, const LcdRect& rect, uint8_t mode, const char* unit) {
    char text[kTextRoom];
    rend_value_text(cursor, ref, text, sizeof text);
    if (text[0] == '\0') return;
    const LcdFont* font = menu_item_font(cursor);
    if (font == nullptr) return;
    const int x = aligned(rect, std::strlen(text), *font, mode);  // the unit does not count
    // A value that is no number ("???") shows no unit.
    if (unit != nullptr && std::strcmp(text, "???") != 0) std::strncat(text, unit, sizeof text - std::strlen(text) - 1);
    lcd_draw_text(text, x, rect.y, *font);
}

namespace {

// The text of a reference of kind 1 (scrolling with the given toggle), 2 or 4 (with
// the setup wizard's label when asked), drawn left or centred.
void draw_ref_text(uint32_t cursor, const MenuParamRef& ref, const LcdRect& rect, bool centre, uint8_t& toggle,
                   bool wizard) {
    const uint8_t kind = ref.kind & 0x7F;
    const LcdFont* font = menu_item_font(cursor);
    if (kind == kRefNothing || font == nullptr) return;
    const char* text = "BADDEF";
    size_t start = 0;
    if (kind == kRefText) {
        text = txt_text(ref.number);
        start = scrolled_start(text, rect, *font, toggle);
    } else if (kind == kRefParamName) {
        const ParamDirEntry* e = menu_ref_param(ref);
        text = e != nullptr ? par_name_text(e) : "No param!";
    } else if (kind == kRefSpecial) {
        const HmiCursor c = menu_cursor_of(cursor);
        text = txt_text(menu_page_title(c.page));
        const char* label = wizard && c.page == 2 ? wizard_label(c.row) : nullptr;
        if (label != nullptr) {
            const int width = static_cast<int>(std::strlen(label)) * font->width;
            lcd_draw_text(label, rect.width - width, rect.y, *font);
        }
    }
    if (text == nullptr || std::strcmp(text, "@@") == 0) return;
    const size_t length = std::strlen(text);
    text += start < length ? start : length;
    draw(cursor, text, rect, centre ? kRendCentre : kRendLeft);
}

}  // namespace

void rend_text(uint32_t cursor, const MenuParamRef& ref, const LcdRect& rect, bool centre) {
    draw_ref_text(cursor, ref, rect, centre, scroll_toggle_a, true);
}

int32_t rend_list_slot(uint32_t cursor) {
    HmiCursor c = menu_cursor_of(cursor);
    const uint8_t first = menu_field_first_item(cursor);
    if (first == kMenuNoIndex) return 0;
    int32_t slot = 0;
    for (uint32_t i = first; i < menu_cursor_of(cursor).item; ++i) {
        c.item = static_cast<uint8_t>(i);
        slot += menu_item_selectable(menu_cursor_word(c)) ? 1 : 0;
    }
    return slot;
}

void rend_none(uint32_t, const LcdRect&) {}

void rend_value_centred(uint32_t cursor, const LcdRect& rect) {
    rend_value(cursor, menu_item_param_ref(cursor), rect, kRendCentre, nullptr);
}

void rend_text_left(uint32_t cursor, const LcdRect& rect) { rend_text(cursor, menu_item_param_ref(cursor), rect, false); }

void rend_text_centred(uint32_t cursor, const LcdRect& rect) { rend_text(cursor, menu_item_param_ref(cursor), rect, true); }

void rend_page_list_entry(uint32_t cursor, const LcdRect& rect) {
    const int32_t entry = menu_state.list_top + rend_list_slot(cursor);
    if (entry < 0 || entry >= menu_state.list_count || entry >= static_cast<int32_t>(kMenuListCapacity)) return;
    draw(cursor, menu_state.page_list[entry].text, rect, kRendLeft);
}

// --- Shared operations --------------------------------------------------------------------------

namespace {

bool is_int_kind(uint16_t k) { return k == PK_INT || k == PK_BITS; }
bool is_float_kind(uint16_t k) { return k == PK_FLOAT || k == PK_FLOAT_10 || k == PK_FLOAT_11; }
// Kinds whose value is a 16-bit integer with value texts.
bool int_valued(uint16_t k) { return is_int_kind(k) || k == PK_ENUM || k == PK_ENUM_B; }

MenuParamRef ref_of(uint32_t cursor, uint32_t n) { return menu_item_ref(cursor, n); }

// The parameter of a reference of kind 3, else null.
const ParamDirEntry* param_of(const MenuParamRef& ref) {
    return (ref.kind & 0x7F) == kRefParam ? menu_ref_param(ref) : nullptr;
}

// A parameter's value as an integer (floats saturated) and as a float.
int32_t int_value(const ParamDirEntry* e) {
    if (e == nullptr) return 0;
    if (is_float_kind(par_kind(e))) return mvl_float_saturate(par_get_float(e), INT32_MIN, INT32_MAX);
    return par_get_int(e);
}
float float_value(const ParamDirEntry* e) {
    if (e == nullptr) return 0.0f;
    return is_float_kind(par_kind(e)) ? par_get_float(e) : static_cast<float>(par_get_int(e));
}
int32_t ref_int(const MenuParamRef& ref) { return int_value(param_of(ref)); }

// The enumeration text of a value of a parameter; the units of the inputs at 0 are
// a blank.
const char* enum_text(const ParamDirEntry* e, int32_t v) {
    if (v == 0 && (e->id == kIdEngUnits1 || e->id == kIdEngUnits2)) return " ";
    return par_enum_text(e, static_cast<int16_t>(v));
}

void draw_mode(uint32_t cursor, const char* text, const LcdRect& r, bool centre) {
    draw(cursor, text, r, centre ? kRendCentre : kRendLeft);
}

// The text of an integer reference (kinds 1 and 9) in a format; "No param!" for a
// missing one, "BADDEF" for another kind; empty for no reference.
void int_text(const MenuParamRef& ref, const char* format, char* out, size_t room) {
    out[0] = '\0';
    const uint8_t kind = ref.kind & 0x7F;
    if (kind == kRefNothing) return;
    if (ref.number == kMenuNone) {
        std::snprintf(out, room, "No param!");
        return;
    }
    const ParamDirEntry* e = param_of(ref);
    if (e == nullptr || !is_int_kind(par_kind(e))) {
        std::snprintf(out, room, "BADDEF");
        return;
    }
    std::snprintf(out, room, format, static_cast<long>(par_get_int(e)));
}

// The entry of a list that the item shows: list top + the item's slot; -1 beyond
// the list's count or the capacity.
int32_t list_entry(uint32_t cursor, uint32_t capacity) {
    const int32_t entry = menu_state.list_top + rend_list_slot(cursor);
    if (entry < 0 || entry >= menu_state.list_count || entry >= static_cast<int32_t>(capacity)) return -1;
    return entry;
}

// The entry of a four- or five-row list (list top + the row counter), the counter
// advanced and wrapped after `rows` calls; -1 beyond the list.
int32_t counted_entry(int32_t& counter, int32_t rows, uint32_t capacity) {
    const int32_t entry = menu_state.list_top + counter;
    counter = counter + 1 >= rows ? 0 : counter + 1;
    if (entry < 0 || entry >= menu_state.list_count || entry >= static_cast<int32_t>(capacity)) return -1;
    return entry;
}

// The duration or date parts of the first reference (kind 3); false when it is none.
bool duration_of(uint32_t cursor, DurationParts* d, bool minutes_only) {
    const ParamDirEntry* e = param_of(menu_item_param_ref(cursor));
    if (e == nullptr) return false;
    *d = {};
    if (minutes_only) tm_split_min_sec(float_value(e), d);
    else tm_split_dhms(float_value(e), d);
    return true;
}
bool date_of(uint32_t cursor, DateParts* d) {
    const ParamDirEntry* e = param_of(menu_item_param_ref(cursor));
    if (e == nullptr) return false;
    tm_unpack_date(float_value(e), d);
    return true;
}

void draw_number(uint32_t cursor, const LcdRect& r, const char* format, int value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    draw(cursor, text, r, kRendCentre);
}

const LcdBitmap* icon(uint32_t number) { return number < kMenuIconCount ? &menu_icons[number] : nullptr; }

void draw_icon(uint32_t number, int x, int y) {
    const LcdBitmap* b = icon(number);
    if (b != nullptr) lcd_xor_bitmap(*b, {x, y, b->height, b->width});
}

// A text no longer than its limit, else "****".
void fit_or_stars(char* text, size_t room) {
    if (std::strlen(text) > 10) std::snprintf(text, room, "****");
}

}  // namespace

void rend_reset_row_counters() {
    row_counter_a = 0;
    row_counter_b = 0;
}

void rend_set_icon_position(uint8_t x) { icon_position = x; }

void rend_copy_string(const ParamDirEntry* e, char (&out)[27]) {
    std::memset(out, 0, sizeof out);
    if (e != nullptr && par_kind(e) == PK_TEXT) par_get_string(e, out, sizeof out);
    out[26] = '\0';
}

void rend_enum_text(uint32_t cursor, const LcdRect& rect, bool centre) {
    const MenuParamRef ref = menu_item_param_ref(cursor);
    const uint8_t kind = ref.kind & 0x7F;
    if (kind == kRefNothing) return;
    const char* text = "BADDEF";
    if (ref.number == kMenuNone) {
        text = "No param!";
    } else if (const ParamDirEntry* e = param_of(ref); e != nullptr && int_valued(par_kind(e))) {
        text = enum_text(e, par_get_int(e));
    }
    if (text == nullptr || std::strcmp(text, "UNDEFINED!") == 0) return;
    draw_mode(cursor, text, rect, centre);
}

namespace {
void draw_string_of(uint32_t cursor, const MenuParamRef& ref, const LcdRect& rect, bool centre) {
    if ((ref.kind & 0x7F) == kRefNothing || ref.number == kMenuNone) return;
    const ParamDirEntry* e = param_of(ref);
    if (e == nullptr || par_kind(e) != PK_TEXT) return;
    char text[27];
    rend_copy_string(e, text);
    draw_mode(cursor, text, rect, centre);
}
}  // namespace

void rend_string(uint32_t cursor, const LcdRect& rect, bool centre) {
    draw_string_of(cursor, menu_item_param_ref(cursor), rect, centre);
}

void rend_string_alt(uint32_t cursor, const LcdRect& rect, bool centre) {
    draw_string_of(cursor, ref_of(cursor, menu_param_int(kIdLanguage) == 0 ? 1 : 0), rect, centre);
}

uint8_t rend_ref_range(const MenuParamRef& ref, float* minimum, float* maximum, float* value) {
    if ((ref.kind & 0x03) == 0) return 0;
    const ParamDirEntry* e = menu_ref_param(ref);
    if (e == nullptr) return 0;
    ParamLimits l{};
    const uint16_t kind = par_kind(e);
    if (is_int_kind(kind)) {
        par_get_limits(e, &l);
        *minimum = l.min.i;
        *maximum = l.max.i;
        *value = static_cast<float>(par_get_int(e));
        return 0xFF;
    }
    if (is_float_kind(kind)) {
        par_get_limits(e, &l);
        *minimum = l.min.f;
        *maximum = l.max.f;
        *value = par_get_float(e);
        return 0xFF;
    }
    return 0;
}

float rend_bar_length(float a, float b, float c, float d) {
    const float lo = b < c ? b : c, hi = b < c ? c : b;
    if (!(hi > lo)) return 0.0f;  // equal (or unordered) ends: no bar
    // A value outside the ends shows an empty or a full bar.
    if (d < lo) d = lo;
    if (d > hi) d = hi;
    return a * std::fabs(d - lo) / std::fabs(hi - lo);
}

void rend_fill(const LcdRect& rect) { lcd_rect(rect, 1); }

// --- The table's renderers -----------------------------------------------------------------------

void rend_string_left(uint32_t cursor, const LcdRect& rect) { rend_string(cursor, rect, false); }
void rend_string_centred(uint32_t cursor, const LcdRect& rect) { rend_string(cursor, rect, true); }
void rend_string_alt_left(uint32_t cursor, const LcdRect& rect) { rend_string_alt(cursor, rect, false); }
void rend_enum_left(uint32_t cursor, const LcdRect& rect) { rend_enum_text(cursor, rect, false); }
void rend_enum_centred(uint32_t cursor, const LcdRect& rect) { rend_enum_text(cursor, rect, true); }
void rend_fill_item(uint32_t, const LcdRect& rect) { rend_fill(rect); }
void rend_clear(uint32_t, const LcdRect& rect) { lcd_rect(rect, 0); }

void rend_value_right(uint32_t cursor, const LcdRect& rect) {
    rend_value(cursor, menu_item_param_ref(cursor), rect, kRendRight, nullptr);
}

void rend_value_unit(uint32_t cursor, const LcdRect& rect) {
    const MenuParamRef unit = ref_of(cursor, 1);
    char text[27] = {};
    const char* shown = nullptr;
    if ((unit.kind & 0x7F) == kRefText) {
        shown = txt_text(unit.number);
    } else if (const ParamDirEntry* e = param_of(unit); e != nullptr && par_kind(e) == PK_TEXT) {
        rend_copy_string(e, text);
        shown = text;
    }
    rend_value(cursor, menu_item_param_ref(cursor), rect, kRendRight, shown);
}

void rend_bar(uint32_t cursor, const LcdRect& r) {
    lcd_rect(r, 1);
    float lo = 0, hi = 0, v = 0;
    if (rend_ref_range(menu_item_param_ref(cursor), &lo, &hi, &v) == 0) return;
    const int len = mvl_float_saturate(rend_bar_length(static_cast<float>(r.width - 2), lo, hi, v), 0,
                                       r.width - 2 > 0 ? r.width - 2 : 0);
    lcd_rect({r.x + len + 1, r.y + 1, r.height - 2, r.width - len - 2}, 0);
}

void rend_bar_two_sided(uint32_t cursor, const LcdRect& r) {
    lcd_rect(r, 1);
    const float half = static_cast<float>(r.width - 4) * 0.5f;
    const int k = mvl_float_saturate(half, 0, 255);
    float lo = 0, hi = 0, v = 0;
    if (rend_ref_range(menu_item_param_ref(cursor), &lo, &hi, &v) != 0) {
        const int l1 = mvl_float_saturate(rend_bar_length(half + 1.0f, lo, hi, v), 0, k);
        lcd_rect({r.x + 1, r.y + 1, r.height - 2, k - l1 + 1}, 0);
    }
    if (rend_ref_range(ref_of(cursor, 1), &lo, &hi, &v) != 0) {
        const int l2 = mvl_float_saturate(rend_bar_length(half + 1.0f, lo, hi, v), 0, k);
        lcd_rect({r.x + r.width - 2 - (k - l2), r.y + 1, r.height - 2, k - l2 + 1}, 0);
    }
}

void rend_value_list_entry(uint32_t cursor, const LcdRect& rect) {
    const int32_t entry = list_entry(cursor, kMenuListCapacity);
    if (entry >= 0) draw(cursor, menu_state.value_list[entry].text, rect, kRendLeft);
}

void rend_icon(uint32_t cursor, const LcdRect& rect) { draw_icon(menu_item_param_ref(cursor).number, rect.x, rect.y); }

void rend_dhms_minutes(uint32_t cursor, const LcdRect& rect) {
    DurationParts d;
    if (duration_of(cursor, &d, false)) draw_number(cursor, rect, "%02d", d.minutes);
}
void rend_dhms_seconds(uint32_t cursor, const LcdRect& rect) {
    DurationParts d;
    if (duration_of(cursor, &d, false)) draw_number(cursor, rect, "%02d", d.seconds);
}
void rend_dhms_hours(uint32_t cursor, const LcdRect& rect) {
    DurationParts d;
    if (duration_of(cursor, &d, false)) draw_number(cursor, rect, "%02d", d.hours + 24 * d.days);
}
void rend_ms_minutes(uint32_t cursor, const LcdRect& rect) {
    DurationParts d;
    if (duration_of(cursor, &d, true)) draw_number(cursor, rect, "%02d", d.minutes);
}
void rend_ms_seconds(uint32_t cursor, const LcdRect& rect) {
    DurationParts d;
    if (duration_of(cursor, &d, true)) draw_number(cursor, rect, "%02d", d.seconds);
}

namespace {
bool month_first() { return menu_param_int(kIdDateFormat) != 0; }
}  // namespace

void rend_date_first(uint32_t cursor, const LcdRect& rect) {
    DateParts d;
    if (date_of(cursor, &d)) draw_number(cursor, rect, "%02d", month_first() ? d.month : d.day);
}
void rend_date_second(uint32_t cursor, const LcdRect& rect) {
    DateParts d;
    if (date_of(cursor, &d)) draw_number(cursor, rect, "%02d", month_first() ? d.day : d.month);
}
void rend_date_year(uint32_t cursor, const LcdRect& rect) {
    DateParts d;
    if (date_of(cursor, &d)) draw_number(cursor, rect, "20%02d", d.year);
}

void rend_four_ints(uint32_t cursor, const LcdRect& rect) {
    char text[64];
    std::snprintf(text, sizeof text, "  %04ld%04ld-%03ld-%03ld", static_cast<long>(ref_int(ref_of(cursor, 0))),
                  static_cast<long>(ref_int(ref_of(cursor, 1))), static_cast<long>(ref_int(ref_of(cursor, 2))),
                  static_cast<long>(ref_int(ref_of(cursor, 3))));
    draw(cursor, text, rect, kRendLeft);
}

void rend_int_two_digits(uint32_t cursor, const LcdRect& rect) {
    char text[kTextRoom];
    int_text(menu_item_param_ref(cursor), "%02ld", text, sizeof text);
    if (text[0] != '\0') draw(cursor, text, rect, kRendCentre);
}

void rend_text_char(uint32_t cursor, const LcdRect& rect) {
    const LcdFont* font = menu_item_font(cursor);
    const int32_t slot = rend_list_slot(cursor);
    if (font == nullptr || slot < 0 || slot >= static_cast<int32_t>(sizeof menu_state.edit_text - 1)) return;
    char text[2] = {menu_state.edit_text[slot], '\0'};
    if (static_cast<uint8_t>(text[0]) < font->first) text[0] = ' ';
    lcd_draw_text(text, rect.x, rect.y, *font);
}

void rend_blocks(uint32_t, const LcdRect& r) {
    const int c = r.width / 8;
    for (int k = 0; k < 4; ++k) {
        lcd_rect({r.x + k * (2 * c + 2), r.y, r.height, c}, 1);
        lcd_rect({r.x + k * (2 * c + 2) + c + 1, r.y, r.height, c}, 1);
    }
}

void rend_stick_names(uint32_t cursor, const LcdRect& rect) {
    if (usb_stick_has_files() != 0) {
        const int32_t count = menu_state.list_count < 4 ? menu_state.list_count : 4;
        for (int32_t i = 0; i < count; ++i) {
            const char* name = usb_stick_browse_name(static_cast<uint32_t>(i));
            menu_state.value_list[i] = {name != nullptr ? name : "", 0};
        }
    }
    rend_value_list_entry(cursor, rect);
}

void rend_segment_number(uint32_t cursor, const LcdRect& rect) {
    char text[kTextRoom];
    if (menu_param_int(kIdProfilerStatus) == 0) std::snprintf(text, sizeof text, "S---");
    else int_text(menu_item_param_ref(cursor), "S%03ld", text, sizeof text);
    fit_or_stars(text, sizeof text);
    if (text[0] != '\0') draw(cursor, text, rect, kRendCentre);
}

void rend_duration(uint32_t cursor, const LcdRect& rect) {
    DurationParts d;
    if (!duration_of(cursor, &d, false)) return;
    char text[kTextRoom];
    if (d.days < 5) std::snprintf(text, sizeof text, "%02d:%02d:%02d", d.hours + 24 * d.days, d.minutes, d.seconds);
    else if (d.days > 99) std::snprintf(text, sizeof text, "%4ddays", d.days);
    else std::snprintf(text, sizeof text, "%02dd%02dh%02d", d.days, d.hours, d.minutes);
    draw(cursor, text, rect, kRendCentre);
}

namespace {
void draw_list_row(uint32_t cursor, const LcdRect& rect, TextId empty) {
    if (rend_list_slot(cursor) == 0 && menu_state.list_count == 0) {
        draw(cursor, txt_text(empty), rect, kRendLeft);
        return;
    }
    const int32_t entry = list_entry(cursor, kMenuListCapacity);
    if (entry < 0) return;
    const MenuListEntry& e = menu_state.value_list[entry];
    char number[16];
    std::snprintf(number, sizeof number, "%2ld. ", static_cast<long>(e.value));
    char text[24];
    std::snprintf(text, sizeof text, "%.4s%.16s", number, e.text != nullptr ? e.text : "");
    draw(cursor, text, rect, kRendLeft);
}
}  // namespace

void rend_profile_row(uint32_t cursor, const LcdRect& rect) { draw_list_row(cursor, rect, TXT_NoProfilesDefined); }
void rend_segment_row(uint32_t cursor, const LcdRect& rect) { draw_list_row(cursor, rect, TXT_NoSegmentsDefined); }

void rend_param_name_row(uint32_t cursor, const LcdRect& rect) {
    const int32_t entry = counted_entry(row_counter_a, 4, kMenuParamListCapacity);
    if (entry >= 0 && menu_state.param_list[entry].text != nullptr) draw(cursor, menu_state.param_list[entry].text, rect, kRendLeft);
}

void rend_param_enum_row(uint32_t cursor, const LcdRect& rect) {
    const int32_t entry = counted_entry(row_counter_b, 4, kMenuParamListCapacity);
    if (entry < 0) return;
    const ParamDirEntry* e = menu_ref_param({kRefParam, menu_state.param_list[entry].index});
    if (e == nullptr) return;
    const char* text = enum_text(e, par_get_int(e));
    if (text != nullptr && std::strcmp(text, "UNDEFINED!") != 0) draw(cursor, text, rect, kRendLeft);
}

void rend_size(uint32_t cursor, const LcdRect& rect) {
    const MenuParamRef ref = menu_item_param_ref(cursor);
    char text[kTextRoom] = {};
    const ParamDirEntry* e = param_of(ref);
    if ((ref.kind & 0x7F) == kRefNothing) return;
    if (ref.number == kMenuNone) {
        std::snprintf(text, sizeof text, "No param!");
    } else if (e != nullptr && is_int_kind(par_kind(e))) {
        const int32_t v = par_get_int(e);
        if (v < 10000) std::snprintf(text, sizeof text, "%ldb", static_cast<long>(v));
        else {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(v));
            std::snprintf(text, sizeof text, "%.2skb", digits);
        }
    } else if (e != nullptr && is_float_kind(par_kind(e))) {
        const float v = par_get_float(e);
        if (v < 10000.0f) std::snprintf(text, sizeof text, "%ldb", static_cast<long>(mvl_float_saturate(v, INT32_MIN, INT32_MAX)));
        else std::snprintf(text, sizeof text, "%#1.1fkb", static_cast<double>(v) * 0.001);
    } else {
        std::snprintf(text, sizeof text, "BADDEF");
    }
    fit_or_stars(text, sizeof text);
    draw(cursor, text, rect, kRendRight);
}

void rend_usb_text(uint32_t cursor, const LcdRect& rect) {
    const int32_t job = menu_param_int(kIdUsbJob);
    const MenuParamRef ref = ref_of(cursor, job == 1 ? 1 : job == 4 ? 2 : 0);
    const uint8_t kind = ref.kind & 0x7F;
    if (kind == kRefText || kind == kRefParamName || kind == kRefSpecial) {
        draw_ref_text(cursor, ref, rect, false, scroll_toggle_b, false);
    } else if (kind != kRefNothing) {
        draw(cursor, "BADDEF", rect, kRendLeft);
    }
}

void rend_moving_icon(uint32_t cursor, const LcdRect& r) {
    const int32_t status = menu_param_int(kIdUsbJobStatus);
    if (icon_position < r.x) icon_position = static_cast<uint8_t>(r.x);
    if (status != 3 && status != 4) {
        icon_position = static_cast<uint8_t>(icon_position + 2);
        if (icon_position >= r.x + r.width - 14) icon_position = static_cast<uint8_t>(r.x);
    }
    draw_icon(menu_item_param_ref(cursor).number, icon_position, r.y);
}

void rend_usb_icon(uint32_t cursor, const LcdRect& r) {
    const int32_t job = menu_param_int(kIdUsbJob);
    draw_icon(ref_of(cursor, job == 0 || job == 3 ? 1 : 0).number, r.x, r.y);
}

void rend_seconds_or_minutes(uint32_t cursor, const LcdRect& rect) {
    char text[kTextRoom];
    int_text(menu_item_param_ref(cursor), ref_int(ref_of(cursor, 1)) < 6 ? "%lds" : "%ldm", text, sizeof text);
    if (text[0] != '\0') draw(cursor, text, rect, kRendLeft);
}

void rend_composed_line(uint32_t cursor, const LcdRect& rect) {
    const MenuParamRef first = ref_of(cursor, 0);
    if ((first.kind & 0x7F) != kRefText) return;
    char text[96];
    std::snprintf(text, sizeof text, "%s", txt_text(first.number));
    size_t n = std::strlen(text);
    if (const ParamDirEntry* e = param_of(ref_of(cursor, 1))) {
        char number[kTextRoom];
        format_float(number, sizeof number, float_value(e), menu_param_decimals(e));
        std::snprintf(text + n, sizeof text - n, " %s", number);
        n = std::strlen(text);
    }
    if (const ParamDirEntry* u = param_of(ref_of(cursor, 2)); u != nullptr && u->id == kIdEngUnits1) {
        const int32_t v = par_get_int(u);
        const char* unit = v != 0 ? par_enum_text(u, static_cast<int16_t>(v)) : nullptr;
        if (unit != nullptr) std::snprintf(text + n, sizeof text - n, "%s", unit);
        n = std::strlen(text);
    }
    const MenuParamRef last = ref_of(cursor, 3);
    if ((last.kind & 0x7F) == kRefText) std::snprintf(text + n, sizeof text - n, " %s", txt_text(last.number));
    draw(cursor, text, rect, kRendLeft);
}

namespace {
// The choice mark of the record's running index: not offered, offered and chosen,
// offered; the index then moves on, back to 0 after the record's last choice.
void draw_mark(MenuChoiceRecord& record, const LcdRect& r) {
    static constexpr uint16_t kBits[16] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x0080,
                                           0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000};
    if (record.index >= 16) record.index = 0;
    const uint16_t bit = kBits[record.index];
    uint32_t shown = 5;
    if ((record.mask & bit) != 0) {
        const ParamDirEntry* e = menu_ref_param({kRefParam, record.param});
        shown = e != nullptr && (par_get_int(e) & bit) != 0 ? 4 : 3;
    }
    draw_icon(shown, r.x - 2, r.y - 2);
    record.index = static_cast<uint16_t>(record.index + 1 >= record.choices ? 0 : record.index + 1);
}
}  // namespace

void rend_mark_a(uint32_t, const LcdRect& rect) { draw_mark(menu_state.choice_a, rect); }
void rend_mark_b(uint32_t, const LcdRect& rect) { draw_mark(menu_state.choice_b, rect); }

void rend_chosen_text(uint32_t cursor, const LcdRect& rect) {
    const int32_t v = ref_int(ref_of(cursor, 0));
    const MenuParamRef ref = ref_of(cursor, v == 4 ? 3 : v == 1 ? 2 : 1);
    const uint8_t kind = ref.kind & 0x7F;
    if (kind == kRefNothing) return;
    const char* text = "BADDEF";
    if (ref.number == kMenuNone) text = "No param!";
    else if (kind == kRefText) text = txt_text(ref.number);
    else if (const ParamDirEntry* e = param_of(ref)) text = enum_text(e, par_get_int(e));
    if (text == nullptr || std::strcmp(text, "UNDEFINED!") == 0) return;
    draw(cursor, text, rect, kRendLeft);
}

void rend_text_by_display(uint32_t cursor, const LcdRect& rect) {
    rend_text(cursor, ref_of(cursor, pred_inverse_241(cursor) == 0xFF ? 1 : 0), rect, false);
}

void rend_text_by_tracks(uint32_t cursor, const LcdRect& rect) {
    rend_text(cursor, ref_of(cursor, menu_param_int(kIdProfilerTracks) > 1 ? 1 : 0), rect, false);
}

namespace {
// The loop the first reference's unit callback names: 1 loop 1, anything else loop 2.
uint16_t loop_of(const MenuParamRef& ref) {
    const ParamDirEntry* e = param_of(ref);
    if (e == nullptr || (e->desc->flags & PF_UNIT_CONV) == 0 || e->desc->unit == nullptr) return 0;
    const TAddr ctx = par_block_context(e);
    return ctx != 0 ? static_cast<uint16_t>(e->desc->unit(ctx) & 0xF) : 0;
}

// The reference a set-point value shows: the remote source's while the loop runs on
// it (loop 1 by its router selection 2, or 1 with three references), else the first.
uint32_t setpoint_ref(uint32_t cursor, bool three) {
    if (loop_of(menu_item_param_ref(cursor)) == 1) {
        if (menu_param_int(kIdSpSel1) != 1) return 0;
        const int32_t sel = menu_param_int(kIdRemoteSel1);
        if (sel == 2) return 1;
        return three && sel == 1 ? 2 : 0;
    }
    return menu_param_int(kIdSpSel2) == 1 && menu_param_int(kIdRemoteSel2) == 1 ? 1 : 0;
}
}  // namespace

void rend_setpoint_value(uint32_t cursor, const LcdRect& rect) {
    rend_value(cursor, ref_of(cursor, setpoint_ref(cursor, false)), rect, kRendRight, nullptr);
}

void rend_setpoint_value_centred(uint32_t cursor, const LcdRect& rect) {
    rend_value(cursor, ref_of(cursor, setpoint_ref(cursor, true)), rect, kRendCentre, nullptr);
}

namespace {
// While the language is 0 an alarm label gives way to its alternative (the next
// directory index).
uint16_t shown_label(uint16_t index) {
    constexpr uint16_t kLabels[] = {par_index("ALARMS_AlmLabel_99"),  par_index("ALARMS_AlmLabel_100"),
                                    par_index("ALARMS_AlmLabel_101"), par_index("ALARMS_AlmLabel_102"),
                                    par_index("ALARMS_AlmLabel_103"), par_index("ALARMS_AlmLabel_104"),
                                    par_index("ALARMS_AlmLabel_105")};
    static_assert(kLabels[0] == 625 && kLabels[6] == 685);
    if (menu_param_int(kIdLanguage) != 0) return index;
    for (uint16_t l : kLabels) {
        if (l == index) return static_cast<uint16_t>(index + 1);
    }
    return index;
}
}  // namespace

void rend_alarm_label(uint32_t cursor, const LcdRect& rect) {
    const int32_t entry = counted_entry(row_counter_a, 5, kMenuAlarmListCapacity);
    if (entry < 0) return;
    draw_string_of(cursor, {kRefParam, shown_label(menu_state.alarm_list[entry].label)}, rect, false);
}

void rend_alarm_state(uint32_t cursor, const LcdRect& rect) {
    const int32_t entry = counted_entry(row_counter_b, 5, kMenuAlarmListCapacity);
    if (entry < 0) return;
    const ParamDirEntry* e = menu_ref_param({kRefParam, menu_state.alarm_list[entry].status});
    if (e == nullptr) return;
    const char* text = enum_text(e, par_get_int(e));
    if (text != nullptr && std::strcmp(text, "UNDEFINED!") != 0) draw(cursor, text, rect, kRendLeft);
}

namespace {
int32_t rounded(const MenuParamRef& ref) {
    const float v = float_value(param_of(ref));
    return mvl_float_saturate(v >= 0.0f ? static_cast<double>(v) + 0.5 : static_cast<double>(v) - 0.5, INT32_MIN,
                              INT32_MAX);
}
}  // namespace

void rend_last_digit(uint32_t cursor, const LcdRect& rect) {
    if (param_of(menu_item_param_ref(cursor)) == nullptr) return;
    draw_number(cursor, rect, "%1d", static_cast<int>(rounded(menu_item_param_ref(cursor)) % 10));
}

void rend_tens(uint32_t cursor, const LcdRect& rect) {
    if (param_of(menu_item_param_ref(cursor)) == nullptr) return;
    const int32_t v = rounded(menu_item_param_ref(cursor));
    draw_number(cursor, rect, "%2d", static_cast<int>((v - v % 10) / 10));
}

void rend_latch_state(uint32_t cursor, const LcdRect& rect) {
    struct Latch {
        uint16_t reset, state;
        TextId latched, unlatched;
    };
    static constexpr Latch kLatches[] = {
        {223, 224, TXT_Output1Latched, TXT_Output1UnLatched},   {238, 239, TXT_Output2ALatched, TXT_Output2AUnLatched},
        {241, 242, TXT_Output2BLatched, TXT_Output2BUnLatched}, {254, 255, TXT_Output3ALatched, TXT_Output3AUnLatched},
        {257, 258, TXT_Output3BLatched, TXT_Output3BUnLatched}, {265, 274, TXT_Output4ALatched, TXT_Output4AUnLatched},
        {267, 275, TXT_Output4BLatched, TXT_Output4BUnLatched}, {269, 276, TXT_Output4CLatched, TXT_Output4CUnLatched},
        {271, 277, TXT_Output4DLatched, TXT_Output4DUnLatched},
    };
    const int32_t entry = counted_entry(row_counter_a, 5, kMenuParamListCapacity);
    if (entry < 0) return;
    for (const Latch& l : kLatches) {
        if (menu_state.param_list[entry].index != l.reset) continue;
        const int32_t state = int_value(menu_ref_param({kRefParam, l.state}));
        draw(cursor, txt_text(state != 0 ? l.latched : l.unlatched), rect, kRendLeft);
        return;
    }
}

void rend_unit_label(uint32_t cursor, const LcdRect& rect) {
    const int32_t t = ref_int(ref_of(cursor, 1));
    if (t < 8) {
        const ParamDirEntry* e = par_find(ref_int(ref_of(cursor, 0)) == 0 ? kIdEngUnits1 : kIdEngUnits2);
        const int32_t v = e != nullptr ? par_get_int(e) : 0;
        const char* text = v != 0 ? par_enum_text(e, static_cast<int16_t>(v)) : nullptr;
        if (text != nullptr) draw(cursor, text, rect, kRendLeft);
    } else if (t == 11 || t == 12) {
        draw(cursor, txt_text(TXT_Percent), rect, kRendLeft);
    }
}

void rend_input_status(uint32_t cursor, const LcdRect& rect) {
    const char* text = nullptr;
    const int32_t s1 = menu_param_int(kIdInputStatus1), s2 = menu_param_int(kIdInputStatus2);
    if (menu_param_int(kIdRatioError1) == 1) text = "DivBy0";
    else if (s1 == 3) text = txt_text(TXT_X1Open);
    else if (s2 == 3) text = txt_text(TXT_X2Open);
    else if (s1 == 1) text = txt_text(TXT_X1High);
    else if (s2 == 1) text = txt_text(TXT_X2High);
    else if (s1 == 2) text = txt_text(TXT_X1Low);
    else if (s2 == 2) text = txt_text(TXT_X2Low);
    if (text != nullptr) draw(cursor, text, rect, kRendLeft);
}

void rend_current_profile(uint32_t cursor, const LcdRect& rect) {
    char text[27];
    rend_copy_string(par_find(kIdCurrentProfile), text);
    draw(cursor, text[0] != '\0' ? text : txt_text(TXT_NoProfileSelected), rect, kRendCentre);
}

// --- Profile panels ------------------------------------------------------------------------------

namespace {

// The profile's name as the panels show it: "No Profile Selected" in the current
// language.
void panel_name(const MenuParamRef& ref, char (&out)[27]) {
    rend_copy_string(param_of(ref), out);
    if (std::strcmp(out, "No Profile Selected") == 0) txt_copy_bounded(out, sizeof out, txt_text(TXT_NoProfileSelected));
}

// A text centred for 6 columns a character, counted from column 0.
void panel_text(const char* text, const LcdRect& r, int y) {
    const int n = static_cast<int>(std::strlen(text));
    lcd_draw_text(text, r.width / 2 - 3 * n, y, menu_font_small);
}

// The panels' texts are in the small font, whatever the item's.
void panel_draw(const char* text, int x, int y) { lcd_draw_text(text, x, y, menu_font_small); }

bool idle_state(int32_t s) { return s == 0 || s == 3 || s == 4 || s == 5 || s == 6; }

void segment_text(const MenuParamRef& ref, char* out, size_t room) {
    std::snprintf(out, room, "%s %03ld", txt_text(TXT_Segment), static_cast<long>(ref_int(ref)));
}

// The part of a width that a share d of d + e fills, held to the width.
int share(float d, float e, int width) {
    const double total = static_cast<double>(d) + static_cast<double>(e);
    if (!(total > 0.0) || width <= 0) return 0;
    return mvl_float_saturate(static_cast<double>(e) / (total / width), 0, width);
}

}  // namespace

void rend_profile_panel(uint32_t cursor, const LcdRect& r) {
    char name[27];
    panel_name(ref_of(cursor, 4), name);
    const int32_t s = ref_int(ref_of(cursor, 6));
    lcd_rect(r, 1);
    const int half = (r.height - 1) / 2;
    const LcdRect upper{r.x + 1, r.y + 1, half - 1, r.width - 2};
    const LcdRect lower{r.x + 1, r.y + half + 1, r.height - half - 2, r.width - 2};
    if (idle_state(s)) {
        lcd_rect(upper, 0);
        lcd_rect(lower, 0);
        panel_text(name, r, r.y + 1);
        const ParamDirEntry* e = param_of(ref_of(cursor, 6));
        const char* state = e != nullptr ? par_enum_text(e, static_cast<int16_t>(s)) : nullptr;
        if (state != nullptr) panel_text(state, r, r.y + half + 2);
        return;
    }
    // The profile's and the segment's progress: the done share of each box stays set.
    const float done1 = float_value(param_of(ref_of(cursor, 0))), left1 = float_value(param_of(ref_of(cursor, 1)));
    const float done2 = float_value(param_of(ref_of(cursor, 2))), left2 = float_value(param_of(ref_of(cursor, 3)));
    const int g1 = share(done1, left1, upper.width), g2 = share(done2, left2, lower.width);
    lcd_rect({upper.x + upper.width - g1, upper.y, upper.height, g1}, 0);
    lcd_rect({lower.x + lower.width - g2, lower.y, lower.height, g2}, 0);
    panel_text(name, r, r.y + 1);
    char text[48];
    segment_text(ref_of(cursor, 5), text, sizeof text);
    panel_text(text, r, r.y + half + 2);
}

namespace {
void progress_box(uint32_t cursor, const LcdRect& r) {
    lcd_rect(r, 1);
    const int g = share(float_value(param_of(ref_of(cursor, 0))), float_value(param_of(ref_of(cursor, 1))), r.width - 2);
    lcd_rect({r.x + r.width - g - 1, r.y + 1, r.height - 2, g}, 0);
}
}  // namespace

void rend_progress_name(uint32_t cursor, const LcdRect& r) {
    progress_box(cursor, r);
    char name[27];
    panel_name(ref_of(cursor, 2), name);
    panel_draw(name, r.x + 2, r.y + 2);
}

void rend_progress_segment(uint32_t cursor, const LcdRect& r) {
    progress_box(cursor, r);
    const int32_t c = ref_int(ref_of(cursor, 3));
    const ParamDirEntry* state = param_of(ref_of(cursor, 4));
    char text[48] = {};
    if (idle_state(c)) {
        const char* t = state != nullptr ? par_enum_text(state, static_cast<int16_t>(c)) : nullptr;
        if (t != nullptr) txt_copy_bounded(text, sizeof text, t);
    } else {
        segment_text(ref_of(cursor, 2), text, sizeof text);
    }
    panel_draw(text, r.x + 2, r.y + 2);
    if (state != nullptr && par_get_int(state) != 0) {
        const char* own = par_enum_text(state, static_cast<int16_t>(par_get_int(state)));
        if (own != nullptr) panel_draw(own, r.x + 75, r.y + 2);
    }
}

// --- Trend graph ----------------------------------------------------------------------------------

namespace {

bool holds_sample(const TrendSample& s) {
    return std::isfinite(s.high) && std::isfinite(s.low) && s.high != 65535.0f && s.low != 65535.0f;
}

void pixel(int x, int y) { lcd_rect({x, y, 1, 1}, 1); }

// A vertical run between two rows (at least one pixel), cut at the graph's bottom;
// dotted: every fourth pixel of the running dot count left out.
void run(int x, int a, int b, int bottom, bool dotted, uint32_t& dots) {
    if (a > b) std::swap(a, b);
    if (b > bottom) b = bottom;
    if (a > b) a = b;
    for (int y = a; y <= b; ++y) {
        if (dotted && (++dots % 4) == 0) continue;
        pixel(x, y);
    }
}

}  // namespace

void rend_trend(uint32_t cursor, const LcdRect& r) {
    lcd_rect({r.x - 1, r.y - 1, r.height + 2, r.width - 3}, 0);
    const MenuParamRef top_ref = ref_of(cursor, 1);
    const uint16_t unit = loop_of(top_ref);
    if (unit != 1 && unit != 2) return;
    const TrendRing* ring = trend_ring(unit);  // the unit names the trend: 1 or 2
    if (ring == nullptr) return;
    const int32_t mode = ref_int(ref_of(cursor, 0));
    const float top = par_celsius_to_unit(float_value(param_of(top_ref)), unit);
    const float bottom = par_celsius_to_unit(float_value(param_of(ref_of(cursor, 2))), unit);
    if (std::isfinite(top) && std::isfinite(bottom) && top != bottom) {
        const double scale = 62.0 / (static_cast<double>(top) - bottom);
        const int h = r.height, graph_bottom = h - 10 < 79 ? h - 10 : 79;
        const auto row = [&](float v) {
            return mvl_float_saturate(h - (static_cast<double>(v) - bottom) * scale - 10.0, 0,
                                      static_cast<int32_t>(kLcdHeight) - 1);
        };
        const int tick_x = r.x + r.width - 5;
        lcd_rect({tick_x, h - 72, 1, 2}, 1);
        lcd_rect({tick_x, h - 11, 1, 2}, 1);
        uint32_t slot = ring->display % kTrendSlots, dots = 0;
        const uint32_t write = ring->write % kTrendSlots;
        for (int i = 0; i < r.width - 2; ++i) {
            // The newest slot shown is the one before the display index.
            slot = slot == 0 ? kTrendSlots - 1 : slot - 1;
            if (slot == write) break;
            const TrendSample& s = ring->slots[slot];
            if (!holds_sample(s)) continue;
            const int x = r.x + r.width - 3 - i;
            const TrendSample& newer = ring->slots[(slot + 1) % kTrendSlots];
            const bool joined = holds_sample(newer) && (slot + 1) % kTrendSlots != write;
            if (mode == 1 || mode == 2) {
                run(x, row(s.high), joined ? row(newer.high) : row(s.high), graph_bottom, false, dots);
                if (mode == 2) run(x, row(s.low), joined ? row(newer.low) : row(s.low), graph_bottom, true, dots);
            } else {
                run(x, row(s.low), row(s.high), graph_bottom, false, dots);
            }
            if ((s.marks & 0x0F) == 0) lcd_rect({x, h - 9, 3, 1}, 1);
            if ((s.marks & 0xF0) == 0) pixel(x, h - 5);
        }
    }
    if (pred_inverse_241(cursor) == 0xFF) rend_text(cursor, ref_of(cursor, 3), {2, 70, 7, 35}, false);
}
