#include "hmi/edit_handlers.h"

#include <cmath>
#include <cstdio>

#include "TargetWin/Runtime/TUMA77XX/d_shell/float_to_int.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/time_date.h"
#include "hmi/key_decode.h"
#include "hmi/menu_engine.h"
#include "hmi/menu_ids.h"
#include "hmi/menu_params.h"
#include "hmi/renderers.h"
#include "params/param_access.h"
#include "params/param_directory.h"
#include "params/texts.h"
#include "profiler/profile_store.h"
#include "profiler/trend_view.h"
#include "profiler/usb_stick.h"

namespace {

bool selectable(const HmiCursor& c, int item) {
    HmiCursor at = c;
    at.item = static_cast<uint8_t>(item);
    return item >= 0 && menu_item_selectable(menu_cursor_word(at));
}

}  // namespace

void menu_update_scroll_marks() {
    const MenuState& m = menu_state;
    menu_state.scroll_up = m.list_count <= 0 || m.list_selection == 0 ? 0xFF : 0;
    menu_state.scroll_down = m.list_count <= 0 || m.list_selection == m.list_count - 1 ? 0xFF : 0;
}

uint32_t edit_none(HmiCursor*, uint32_t) { return 0; }

uint32_t edit_list_scroll(HmiCursor* c, uint32_t key) {
    MenuState& m = menu_state;
    const int32_t count = m.list_count, slots = m.list_slots;
    if (count <= 0 || slots <= 0) return 7;
    const uint32_t cursor = menu_cursor_word(*c);
    const int first = menu_field_first_item(cursor), last = menu_field_last_item(cursor);
    if (first == kMenuNoIndex) return 7;
    int item = c->item;
    if (edit_direction(key) != kEditUp) {  // Down: the next entry
        if (++m.list_selection >= count) {
            m.list_selection = 0;
            m.list_top = 0;
            item = first;
        } else {
            int next = item + 1;
            while (next <= last && !selectable(*c, next)) ++next;
            if (next <= last) {
                item = next;
            } else if (++m.list_top > count - slots) {
                m.list_top = 0;
            }
        }
    } else {  // Up: the previous entry
        if (--m.list_selection < 0) {
            m.list_selection = count - 1;
            int32_t n = (count - 1) % slots;
            if (n == 0) n = slots - 1;
            m.list_top = count - n - 1 > 0 ? count - n - 1 : 0;
            if (n > count - 1) n = count - 1;
            item = first + n;
        } else {
            int previous = item - 1;
            while (previous >= first && !selectable(*c, previous)) --previous;
            if (previous >= first) {
                item = previous;
            } else if (--m.list_top < 0) {
                m.list_top = count - slots > 0 ? count - slots : 0;
            }
        }
    }
    c->item = static_cast<uint8_t>(item);
    menu_set_select_mark(c->field, c->item);
    menu_update_scroll_marks();
    return edit_direction(key) == kEditUp ? 4 : 3;
}

uint32_t edit_lock_code(HmiCursor*, uint32_t key) {
    MenuState& m = menu_state;
    if (edit_stage(key) == 0) m.lock_step = 1;
    int32_t v = m.edit_value;
    uint32_t result = 0;
    if (edit_direction(key) == kEditUp) {
        v += m.lock_step;
        if (v > 9999) v = 9999, result = 2;
    } else {
        v -= m.lock_step;
        if (v <= 0) v = 1, result = 2;
    }
    if (result == 0 && edit_stage(key) == kEditFastRepeat && m.lock_step <= 1000 && v % (10 * m.lock_step) == 0) {
        m.lock_step *= 10;
        result = 1;
    }
    m.edit_value = v;
    return result;
}

// --- Shared pieces ---------------------------------------------------------------------------------

namespace {

bool up(uint32_t key) { return edit_direction(key) == kEditUp; }

bool int_kind(uint16_t k) { return k == PK_INT || k == PK_BITS; }
bool float_kind(uint16_t k) { return k == PK_FLOAT || k == PK_FLOAT_10 || k == PK_FLOAT_11; }

// The item's parameter: its first reference when that is of kind 3.
const ParamDirEntry* item_param(const HmiCursor& c) {
    const MenuParamRef ref = menu_item_param_ref(menu_cursor_word(c));
    return (ref.kind & 0x7F) == kRefParam ? menu_ref_param(ref) : nullptr;
}

// The largest value step: ten times it, in units of up to four shown digits, stays
// far inside 64 bits.
constexpr int64_t kMaxValueStep = 100000000;

int64_t power_of_ten(uint32_t n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

void set_float(const ParamDirEntry* e, double v) { par_set_float(e, static_cast<float>(v)); }

// Wraps a field within lo..hi one step up or down.
int step_wrapped(int v, int lo, int hi, bool increase) {
    if (increase) return v >= hi ? lo : v + 1;
    return v <= lo ? hi : v - 1;
}

// Splits the item's duration, lets `change` edit the parts, joins and writes it.
template <typename Change>
uint32_t edit_duration(HmiCursor* c, bool minutes_only, Change change) {
    const ParamDirEntry* e = item_param(*c);
    if (e == nullptr || !float_kind(par_kind(e))) return 0;
    DurationParts d{};
    if (minutes_only) tm_split_min_sec(par_get_float(e), &d);
    else tm_split_dhms(par_get_float(e), &d);
    change(d);
    par_set_float(e, minutes_only ? tm_join_min_sec(d) : tm_join_dhms(d));
    return 0;
}

uint32_t edit_date_field(HmiCursor* c, uint32_t field, uint32_t key) {
    const ParamDirEntry* e = item_param(*c);
    if (e == nullptr || !float_kind(par_kind(e))) return 0;
    DateParts d{};
    tm_unpack_date(par_get_float(e), &d);
    menu_date_step(&d, field, up(key));
    par_set_float(e, tm_pack_date(d));
    return 0;
}

bool month_first() { return menu_param_int(kIdDateFormat) != 0; }

void set_jog(uint16_t id, uint32_t key) { menu_set_param_int(id, up(key) ? 2 : 1); }

// The next or previous enumeration value, wrapping at the ends.
void step_enum(const ParamDirEntry* e, uint32_t key) {
    if (e == nullptr) return;
    const int16_t v = static_cast<int16_t>(par_get_int(e));
    int16_t n = up(key) ? par_enum_next(e, v) : par_enum_prev(e, v);
    if (n == v) n = up(key) ? par_enum_next(e, -32768) : par_enum_prev(e, 32767);
    par_set_int(e, n);
}

// The parameter of the available-parameter list's entry that the item shows.
const ParamDirEntry* listed_param(const HmiCursor& c) {
    const int32_t entry = menu_state.list_top + rend_list_slot(menu_cursor_word(c));
    if (entry < 0 || entry >= menu_state.list_count || entry >= static_cast<int32_t>(kMenuParamListCapacity)) return nullptr;
    return menu_ref_param({kRefParam, menu_state.param_list[entry].index});
}

}  // namespace

// --- The value editor -------------------------------------------------------------------------------

uint32_t edit_value(HmiCursor* c, uint32_t key) {
    MenuState& m = menu_state;
    const ParamDirEntry* e = item_param(*c);
    if (e == nullptr) return 0;
    ParamLimits l{};
    par_get_limits(e, &l);
    if (edit_stage(key) == 0) m.value_step = 1;
    const bool buffered = menu_row_buffered(menu_cursor_word(*c));
    const bool fast = edit_stage(key) == kEditFastRepeat;
    const uint16_t kind = par_kind(e);
    uint32_t result = 0;
    const int64_t step = m.value_step;
    if (int_kind(kind)) {
        int64_t v = buffered ? m.edit_value : par_get_int(e);
        v += up(key) ? step : -step;
        if (v > l.max.i) v = l.max.i, result = 2;
        else if (v < l.min.i) v = l.min.i, result = 2;
        else if (fast && step < kMaxValueStep && v % (10 * step) == 0) m.value_step *= 10, result = 1;
        if (buffered) m.edit_value = static_cast<int32_t>(v);
        else par_set_int(e, static_cast<int32_t>(v));
        return result;
    }
    if (!float_kind(kind)) return 0;
    const uint32_t d = menu_param_decimals(e);
    int64_t v = buffered ? m.edit_value : menu_scale_to_int(par_get_float(e), d);
    int64_t s = step;
    if (v > 99999 || v < -9999) {
        // More digits than the display shows: step in units of the last digit shown.
        char digits[24];
        const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(v));
        int n = length - (d == 0 ? 6 : 5);
        if (n > 4) n = 4;
        if (n > 0) {
            s = power_of_ten(static_cast<uint32_t>(n)) * step;
            v -= v % s;
        }
    }
    v += up(key) ? s : -s;
    double t = static_cast<double>(v) / static_cast<double>(power_of_ten(d));
    if (t < l.min.f) t = l.min.f, result = 2;
    else if (t > l.max.f) t = l.max.f, result = 2;
    else if (fast && step < kMaxValueStep && v % (10 * s) == 0) m.value_step *= 10, result = 1;
    if (buffered) m.edit_value = menu_scale_to_int(static_cast<float>(t), d);
    else set_float(e, t);
    return result;
}

uint32_t edit_next_value(HmiCursor* c, uint32_t key) {
    HmiCursor next = *c;
    next.item = static_cast<uint8_t>(next.item + 1);
    return edit_value(&next, key);
}

uint32_t edit_tenths_digit(HmiCursor* c, uint32_t key) {
    const ParamDirEntry* e = item_param(*c);
    if (e == nullptr || !float_kind(par_kind(e))) return 0;
    ParamLimits l{};
    par_get_limits(e, &l);
    const int64_t v = menu_scale_to_int(par_get_float(e), 1);
    const int64_t sign = v < 0 ? -1 : 1;
    const int digit = static_cast<int>((v < 0 ? -v : v) % 10);
    const int64_t scaled = v - sign * digit + sign * step_wrapped(digit, 0, 9, up(key));
    double t = static_cast<double>(scaled) / 10.0;
    if (t > l.max.f) t = l.max.f;
    set_float(e, t);
    return 0;
}

// --- Lists ---------------------------------------------------------------------------------------------

uint32_t edit_list_choice(HmiCursor* c, uint32_t key) {
    const uint32_t moved = edit_list_scroll(c, key);
    if (moved == 7) return 7;
    const int32_t s = menu_state.list_selection;
    const uint32_t cursor = menu_cursor_word(*c);
    if (!menu_row_buffered(cursor) && s >= 0 && s < static_cast<int32_t>(kMenuListCapacity)) {
        menu_item_store_value(cursor, menu_state.value_list[s].value);
    }
    return up(key) ? 6 : 5;
}

uint32_t edit_stick_scroll(HmiCursor* c, uint32_t key) {
    uint32_t result = 7;
    if (up(key)) {
        if (usb_stick_scroll_up() != 0) {
            if (c->item > 1) --c->item;
            result = 6;
        }
    } else if (usb_stick_scroll_down() != 0) {
        if (c->item <= 3) ++c->item;
        result = 5;
    }
    menu_state.scroll_up = usb_stick_can_scroll_up() != 0 ? 0 : 0xFF;
    menu_state.scroll_down = usb_stick_can_scroll_down() != 0 ? 0 : 0xFF;
    if (result != 7) menu_set_select_mark(c->field, c->item);
    return result;
}

uint32_t edit_view_scroll(HmiCursor*, uint32_t key) {
    MenuState& m = menu_state;
    if (up(key)) {
        if (m.list_top > 0) --m.list_top;
    } else if (m.list_top < m.list_count - 5 && m.list_top < 2) {
        ++m.list_top;
    }
    m.scroll_up = m.list_top <= 0 ? 0xFF : 0;
    m.scroll_down = m.list_top >= 2 || m.list_top >= m.list_count - 5 ? 0xFF : 0;
    return up(key) ? 6 : 5;
}

// --- Profile and segment windows --------------------------------------------------------------------------

namespace {

// The window of at most four entries {text, profile row or segment number} over the
// profiles or segments first..last.
struct Window {
    int32_t first, last;
    bool segments;
    TAddr ctx;
    const ParamDirEntry* types;  // the segment-type enumeration
    bool delete_page;            // page 32, "Delete a Segment"
};

const char* segment_text(const Window& w, int32_t n) {
    const uint8_t type = prof_segment_type(w.ctx, static_cast<uint32_t>(n));
    const char* text = w.types != nullptr ? par_enum_text(w.types, type) : nullptr;
    return text != nullptr ? text : "Def. Error";
}

// The entry after (before) the given one; false when there is none.
bool neighbour(const Window& w, int32_t value, bool next, MenuListEntry* out) {
    if (w.segments) {
        const int32_t n = next ? value + 1 : value - 1;
        if (n < w.first || n > w.last) return false;
        *out = {segment_text(w, n), n};
        return true;
    }
    const ProfileDirEntry* entry = nullptr;
    const uint32_t row = static_cast<uint32_t>(value);
    const uint32_t found = next ? prof_next_profile(row, &entry) : prof_prev_profile(row, &entry);
    if (found == row || static_cast<int32_t>(found) > w.last || static_cast<int32_t>(found) < w.first) return false;
    *out = {entry->Name, static_cast<int32_t>(found)};
    return true;
}

bool ends_profile(const Window& w, int32_t n) { return w.segments && prof_segment_type(w.ctx, static_cast<uint32_t>(n)) >= 6; }

// From the first valid entry forwards.
void reload_forward(const Window& w) {
    MenuState& m = menu_state;
    m.list_count = 0;
    MenuListEntry e{};
    bool have = false;
    if (w.segments) {
        if (w.first <= w.last) e = {segment_text(w, w.first), w.first}, have = true;
    } else {
        have = neighbour(w, w.first - 1, true, &e);
    }
    while (have && m.list_count < 4) {
        m.value_list[m.list_count++] = e;
        if (ends_profile(w, e.value)) {
            if (w.delete_page) --m.list_count;
            break;
        }
        have = neighbour(w, e.value, true, &e);
    }
    m.list_selection = 0;
    m.list_top = 0;
}

// Ending with the last valid entry, built backwards.
void reload_backward(const Window& w) {
    MenuState& m = menu_state;
    MenuListEntry found[4];
    int32_t n = 0;
    MenuListEntry e{};
    bool have = false;
    // The last valid segment; on "Delete a Segment" one below it when that one ends
    // the profile (the segment limit there already leaves the end out, and leaving out
    // one more would hide the last segment that can be deleted).
    const int32_t last = w.segments && w.delete_page && ends_profile(w, w.last) ? w.last - 1 : w.last;
    if (w.segments) {
        if (w.first <= last) e = {segment_text(w, last), last}, have = true;
    } else {
        have = neighbour(w, w.last + 1, false, &e);
    }
    while (have && n < 4) {
        found[n++] = e;
        have = neighbour(w, e.value, false, &e);
    }
    m.list_count = n;
    for (int32_t i = 0; i < n; ++i) m.value_list[i] = found[n - 1 - i];
    m.list_selection = n > 0 ? n - 1 : 0;
    m.list_top = 0;
}

uint32_t scroll_window(HmiCursor* c, uint32_t key, const Window& w) {
    MenuState& m = menu_state;
    const uint32_t cursor = menu_cursor_word(*c);
    const uint8_t first_item = menu_field_first_item(cursor);
    if (first_item == kMenuNoIndex || m.list_count <= 0) return 7;
    const int32_t count = m.list_count > 4 ? 4 : m.list_count;
    if (!up(key)) {
        if (m.list_selection < count - 1) {
            ++m.list_selection;
        } else if (m.value_list[count - 1].value >= w.last) {
            reload_forward(w);
        } else {
            MenuListEntry next{};
            if (neighbour(w, m.value_list[count - 1].value, true, &next)) {
                for (int32_t i = 0; i + 1 < count; ++i) m.value_list[i] = m.value_list[i + 1];
                m.value_list[count - 1] = next;
            } else {
                reload_forward(w);
            }
        }
    } else {
        if (m.list_selection > 0) {
            --m.list_selection;
        } else if (m.value_list[0].value <= w.first) {
            reload_backward(w);
        } else {
            MenuListEntry previous{};
            if (neighbour(w, m.value_list[0].value, false, &previous)) {
                for (int32_t i = count - 1; i > 0; --i) m.value_list[i] = m.value_list[i - 1];
                m.value_list[0] = previous;
            } else {
                reload_backward(w);
            }
        }
    }
    // The item on the selection's slot.
    HmiCursor at = *c;
    int32_t seen = 0;
    const uint8_t last_item = menu_field_last_item(cursor);
    for (uint32_t i = first_item; i <= last_item; ++i) {
        at.item = static_cast<uint8_t>(i);
        if (!menu_item_selectable(menu_cursor_word(at))) continue;
        if (seen++ == m.list_selection) {
            c->item = at.item;
            break;
        }
    }
    menu_set_select_mark(c->field, c->item);
    const int32_t selected = m.list_count > 0 ? m.value_list[m.list_selection].value : 0;
    m.scroll_up = m.list_count <= 0 || selected <= w.first ? 0xFF : 0;
    m.scroll_down = m.list_count <= 0 || selected >= w.last ? 0xFF : 0;
    if (!menu_row_buffered(menu_cursor_word(*c)) && m.list_count > 0) menu_item_store_value(menu_cursor_word(*c), selected);
    return up(key) ? 6 : 5;
}

Window window_of(const HmiCursor& c, bool segments) {
    Window w{0, -1, segments, 0, nullptr, c.page == 32};
    const ParamDirEntry* e = item_param(c);
    if (e == nullptr) return w;
    ParamLimits l{};
    par_get_limits(e, &l);
    if (float_kind(par_kind(e))) {
        w.first = mvl_float_saturate(l.min.f, INT32_MIN, INT32_MAX);
        w.last = mvl_float_saturate(l.max.f, INT32_MIN, INT32_MAX);
    } else {
        w.first = l.min.i;
        w.last = l.max.i;
    }
    if (w.first < 0) w.first = 0;
    if (!segments && w.last >= static_cast<int32_t>(kProfRows)) w.last = kProfRows - 1;
    if (segments) {
        const MenuParamRef type = menu_item_ref(menu_cursor_word(c), 1);
        w.types = menu_ref_param({kRefParam, type.number});
        w.ctx = par_block_context(par_find(kIdSegmentType));
    }
    return w;
}

}  // namespace

uint32_t edit_profile_scroll(HmiCursor* c, uint32_t key) { return scroll_window(c, key, window_of(*c, false)); }

uint32_t edit_segment_scroll(HmiCursor* c, uint32_t key) { return scroll_window(c, key, window_of(*c, true)); }

// --- Times and dates -------------------------------------------------------------------------------------

uint8_t menu_days_in_month(uint32_t month, uint32_t year) {
    static constexpr uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 31;
    return month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
}

void menu_date_step(DateParts* d, uint32_t field, bool increase) {
    if (d->day == 0 && d->month == 0 && d->year == 0) {
        d->weekday = 1;
        d->month = 1;
        return;
    }
    const int days = menu_days_in_month(d->month, d->year);
    if (field == 0) {
        if (increase) d->day = static_cast<uint8_t>(d->day >= days ? 1 : d->day + 1);
        else d->day = static_cast<uint8_t>(d->day <= 1 ? days : d->day - 1);
        return;
    }
    if (field == 1) d->month = static_cast<uint8_t>(step_wrapped(d->month < 1 || d->month > 12 ? 1 : d->month, 1, 12, increase));
    else d->year = static_cast<uint8_t>(step_wrapped(d->year > 99 ? 0 : d->year, 0, 99, increase));
    const uint8_t room = menu_days_in_month(d->month, d->year);
    if (d->day > room) d->day = room;
}

uint32_t edit_date_first(HmiCursor* c, uint32_t key) { return edit_date_field(c, month_first() ? 1 : 0, key); }
uint32_t edit_date_second(HmiCursor* c, uint32_t key) { return edit_date_field(c, month_first() ? 0 : 1, key); }
uint32_t edit_date_year(HmiCursor* c, uint32_t key) { return edit_date_field(c, 2, key); }

uint32_t edit_dhms_minutes(HmiCursor* c, uint32_t key) {
    return edit_duration(c, false, [&](DurationParts& d) { d.minutes = static_cast<uint8_t>(step_wrapped(d.minutes, 0, 59, up(key))); });
}
uint32_t edit_dhms_seconds(HmiCursor* c, uint32_t key) {
    return edit_duration(c, false, [&](DurationParts& d) { d.seconds = static_cast<uint8_t>(step_wrapped(d.seconds, 0, 59, up(key))); });
}
uint32_t edit_dhms_hours(HmiCursor* c, uint32_t key) {
    return edit_duration(c, false, [&](DurationParts& d) { d.hours = static_cast<uint8_t>(step_wrapped(d.hours, 0, 23, up(key))); });
}
uint32_t edit_ms_minutes(HmiCursor* c, uint32_t key) {
    return edit_duration(c, true, [&](DurationParts& d) { d.minutes = static_cast<uint8_t>(step_wrapped(d.minutes, 0, 99, up(key))); });
}
uint32_t edit_ms_seconds(HmiCursor* c, uint32_t key) {
    return edit_duration(c, true, [&](DurationParts& d) { d.seconds = static_cast<uint8_t>(step_wrapped(d.seconds, 0, 59, up(key))); });
}

uint32_t edit_dhms_hours99(HmiCursor* c, uint32_t key) {
    return edit_duration(c, false, [&](DurationParts& d) {
        if (up(key)) {
            if (d.hours <= 22 && (d.days <= 3 || d.hours <= 2)) ++d.hours;
            else if (d.days > 3) d.days = 0, d.hours = 0;
            else d.hours = 0, ++d.days;
        } else if (d.hours > 0) {
            --d.hours;
        } else if (d.days > 0) {
            --d.days;
            d.hours = 23;
        } else {
            d.hours = 99;  // joined: 4 days 3 hours
        }
    });
}

namespace {

// A minutes/seconds field bounded by the parameter's maximum less a second; the
// joined value capped at the maximum; the tenths kept when asked.
uint32_t edit_limited(HmiCursor* c, uint32_t key, bool minutes, bool tenths) {
    const ParamDirEntry* e = item_param(*c);
    if (e == nullptr || !float_kind(par_kind(e))) return 0;
    ParamLimits l{};
    par_get_limits(e, &l);
    DurationParts bound{}, d{};
    tm_split_min_sec(l.max.f - 1.0f, &bound);
    const float v = par_get_float(e);
    tm_split_min_sec(v, &d);
    uint8_t& field = minutes ? d.minutes : d.seconds;
    const uint8_t limit = minutes ? bound.minutes : bound.seconds;
    if (up(key)) field = static_cast<uint8_t>(field < limit ? field + 1 : 0);
    else field = static_cast<uint8_t>(field == 0 ? limit : field - 1);
    double t = tm_join_min_sec(d);
    if (tenths && std::isfinite(v)) t += static_cast<double>(v) - std::floor(static_cast<double>(v));
    if (t > l.max.f) t = l.max.f;
    set_float(e, t);
    return 0;
}

}  // namespace

uint32_t edit_ms_limited_seconds(HmiCursor* c, uint32_t key) { return edit_limited(c, key, false, false); }
uint32_t edit_ms_limited_minutes(HmiCursor* c, uint32_t key) { return edit_limited(c, key, true, false); }
uint32_t edit_mst_limited_seconds(HmiCursor* c, uint32_t key) { return edit_limited(c, key, false, true); }

// --- Characters ---------------------------------------------------------------------------------------------

namespace {
bool member(unsigned char c) {
    return c == ' ' || c == '(' || c == ')' || c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' ||
           (c >= 'a' && c <= 'z');
}
}  // namespace

char edit_char_next(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == 'z') return ' ';
    if (c < ' ') return 'z';
    for (unsigned next = c + 1u; next <= 'z'; ++next) {
        if (member(static_cast<unsigned char>(next))) return static_cast<char>(next);
    }
    return ' ';
}

char edit_char_prev(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == ' ') return 'z';
    if (c == 0 || c >= 124) return ' ';
    if (c < ' ') return 'z';
    // A member goes to the one before it; any other character to the member below it.
    for (int below = member(c) ? c - 1 : c; below >= ' '; --below) {
        if (member(static_cast<unsigned char>(below))) return static_cast<char>(below);
    }
    return ' ';
}

uint32_t edit_text_char(HmiCursor* c, uint32_t key) {
    const int32_t position = rend_list_slot(menu_cursor_word(*c));
    char* text = menu_state.edit_text;
    if (position < 0 || position >= static_cast<int32_t>(sizeof menu_state.edit_text - 1)) return 0;
    if (c->page == 7 && position > 0 && text[position - 1] == ' ') return 0;
    text[position] = up(key) ? edit_char_next(text[position]) : edit_char_prev(text[position]);
    return 0;
}

// --- Enumerations, masks, trend, valve ------------------------------------------------------------------------

uint32_t edit_enum_wrap(HmiCursor* c, uint32_t key) {
    step_enum(item_param(*c), key);
    return 0;
}

uint32_t edit_listed_enum(HmiCursor* c, uint32_t key) {
    step_enum(listed_param(*c), key);
    return 0;
}

uint32_t edit_listed_enum_slow(HmiCursor* c, uint32_t key) {
    if (key_press_count() == 20) step_enum(listed_param(*c), key);
    return 0;
}

namespace {
uint32_t edit_mask_bit(const MenuChoiceRecord& record, const HmiCursor& c, uint32_t key) {
    if (c.item < 1 || c.item > 16) return 0;
    const ParamDirEntry* e = menu_ref_param({kRefParam, record.param});
    if (e == nullptr) return 0;
    const int32_t bit = 1 << (c.item - 1);
    const int32_t v = par_get_int(e);
    par_set_int(e, up(key) ? (v | bit) : (v & ~bit));
    return 0;
}
}  // namespace

uint32_t edit_mask_bit_a(HmiCursor* c, uint32_t key) { return edit_mask_bit(menu_state.choice_a, *c, key); }
uint32_t edit_mask_bit_b(HmiCursor* c, uint32_t key) { return edit_mask_bit(menu_state.choice_b, *c, key); }

uint32_t edit_trend_cursor(HmiCursor* c, uint32_t key) {
    const MenuParamRef ref = menu_item_ref(menu_cursor_word(*c), 2);
    const ParamDirEntry* e = (ref.kind & 0x7F) == kRefParam ? menu_ref_param(ref) : nullptr;
    if (e == nullptr || (e->desc->flags & PF_UNIT_CONV) == 0 || e->desc->unit == nullptr) return 0;
    const TAddr ctx = par_block_context(e);
    const uint32_t trend = ctx != 0 ? e->desc->unit(ctx) & 0xFu : 0u;
    if (trend != 1 && trend != 2) return 0;
    if (up(key)) trend_display_forward(trend);
    else trend_display_back(trend);
    return 0;
}

uint32_t edit_valve_jog_adjust(HmiCursor*, uint32_t key) {
    if (menu_param_int(kIdValveAdjust) == 1) set_jog(kIdValveJog1, key);
    return 0;
}
uint32_t edit_valve_jog(HmiCursor*, uint32_t key) {
    set_jog(kIdValveJog1, key);
    return 0;
}
uint32_t edit_valve_jog_loop2(HmiCursor*, uint32_t key) {
    set_jog(kIdValveJog2, key);
    return 0;
}
