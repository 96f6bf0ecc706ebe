#include "hmi/menu_engine.h"

#include <cmath>
#include <cstring>

#include "TargetWin/Runtime/TUMA77XX/d_shell/float_to_int.h"
#include "data/common/menu_device.h"
#include "hmi/key_decode.h"
#include "hmi/menu_ids.h"
#include "hmi/menu_params.h"
#include "hmi/renderers.h"
#include "params/param_access.h"
#include "params/param_data.h"
#include "params/param_directory.h"

MenuState menu_state;

namespace {

const MenuTables* tables_in_force = &menu_device_tables;

const MenuTables& T() { return *tables_in_force; }

// --- The run-time row lists: little-endian u16 cells ---------------------------------

template <size_t N>
constexpr std::array<uint8_t, 2 * N> packed_rows(const MenuSpan<uint16_t>& initial) {
    std::array<uint8_t, 2 * N> out{};
    for (size_t i = 0; i < N; ++i) {
        const uint16_t v = i < initial.count ? initial.data[i] : kMenuNone;
        out[2 * i] = static_cast<uint8_t>(v & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return out;
}

std::array<uint8_t, 2 * kSupervisorRowCells> supervisor_rows =
    packed_rows<kSupervisorRowCells>(menu_device_initial_supervisor_rows);
std::array<uint8_t, 2 * kOperationRowCells> operation_rows =
    packed_rows<kOperationRowCells>(menu_device_initial_operation_rows);

uint16_t cell(const uint8_t* list, uint32_t cells, uint32_t i) {
    if (i >= cells) return kMenuNone;
    return static_cast<uint16_t>(list[2 * i] | list[2 * i + 1] << 8);
}

constexpr uint8_t kSupervisorPage = 3;

bool runtime_page(const MenuPage& p) { return (p.flags & 0x80) != 0; }

// The cells of the list a page reads its rows from.
struct RowList {
    const uint8_t* runtime = nullptr;  // run-time list (bytes), or null for the constant lists
    uint32_t cells = 0;
    uint32_t start = 0;                // constant lists: the page's first entry
};

RowList list_of(uint32_t page) {
    const MenuPage* p = T().pages.at(page);
    if (p == nullptr) return {};
    if (runtime_page(*p)) {
        if (page == kSupervisorPage) return {supervisor_rows.data(), kSupervisorRowCells, 0};
        return {operation_rows.data(), kOperationRowCells, 0};
    }
    const uint32_t start = p->row_list;
    return {nullptr, start < T().row_lists.count ? T().row_lists.count - start : 0, start};
}

uint16_t list_entry(const RowList& l, uint32_t i) {
    if (i >= l.cells) return kMenuNone;
    if (l.runtime != nullptr) return cell(l.runtime, l.cells, i);
    return T().row_lists.data[l.start + i];
}

int8_t signed_byte(uint8_t b) { return static_cast<int8_t>(b); }

HmiCursor& C() { return menu_state.cursor; }

uint32_t with_field_item(uint32_t cursor, uint8_t field, uint8_t item) {
    HmiCursor c = menu_cursor_of(cursor);
    c.field = field;
    c.item = item;
    return menu_cursor_word(c);
}

const MenuPageFn* page_fn(uint32_t entry) { return T().page_fns.at(entry); }

uint8_t run_guard(uint8_t entry, uint32_t cursor) {
    const MenuPageFn* f = entry <= 5 ? page_fn(entry) : nullptr;
    // A guard the table does not hold refuses editing: better no edit than an edit
    // the page should not allow.
    return f != nullptr && f->value != nullptr ? f->value(cursor) : 0xFF;
}

const MenuHandlerPair* handler_pair(uint32_t cursor) {
    const MenuRow* r = menu_row(cursor);
    return r != nullptr ? r->handlers.at(menu_item_index(cursor)) : nullptr;
}

// Wrap handlers do not start another wrap handler: a page whose only visible row is
// the one a wrap handler steps from would otherwise call it without end.
bool wrap_running = false;

bool all_pages(uint8_t page, std::initializer_list<uint8_t> pages) {
    for (uint8_t p : pages) {
        if (p == page) return true;
    }
    return false;
}

}  // namespace

const MenuTables& menu_tables() { return T(); }

void menu_use_tables(const MenuTables* tables) { tables_in_force = tables != nullptr ? tables : &menu_device_tables; }

uint8_t* menu_image_a() { return operation_rows.data() + 2 * 41; }
uint8_t* menu_image_b() { return supervisor_rows.data() + 2 * 2; }
static_assert(2 * 41 + kMenuImageASize == 2 * kOperationRowCells, "image A ends with the operation list");
static_assert(2 * 2 + kMenuImageBSize <= 2 * kSupervisorRowCells, "image B lies inside the supervisor list");

uint16_t menu_supervisor_row(uint32_t i) { return cell(supervisor_rows.data(), kSupervisorRowCells, i); }
uint16_t menu_operation_row(uint32_t i) { return cell(operation_rows.data(), kOperationRowCells, i); }

void menu_reset_row_lists(const MenuTables& tables) {
    supervisor_rows = packed_rows<kSupervisorRowCells>(tables.supervisor_rows);
    operation_rows = packed_rows<kOperationRowCells>(tables.operation_rows);
}

// --- Look-ups ------------------------------------------------------------------------

const MenuPage* menu_page(uint32_t page) { return T().pages.at(page); }

// A row exists when no end mark comes before it; only the entries up to it are read,
// as this is asked for every field of every row drawn.
uint16_t menu_row_def(uint32_t cursor) {
    const HmiCursor c = menu_cursor_of(cursor);
    const RowList l = list_of(c.page);
    for (uint32_t i = 0; i < c.row; ++i) {
        if (list_entry(l, i) == kMenuNone) return kMenuNone;
    }
    return list_entry(l, c.row);
}

uint32_t menu_row_count(uint32_t page) {
    const RowList l = list_of(page);
    uint32_t n = 0;
    while (n < l.cells && list_entry(l, n) != kMenuNone) ++n;
    return n;
}

const MenuRow* menu_row(uint32_t cursor) {
    const uint16_t n = menu_row_def(cursor);
    return n == kMenuNone ? nullptr : T().lines.at(n);
}

namespace {
const MenuRowLayout* layout_of(uint32_t cursor) {
    const MenuRow* r = menu_row(cursor);
    return r != nullptr ? T().layouts.at(r->layout) : nullptr;
}
}  // namespace

uint32_t menu_field_count(uint32_t cursor) {
    const MenuRowLayout* l = layout_of(cursor);
    return l != nullptr ? l->fields.count : 0;
}

const MenuField* menu_field_def(uint32_t cursor) {
    const MenuRowLayout* l = layout_of(cursor);
    if (l == nullptr) return nullptr;
    const uint8_t* number = l->fields.at(menu_cursor_of(cursor).field);
    return number != nullptr ? T().fields.at(*number) : nullptr;
}

const MenuFieldEntry* menu_field_entry(uint32_t cursor) {
    const MenuRow* r = menu_row(cursor);
    return r != nullptr && menu_cursor_of(cursor).field < menu_field_count(cursor) ? r->fields.at(menu_cursor_of(cursor).field)
                                                                                    : nullptr;
}

namespace {
LcdRect rect_of(uint16_t number) {
    const MenuRect* r = T().rects.at(number);
    if (r == nullptr) return {};
    return {r->x, r->y, r->height, r->width};
}
}  // namespace

LcdRect menu_field_rect(uint32_t cursor) {
    const MenuField* f = menu_field_def(cursor);
    return f != nullptr ? rect_of(f->rect) : LcdRect{};
}

const MenuItem* menu_item_def(uint32_t cursor) {
    const MenuField* f = menu_field_def(cursor);
    if (f == nullptr) return nullptr;
    const uint8_t* number = f->items.at(menu_cursor_of(cursor).item);
    return number != nullptr ? T().items.at(*number) : nullptr;
}

LcdRect menu_item_rect(uint32_t cursor) {
    const MenuItem* i = menu_item_def(cursor);
    return i != nullptr ? rect_of(i->rect) : LcdRect{};
}

uint32_t menu_item_count(uint32_t cursor) {
    const MenuField* f = menu_field_def(cursor);
    return f != nullptr ? f->items.count : 0;
}

const LcdFont* menu_item_font(uint32_t cursor) {
    const MenuItem* i = menu_item_def(cursor);
    if (i == nullptr) return nullptr;
    const LcdFont* const* f = T().fonts.at(i->flags & kItemFontMask);
    return f != nullptr ? *f : nullptr;
}

uint8_t menu_field_first_item(uint32_t cursor) {
    const MenuField* f = menu_field_def(cursor);
    return f != nullptr ? f->first_selectable : kMenuNoIndex;
}

uint8_t menu_field_last_item(uint32_t cursor) {
    const MenuField* f = menu_field_def(cursor);
    return f != nullptr ? f->last_selectable : kMenuNoIndex;
}

bool menu_field_has_items(uint32_t cursor) { return menu_field_first_item(cursor) != kMenuNoIndex; }

bool menu_field_has_list(uint32_t cursor) {
    const MenuFieldEntry* e = menu_field_entry(cursor);
    return e != nullptr && e->list_provider != 0;
}

uint8_t menu_run_list_provider(uint32_t cursor) {
    const MenuFieldEntry* e = menu_field_entry(cursor);
    if (e == nullptr || e->list_provider == 0) return 0;
    const MenuListProvider* p = T().list_providers.at(e->list_provider);
    return p != nullptr && *p != nullptr ? (*p)(cursor) : 0;
}

bool menu_field_list_is(uint32_t cursor, MenuListProvider provider) {
    const MenuFieldEntry* e = menu_field_entry(cursor);
    if (e == nullptr || e->list_provider == 0 || provider == nullptr) return false;
    const MenuListProvider* p = T().list_providers.at(e->list_provider);
    return p != nullptr && *p == provider;
}

uint32_t menu_item_index(uint32_t cursor) {
    const HmiCursor c = menu_cursor_of(cursor);
    uint32_t n = 0;
    for (uint8_t f = 0; f < c.field; ++f) n += menu_item_count(with_field_item(cursor, f, 0));
    return n + c.item;
}

MenuParamRef menu_item_ref(uint32_t cursor, uint32_t n) {
    const MenuRow* r = menu_row(cursor);
    if (r == nullptr) return {kRefNothing, kMenuNone};
    // Item k's references start after the k-th reference that ends an item.
    uint32_t at = 0, ends = 0;
    const uint32_t item = menu_item_index(cursor);
    while (ends < item && at < r->refs.count) {
        if ((r->refs.data[at].kind & kRefLast) != 0) ++ends;
        ++at;
    }
    if (ends < item) return {kRefNothing, kMenuNone};
    for (uint32_t k = 0; k < n; ++k) {
        const MenuParamRef* ref = r->refs.at(at);
        if (ref == nullptr || (ref->kind & kRefLast) != 0) return {kRefNothing, kMenuNone};
        ++at;
    }
    const MenuParamRef* ref = r->refs.at(at);
    return ref != nullptr ? *ref : MenuParamRef{kRefNothing, kMenuNone};
}

MenuParamRef menu_item_param_ref(uint32_t cursor) { return menu_item_ref(cursor, 0); }

MenuEditHandler menu_item_edit_handler(uint32_t cursor) {
    const MenuHandlerPair* h = handler_pair(cursor);
    if (h == nullptr || h->edit == kMenuNoIndex) return nullptr;
    const MenuEditHandler* e = T().edit_handlers.at(h->edit);
    return e != nullptr ? *e : nullptr;
}

MenuRenderer menu_item_renderer(uint32_t cursor) {
    const MenuHandlerPair* h = handler_pair(cursor);
    if (h == nullptr || h->renderer == kMenuNoIndex) return nullptr;
    const MenuRenderer* r = T().renderers.at(h->renderer);
    return r != nullptr ? *r : nullptr;
}

uint8_t menu_predicate(uint16_t cell_number, uint32_t cursor) {
    const MenuPredicate* p = T().predicates.at(cell_number);
    return p != nullptr && *p != nullptr ? (*p)(cursor) : 0xFF;
}

bool menu_row_visible(uint32_t cursor) {
    const MenuRow* r = menu_row(cursor);
    return r != nullptr && menu_predicate(r->predicate, cursor) == 0;
}

bool menu_field_visible(uint32_t cursor) {
    const MenuFieldEntry* e = menu_field_entry(cursor);
    return e != nullptr && menu_predicate(e->predicate, cursor) == 0;
}

bool menu_item_framed(uint32_t cursor) {
    const MenuItem* i = menu_item_def(cursor);
    return i != nullptr && (i->flags & kItemFramed) != 0;
}

bool menu_row_buffered(uint32_t cursor) {
    const MenuRow* r = menu_row(cursor);
    return r != nullptr && (r->flags & 0x80) != 0;
}

const ParamDirEntry* menu_ref_param(const MenuParamRef& ref) {
    if (ref.number >= par_data.directory_count) return nullptr;
    return &par_data.directory[ref.number];
}

namespace {
bool writable_if_param(uint32_t cursor) {
    const MenuParamRef ref = menu_item_param_ref(cursor);
    if ((ref.kind & 0x7F) != kRefParam || ref.number == kMenuNone) return true;
    const ParamDirEntry* e = menu_ref_param(ref);
    return e != nullptr && par_is_writable(e) != 0;
}
}  // namespace

bool menu_item_selectable(uint32_t cursor) {
    const MenuItem* item = menu_item_def(cursor);
    const MenuHandlerPair* h = handler_pair(cursor);
    if (item == nullptr || (item->flags & kItemSelectable) == 0 || h == nullptr) return false;
    // Index 0 of both tables is the null handler: an item with it is never selectable.
    if (h->edit == 0 || h->renderer == 0) return false;
    if (menu_item_edit_handler(cursor) == nullptr || menu_item_renderer(cursor) == nullptr) return false;
    return writable_if_param(cursor);
}

uint8_t menu_page_guard(uint32_t cursor) {
    const MenuPage* p = menu_page(menu_cursor_of(cursor).page);
    return p != nullptr ? run_guard(p->guard, cursor) : 0xFF;
}

uint8_t menu_row_guard(uint32_t cursor) {
    const MenuRow* r = menu_row(cursor);
    return r != nullptr ? run_guard(r->guard, cursor) : 0xFF;
}

uint8_t menu_page_first_row(uint32_t cursor) {
    const MenuPage* p = menu_page(menu_cursor_of(cursor).page);
    const MenuPageFn* f = p != nullptr && p->first_row <= 3 ? page_fn(kMenuFirstRowEntry + p->first_row) : nullptr;
    return f != nullptr && f->value != nullptr ? f->value(cursor) : 0;
}

MenuWrapHandler menu_page_wrap_handler(uint32_t page) {
    const MenuPage* p = menu_page(page);
    if (p == nullptr || p->wrap == 0) return nullptr;
    const MenuPageFn* f = page_fn(kMenuWrapEntry + p->wrap);
    return f != nullptr ? f->wrap : nullptr;
}

bool menu_page_has_wrap_handler(uint32_t page) { return menu_page_wrap_handler(page) != nullptr; }

uint16_t menu_page_title(uint32_t page) {
    const MenuPage* p = menu_page(page);
    return p != nullptr ? p->title : 0;
}

uint8_t menu_parent_page(uint32_t page) {
    const MenuPage* p = menu_page(page);
    return p != nullptr ? p->parent : 0;
}

uint32_t menu_time_limit(uint8_t flags) { return flags * 150u; }

namespace {
uint8_t timed_out(uint8_t flags, int32_t idle) {
    const uint32_t limit = menu_time_limit(flags);
    return limit != 0 && idle > 0 && limit < static_cast<uint32_t>(idle) ? 0xFF : 0;
}
}  // namespace

uint8_t menu_page_timed_out(uint32_t cursor, int32_t idle) {
    const MenuPage* p = menu_page(menu_cursor_of(cursor).page);
    return p != nullptr ? timed_out(p->flags, idle) : 0;
}

uint8_t menu_row_timed_out(uint32_t cursor, int32_t idle) {
    const MenuRow* r = menu_row(cursor);
    return r != nullptr ? timed_out(r->flags, idle) : 0;
}

uint32_t menu_param_decimals(const ParamDirEntry* entry) {
    if (entry == nullptr) return 0;
    ParamLimits l{};
    par_get_limits(entry, &l);
    uint32_t d = l.decimals;
    if (d == 5) d = static_cast<uint32_t>(menu_param_int(kIdDecPoint1));
    else if (d == 6) d = static_cast<uint32_t>(menu_param_int(kIdDecPoint2));
    else if (d == 7) {
        uint16_t unit = 0;
        if ((entry->desc->flags & PF_UNIT_CONV) != 0 && entry->desc->unit != nullptr) {
            const TAddr ctx = par_block_context(entry);
            if (ctx != 0) unit = entry->desc->unit(ctx);
        }
        const uint16_t input = unit & 0xF;
        d = static_cast<uint32_t>(menu_param_int(input == 2 || input == 3 ? kIdDecPoint2 : kIdDecPoint1));
    }
    return d > 5 ? 5 : d;  // a decimal-point setting outside 0..5 reads as its nearest
}

// --- Cursor and marks ------------------------------------------------------------------

uint32_t menu_cursor() { return menu_cursor_word(C()); }

void menu_set_cursor(uint8_t page, uint8_t row, uint8_t field, uint8_t item) { C() = {page, row, field, item}; }

void menu_cursor_clear() { C() = {}; }

void menu_save_cursor() { menu_state.saved = C(); }

void menu_clamp_cursor(HmiCursor* c) {
    if (c->page >= T().pages.count) c->page = 0;
    const uint32_t n = menu_row_count(c->page);
    if (n == 0) c->row = 0;
    else if (signed_byte(c->row) < 0) c->row = static_cast<uint8_t>(n - 1);
    else if (c->row > n - 1) c->row = 0;
}

void menu_set_select_mark(uint8_t field, uint8_t item) { menu_state.select = {field, item}; }

void menu_clear_select_mark() { menu_state.select = {}; }

bool menu_select_mark_set() {
    return menu_state.select.field != kMenuNoIndex && menu_state.select.item != kMenuNoIndex;
}

void menu_set_edit_mark(uint8_t field, uint8_t item) { menu_state.edit = {field, item}; }

void menu_clear_edit() {
    menu_state.edit_handler = nullptr;
    menu_state.edit = {};
}

bool menu_is_edit_item(uint32_t cursor) {
    const HmiCursor c = menu_cursor_of(cursor);
    return c.field == menu_state.edit.field && c.item == menu_state.edit.item;
}

void menu_mark_list_ran(uint8_t field) {
    if (field < 32) menu_state.list_ran |= 1u << field;
}

bool menu_list_ran(uint8_t field) { return field < 32 && (menu_state.list_ran & (1u << field)) != 0; }

// --- Navigation --------------------------------------------------------------------------

void menu_step_row(HmiCursor* c, uint32_t direction) {
    if (direction != kMenuForward && direction != kMenuBackward) return;
    if (c->page >= T().pages.count) c->page = 0;
    const uint32_t n = menu_row_count(c->page);
    if (n == 0) {  // a page without rows: the Main Menu, without reading a row
        *c = {};
        return;
    }
    uint32_t attempts = 0;
    bool wrapped = false;
    while (true) {
        c->row = static_cast<uint8_t>(direction == kMenuForward ? c->row + 1 : c->row - 1);
        const int before = signed_byte(c->row);
        menu_clamp_cursor(c);
        const int after = signed_byte(c->row);
        if ((direction == kMenuForward && after < before) || (direction == kMenuBackward && after > before)) wrapped = true;
        if (menu_row_visible(menu_cursor_word(*c))) break;
        if (++attempts > n) {  // no row of the page is visible
            *c = {};
            return;
        }
    }
    const MenuWrapHandler wrap = menu_page_wrap_handler(c->page);
    if (wrapped && wrap != nullptr && !wrap_running) {
        wrap_running = true;
        wrap(c, direction);
        wrap_running = false;
    }
}

void menu_step_row(uint32_t direction) { menu_step_row(&C(), direction); }

void menu_enter_row() {
    C().field = 0;
    C().item = 0;
    rend_reset_text_scroll();
    menu_clear_select_mark();
    menu_state.list_ran = 0;
    bool found = false;
    const uint32_t fields = menu_field_count(menu_cursor());
    for (uint32_t f = 0; f < fields && f < 0xFF; ++f) {
        C().field = static_cast<uint8_t>(f);
        const uint32_t cursor = menu_cursor();
        if (!menu_field_visible(cursor)) continue;
        if (menu_field_has_list(cursor)) {
            if (menu_run_list_provider(cursor) != 0) {
                menu_mark_list_ran(static_cast<uint8_t>(f));
                found = true;
            }
        } else if (!found && menu_field_has_items(cursor)) {
            found = menu_next_item() != 0;
        }
    }
    C().field = 0;
    C().item = 0;
    menu_set_edit_mark(0, 0);
    menu_select_edit_item();
}

void menu_begin() { menu_enter_row(); }

uint8_t menu_next_item() {
    const uint32_t cursor = menu_cursor();
    const uint8_t last = menu_field_last_item(cursor);
    if (!menu_field_has_items(cursor) || last == kMenuNoIndex) return 0;
    for (int item = signed_byte(C().item) < 0 ? 0 : C().item; item <= last; ++item) {
        C().item = static_cast<uint8_t>(item);
        if (menu_item_selectable(menu_cursor())) {
            menu_set_select_mark(C().field, C().item);
            return 0xFF;
        }
    }
    C().item = static_cast<uint8_t>(last + 1);
    return 0;
}

uint8_t menu_prev_item() {
    const uint8_t first = menu_field_first_item(menu_cursor());
    if (first != kMenuNoIndex) {
        for (int item = signed_byte(C().item); item >= first; --item) {
            C().item = static_cast<uint8_t>(item);
            if (menu_item_selectable(menu_cursor())) {
                menu_set_select_mark(C().field, C().item);
                return 0xFF;
            }
        }
    }
    if (C().field <= 1) return 0;  // field 0, the title of every row, is never entered backwards
    C().field = static_cast<uint8_t>(C().field - 1);
    C().item = menu_field_last_item(menu_cursor());
    if (C().item != kMenuNoIndex && menu_item_selectable(menu_cursor())) {
        menu_set_select_mark(C().field, C().item);
        return 0xFF;
    }
    return 0;
}

void menu_step_field(uint32_t direction) {
    menu_clear_select_mark();
    const uint32_t fields = menu_field_count(menu_cursor());
    const auto run_list_once = [](uint32_t cursor) {
        if (menu_field_has_list(cursor) && !menu_list_ran(menu_cursor_of(cursor).field) && menu_run_list_provider(cursor) != 0) {
            menu_mark_list_ran(menu_cursor_of(cursor).field);
        }
    };
    if (direction == kMenuForward) {
        for (uint32_t f = C().field + 1u; f < fields; ++f) {
            C().field = static_cast<uint8_t>(f);
            C().item = 0;
            if (!menu_field_visible(menu_cursor())) continue;
            run_list_once(menu_cursor());
            if (!menu_select_mark_set() && menu_field_has_items(menu_cursor()) && menu_next_item() != 0) {
                menu_select_edit_item();
                return;
            }
        }
        menu_step_row(kMenuForward);
        menu_enter_row();
    } else if (direction == kMenuBackward) {
        for (int f = C().field - 1; f > 0; --f) {
            C().field = static_cast<uint8_t>(f);
            C().item = menu_field_last_item(menu_cursor());
            if (!menu_field_visible(menu_cursor())) continue;
            run_list_once(menu_cursor());
            if (!menu_select_mark_set() && menu_field_has_items(menu_cursor()) && menu_prev_item() != 0) {
                menu_select_edit_item();
                return;
            }
        }
        C().field = 0;
        menu_step_row(kMenuBackward);
        menu_enter_row();
    }
}

bool menu_item_editable(uint32_t cursor) {
    const HmiCursor c = menu_cursor_of(cursor);
    return c.field == menu_state.select.field && c.item == menu_state.select.item && writable_if_param(cursor);
}

void menu_select_edit_item() {
    if (menu_page_guard(menu_cursor()) != 0 || menu_row_guard(menu_cursor()) != 0) {
        menu_clear_edit();
        return;
    }
    const uint32_t fields = menu_field_count(menu_cursor());
    for (uint32_t f = C().field; f < fields; ++f) {
        C().field = static_cast<uint8_t>(f);
        const uint8_t first = menu_field_first_item(menu_cursor());
        if (first == kMenuNoIndex) continue;
        const uint32_t count = menu_item_count(menu_cursor());
        for (uint32_t item = first; item < count; ++item) {
            C().item = static_cast<uint8_t>(item);
            const uint32_t cursor = menu_cursor();
            if ((item == first || menu_item_selectable(cursor)) && menu_item_editable(cursor)) {
                menu_state.edit_handler = menu_item_edit_handler(cursor);
                menu_set_edit_mark(C().field, C().item);
                return;
            }
        }
    }
    menu_clear_edit();
}

void menu_goto_page(uint8_t page) {
    if (page == C().page) return;
    C() = {page, 0xFF, 0, 0};
    menu_step_row(kMenuForward);
    menu_enter_row();
}

void menu_goto_page_row(uint8_t page, uint8_t row) {
    menu_save_cursor();
    C() = {page, row, 0, 0};
    menu_step_row(kMenuForward);
    menu_enter_row();
}

void menu_jump(uint32_t code) {
    uint8_t page = static_cast<uint8_t>(code >> 24);
    if (page >= T().pages.count) page = 0;
    C() = {page, static_cast<uint8_t>(((code >> 16) - 1) & 0xFF), 0, 0};
    C().row = menu_page_first_row(menu_cursor());
    menu_enter_row();
}

uint32_t menu_list_jump_code() {
    const int32_t s = menu_state.list_selection;
    if (s >= 0 && s < menu_state.list_count && s < static_cast<int32_t>(kMenuListCapacity)) {
        return static_cast<uint32_t>(menu_state.page_list[s].value) << 24;
    }
    return 1u << 24;
}

void menu_first_row(HmiCursor* c) {
    c->field = 0;
    c->item = 0;
    c->row = menu_page_first_row(menu_cursor_word(*c));
}

void menu_goto_parent(HmiCursor* c) {
    menu_first_row(c);
    const uint8_t parent = menu_parent_page(c->page);
    c->page = parent == c->page ? 1 : parent;
}

// --- Page-row rules ---------------------------------------------------------------------

uint8_t menu_next_allowed(uint32_t cursor) {
    const HmiCursor c = menu_cursor_of(cursor);
    const bool held = (c.page == 7 && (c.row == 0 || c.row == 18)) ||
                      (c.page == 7 && c.row == 10 && menu_param_int(kIdUsbStartJob) == 1) ||
                      (c.page == 7 && c.row == 1 &&
                       (menu_param_int(kIdUsbStickState) == 0 || menu_param_int(kIdUsbStickState) == 2)) ||
                      (c.page == 21 && c.row == 0);
    return held ? 0 : 0xFF;
}

uint8_t menu_back_allowed(uint32_t cursor) {
    const HmiCursor c = menu_cursor_of(cursor);
    const bool held = c.page == 33 || (c.page == 27 && c.row <= 1) || (c.page == 37 && c.row == 0) ||
                      (c.page == 7 && (c.row <= 3 || c.row == 18)) ||
                      (c.page == 7 && c.row >= 8 && c.row <= 10 && menu_param_int(kIdUsbStartJob) == 1) ||
                      (c.page == 10 && c.row == 1) || (c.page == 2 && c.row == 1) ||
                      (c.page == 1 && c.row == 16 && menu_param_int(kIdProfilerCommand) != 0) ||
                      (c.page == 5 && c.row == 2) || (c.page == 21 && c.row == 0);
    return held ? 0 : 0xFF;
}

uint8_t menu_timeout_leaves_page(uint32_t cursor) {
    const HmiCursor c = menu_cursor_of(cursor);
    return c.page == 1 || (c.page == 7 && c.row == 10) ? 0 : 0xFF;
}

void menu_end_valve_adjust() {
    if (menu_param_int(kIdValveAdjust) == 1) menu_set_param_int(kIdValveAdjust, 0);
}

namespace {
bool offered(const MenuChoiceRecord& r, int item) { return item >= 1 && item <= 16 && (r.mask & (1u << (item - 1))) != 0; }
}  // namespace

uint8_t menu_mask_next(uint32_t cursor, const MenuChoiceRecord& record, uint8_t* out) {
    int i = signed_byte(menu_cursor_of(cursor).item);
    for (; i <= record.choices; ++i) {
        if (offered(record, i)) {
            *out = static_cast<uint8_t>(i);
            return 0xFF;
        }
    }
    *out = static_cast<uint8_t>(i);
    return 0;
}

uint8_t menu_mask_prev(uint32_t cursor, const MenuChoiceRecord& record, uint8_t* out) {
    int i = signed_byte(menu_cursor_of(cursor).item);
    for (; i >= 0 && i <= record.choices; --i) {
        if (offered(record, i)) {
            *out = static_cast<uint8_t>(i);
            return 0xFF;
        }
    }
    *out = static_cast<uint8_t>(i);
    return 0;
}

// --- Storing values -----------------------------------------------------------------------

float menu_decimal_scale(uint32_t decimals) {
    constexpr float kScale[6] = {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f, 100000.0f};
    return kScale[decimals > 5 ? 5 : decimals];
}

int32_t menu_scale_to_int(float value, uint32_t decimals) {
    const double v = static_cast<double>(value) * menu_decimal_scale(decimals);
    return mvl_float_saturate(v >= 0.0 ? v + 0.5 : v - 0.5, INT32_MIN, INT32_MAX);
}

namespace {

bool always_written_value(uint8_t page) { return all_pages(page, {1, 7, 9, 10, 27, 29, 30, 31, 32, 37}); }
bool always_written_edit(uint8_t page) { return all_pages(page, {9, 10, 27, 29, 30, 31, 32, 37}); }

bool is_int_kind(uint16_t k) { return k == PK_INT || k == PK_BITS; }
bool is_float_kind(uint16_t k) { return k == PK_FLOAT || k == PK_FLOAT_10 || k == PK_FLOAT_11; }

const ParamDirEntry* param_of_item(uint32_t cursor) {
    const MenuParamRef ref = menu_item_param_ref(cursor);
    return (ref.kind & 0x7F) == kRefParam ? menu_ref_param(ref) : nullptr;
}

}  // namespace

void menu_item_store_value(uint32_t cursor, int32_t value) {
    const ParamDirEntry* e = param_of_item(cursor);
    if (e == nullptr) return;
    if (always_written_value(menu_cursor_of(cursor).page) || par_get_int(e) != value) par_set_int(e, value);
}

void menu_item_store_edit(uint32_t cursor) {
    const uint32_t item2 = with_field_item(cursor, menu_cursor_of(cursor).field, 2);
    const ParamDirEntry* e = param_of_item(item2);
    if (e == nullptr) return;
    const bool always = always_written_edit(menu_cursor_of(cursor).page);
    const uint16_t kind = par_kind(e);
    if (is_int_kind(kind)) {
        if (always || par_get_int(e) != menu_state.edit_value) par_set_int(e, menu_state.edit_value);
    } else if (is_float_kind(kind)) {
        const float v = static_cast<float>(menu_state.edit_value) / menu_decimal_scale(menu_param_decimals(e));
        if (always || par_get_float(e) != v) par_set_float(e, v);
    }
}

void menu_item_store_text(uint32_t cursor) {
    const uint32_t item2 = with_field_item(cursor, menu_cursor_of(cursor).field, 2);
    const MenuParamRef ref = menu_item_param_ref(item2);
    const uint8_t kind = ref.kind & 0x7F;
    if (kind != kRefParam && kind != kRefParamName) return;
    const ParamDirEntry* e = menu_ref_param(ref);
    if (e == nullptr || par_kind(e) != PK_TEXT) return;
    // Cut after the last non-blank of the first 17 characters; an all-blank text keeps
    // one blank. The write takes a whole zeroed field.
    char text[kParamTextSize] = {};
    size_t n = 0;
    for (size_t i = 0; i < 17 && menu_state.edit_text[i] != '\0'; ++i) {
        if (menu_state.edit_text[i] != ' ') n = i + 1;
    }
    if (n == 0) text[0] = ' ';
    else std::memcpy(text, menu_state.edit_text, n);
    par_set_string(e, text);
}

// --- Drawing ----------------------------------------------------------------------------

void menu_draw_row() {
    lcd_fill(0);
    const uint32_t row = menu_cursor();
    const uint32_t fields = menu_field_count(row);
    for (uint32_t f = 0; f < fields && f < 0xFF; ++f) {
        const uint32_t field = with_field_item(row, static_cast<uint8_t>(f), 0);
        if (!menu_field_visible(field)) continue;
        const LcdRect fr = menu_field_rect(field);
        lcd_rect(fr, 0);
        const uint32_t items = menu_item_count(field);
        for (uint32_t i = 0; i < items && i < 0xFF; ++i) {
            const uint32_t item = with_field_item(row, static_cast<uint8_t>(f), static_cast<uint8_t>(i));
            LcdRect r = menu_item_rect(item);
            r.x += fr.x;
            r.y += fr.y;
            if (menu_is_edit_item(item) || menu_item_framed(item)) lcd_rect({r.x - 1, r.y - 1, r.height + 2, r.width + 2}, 1);
            const MenuRenderer render = menu_item_renderer(item);
            if (render != nullptr) render(item, r);
        }
    }
}

void hmi_reset() {
    menu_state = MenuState{};
    menu_state.cursor = menu_state.saved = {35, 0, 0, 0};
    for (MenuListEntry& e : menu_state.page_list) e = {"Bad Def", 0};
    for (MenuListEntry& e : menu_state.value_list) e = {"Bad Def", 0};
    rend_reset_text_scroll();
    key_edit_reset();
    key_reset();
    key_clear_edges();
}
