#include "hmi/predicates.h"

#include <atomic>
#include <cstddef>

#include "blocks/universal_ip.h"
#include "blocks/universal_op.h"
#include "data/common/menu_conditions.h"
#include "data/common/object_map.h"
#include "hmi/menu_engine.h"
#include "hmi/menu_ids.h"
#include "hmi/menu_params.h"
#include "params/block_directory.h"
#include "params/block_framework.h"
#include "params/device_info.h"
#include "params/hal.h"
#include "params/instance_header.h"
#include "params/param_access.h"
#include "params/param_data.h"
#include "params/param_directory.h"
#include "params/param_store.h"
#include "profiler/profile_store.h"
#include "profiler/usb_stick.h"

MenuParamRows menu_param_rows = menu_device_param_rows;

uint8_t setup_wizard_flag = 0;

namespace {

// The depth of nested availability questions on this thread, and how often the guard
// answered.
thread_local uint32_t availability_depth = 0;
std::atomic<uint32_t> guard_answers{0};  // asked from the runtime and the request thread
const MenuConditions* conditions_in_force = nullptr;

const ParamDirEntry* entry_at(uint16_t index) {
    return index < par_data.directory_count ? &par_data.directory[index] : nullptr;
}

int32_t int_at(uint16_t index) {
    const ParamDirEntry* e = entry_at(index);
    return e != nullptr ? par_get_int(e) : 0;
}

float float_at(uint16_t index) {
    const ParamDirEntry* e = entry_at(index);
    return e != nullptr ? par_get_float(e) : 0.0f;
}

bool available_at(uint16_t index) {
    const ParamDirEntry* e = entry_at(index);
    return e != nullptr && par_is_available(e) != 0;
}

bool in_set(int32_t v, int32_t set) { return v >= 0 && v < 32 && ((static_cast<uint32_t>(set) >> v) & 1u) != 0; }

TAddr profiler_context() { return fb_context_of_type(static_cast<float>(OBJ_PROFILER), BT_PROFILER); }

// The input's range high as the input presents its temperatures.
float range_high_of_input(uint32_t input) {
    const TAddr ctx = fb_context_of_type(static_cast<float>(input), BT_UNIVERSAL_IP);
    if (ctx == 0) return 0.0f;
    const float h = tgt_loadf(fb_header(ctx) + kHdrStateArea + offsetof(UniversalIpState, range_high));
    return par_unit_to_celsius(h, static_cast<int>(input));
}

int32_t state_byte(CondState s) {
    switch (s) {
        case CondState::kSetupWizard: return setup_wizard_flag;
        case CondState::kSlot1Changed: return slot_changed_flags[0];
        case CondState::kProfilesEmpty: return profiles_empty;
        case CondState::kStoreError: return store_error_flag;
        case CondState::kScrollUp: return menu_state.scroll_up;
        case CondState::kScrollDown: return menu_state.scroll_down;
        case CondState::kSupervisorEntry2: return menu_supervisor_row(2);
    }
    return 0;
}

bool wizard_runs_on(uint8_t page) { return page == 2 && setup_wizard_flag != 0; }

// The generic item predicates: what the references of the cursor's item say.
bool item_ref_shown(uint32_t cursor) {
    const MenuParamRef r = menu_item_param_ref(cursor);
    const uint8_t kind = r.kind & 0x7F;
    const bool buffered = menu_row_buffered(cursor);
    if (kind == kRefNothing || r.number == kMenuNone) return true;
    if (kind != kRefEditValue && !buffered) return pred_eval_condition(menu_item_ref(cursor, 1)) == 0;
    if (r.number == 3 || buffered) return menu_state.edit_value == 0;
    return true;
}

bool item_value_shown(uint32_t cursor) {
    const MenuParamRef e = menu_item_ref(cursor, 1);
    const uint8_t kind = e.kind & 0x7F;
    const bool buffered = menu_row_buffered(cursor);
    if (kind != kRefParam && kind != kRefEditValue && !buffered) return true;
    const bool edit_value = e.number == 3 || buffered;
    const ParamDirEntry* p = entry_at(e.number);
    const uint16_t pk = par_kind(p);
    if (pk == PK_INT || pk == PK_BITS) {
        const uint32_t v = static_cast<uint32_t>(edit_value ? menu_state.edit_value : par_get_int(p));
        return !(v >= 1 && v <= 9999);
    }
    if (pk == PK_FLOAT || pk == PK_FLOAT_10 || pk == PK_FLOAT_11) {
        ParamLimits limits;
        par_get_limits(p, &limits);
        int32_t d = limits.decimals;
        if (d == 7) d = menu_param_int(kIdDecPoint1);
        const float step = d == 0 ? 1.0f : d == 1 ? 0.1f : d == 2 ? 0.01f : 0.001f;
        const float v = edit_value ? static_cast<float>(static_cast<uint32_t>(menu_state.edit_value)) : par_get_float(p);
        return !(v >= step && v <= 9999.0f);
    }
    return true;
}

bool term_holds(const CondTerm& t, uint32_t cursor) {
    const HmiCursor c = menu_cursor_of(cursor);
    switch (t.op) {
        case CondOp::kOr:
        case CondOp::kNever: return false;
        case CondOp::kAvailable: return available_at(t.param);
        case CondOp::kUnavailable: return !available_at(t.param);
        case CondOp::kIntEq: return int_at(t.param) == t.value;
        case CondOp::kIntNe: return int_at(t.param) != t.value;
        case CondOp::kIntGe: return int_at(t.param) >= t.value;
        case CondOp::kIntLt: return int_at(t.param) < t.value;
        case CondOp::kIntIn: return in_set(int_at(t.param), t.value);
        case CondOp::kIntNotIn: return !in_set(int_at(t.param), t.value);
        case CondOp::kIntEqParam: return int_at(t.param) == int_at(static_cast<uint16_t>(t.value));
        case CondOp::kFloatZero: return float_at(t.param) == 0.0f;
        case CondOp::kFloatNonZero: return float_at(t.param) != 0.0f;
        case CondOp::kFloatBelow100: return pred_value_below_100(t.param) == 0;
        case CondOp::kOptionEq: return hal_device_option(t.arg) == t.value;
        case CondOp::kOptionNe: return hal_device_option(t.arg) != t.value;
        case CondOp::kOptionIn: return in_set(hal_device_option(t.arg), t.value);
        case CondOp::kOptionNotIn: return !in_set(hal_device_option(t.arg), t.value);
        case CondOp::kPageEq: return c.page == t.value;
        case CondOp::kPageNe: return c.page != t.value;
        case CondOp::kCellShows: return pred_eval_cell(static_cast<uint32_t>(t.value), cursor) == 0;
        case CondOp::kCellHides: return pred_eval_cell(static_cast<uint32_t>(t.value), cursor) != 0;
        case CondOp::kStateEq: return state_byte(static_cast<CondState>(t.arg)) == t.value;
        case CondOp::kStateNe: return state_byte(static_cast<CondState>(t.arg)) != t.value;
        case CondOp::kNotWizard: return !wizard_runs_on(c.page);
        case CondOp::kNotWizardSlot1Same: return !(wizard_runs_on(c.page) && slot_changed_flags[0] == 0);
        case CondOp::kRoutedA: return pred_output_routed_a(t.param, t.arg, static_cast<uint32_t>(t.value)) == 0;
        case CondOp::kRoutedB: return pred_output_routed_b(t.param, t.arg, static_cast<uint32_t>(t.value)) == 0;
        case CondOp::kSwitchingOutput: {
            const int32_t flag = t.value == kMenuNone ? 0 : int_at(static_cast<uint16_t>(t.value));
            return pred_switching_output(cursor, float_at(t.param), flag) == 0;
        }
        case CondOp::kBreakpointAtRange: return pred_breakpoint_below_range(t.param, t.arg) != 0;
        case CondOp::kSecondLoop: return pred_no_second_loop() == 0;
        case CondOp::kNoSecondLoop: return pred_no_second_loop() != 0;
        case CondOp::kNoProfileRoom: return pred_profile_room(cursor) == 0;
        case CondOp::kNoFreeSegments: return prof_has_free_segments() == 0;
        case CondOp::kNoFreeProfile: return prof_has_free_profile() == 0;
        case CondOp::kFirstSegmentNotEnd: {
            const TAddr ctx = profiler_context();
            return ctx == 0 || prof_first_segment_is_end(ctx) == 0;
        }
        case CondOp::kSegmentTypeNot6: {
            const TAddr ctx = profiler_context();
            const int32_t n = int_at(t.param);
            return ctx == 0 || n < 0 || prof_segment_type(ctx, static_cast<uint32_t>(n)) != 6;
        }
        case CondOp::kStickHasFiles: return usb_stick_has_files() != 0;
        case CondOp::kNoOptionSlots: return hal_option_slots_fitted() == 0;
        case CondOp::kItemRefShown: return item_ref_shown(cursor);
        case CondOp::kItemValueShown: return item_value_shown(cursor);
        case CondOp::kCalibrationRow: {
            const int32_t r = static_cast<int8_t>(c.row);
            return r >= t.arg && r <= t.arg + 4 && int_at(t.param) != t.value + r;
        }
    }
    return false;
}

}  // namespace

const MenuConditions& pred_conditions() {
    return conditions_in_force != nullptr ? *conditions_in_force : menu_device_conditions;
}

void pred_use_conditions(const MenuConditions* conditions) { conditions_in_force = conditions; }

uint8_t pred_eval_cell(uint32_t cell, uint32_t cursor) {
    const MenuConditions& table = pred_conditions();
    const CondCell* c = table.cells.at(cell);
    if (c == nullptr) return 0xFF;
    const CondTerm* terms = table.terms.at(c->first);
    if (c->count == 1 && terms != nullptr) {
        // A cell that passes another one on answers what it answers; its inverse 1 or 0.
        if (terms->op == CondOp::kCellShows) return pred_eval_cell(static_cast<uint32_t>(terms->value), cursor);
        if (terms->op == CondOp::kCellHides) return pred_eval_cell(static_cast<uint32_t>(terms->value), cursor) == 0 ? 1 : 0;
    }
    bool group = true;
    for (uint32_t i = 0; i < c->count; ++i) {
        const CondTerm* t = table.terms.at(c->first + i);
        if (t == nullptr) return 0xFF;
        if (t->op == CondOp::kOr) {
            if (group) return 0;
            group = true;
            continue;
        }
        if (group) group = term_holds(*t, cursor);
    }
    return group ? 0 : 0xFF;
}

uint8_t pred_shown(uint32_t) { return 0; }

// --- Rows and parameters ------------------------------------------------------------------

uint16_t menu_row_of_param(uint16_t id) {
    for (uint16_t i = 0; i < menu_param_rows.count; ++i) {
        if (menu_param_rows.pairs[i].param == id) return menu_param_rows.pairs[i].row;
    }
    return kMenuNone;
}

uint16_t menu_param_of_row(uint16_t row) {
    for (uint16_t i = 0; i < menu_param_rows.count; ++i) {
        if (menu_param_rows.pairs[i].row == row) return menu_param_rows.pairs[i].param;
    }
    return kMenuNone;
}

uint8_t pred_param_available(uint16_t id) {
    const uint16_t row = menu_row_of_param(id);
    if (row == kMenuNone) return 0xFF;
    const MenuRow* line = menu_tables().lines.at(row);
    if (line == nullptr || line->predicate == 0) return 0xFF;
    if (availability_depth >= kPredAvailabilityDepth) {
        ++guard_answers;
        return 0xFF;
    }
    ++availability_depth;
    const HmiCursor on_configuration_menu{4, static_cast<uint8_t>(row & 0xFF), 0, 0};
    const uint8_t shown = menu_predicate(line->predicate, menu_cursor_word(on_configuration_menu));
    --availability_depth;
    return shown == 0 ? 1 : 0;
}

uint32_t pred_depth_guard_answers() { return guard_answers.load(); }

// --- Shared tests ---------------------------------------------------------------------------

uint8_t pred_eval_condition(const MenuParamRef& entry) {
    if ((entry.kind & 0x7F) != kRefParam) return 0;
    const ParamDirEntry* e = entry_at(entry.number);
    const uint16_t kind = par_kind(e);
    if (kind == PK_INT || kind == PK_BITS) return par_get_int(e) != 0 ? 1 : 0;
    if (kind == PK_FLOAT || kind == PK_FLOAT_10 || kind == PK_FLOAT_11) return par_get_float(e) != 0.0f ? 1 : 0;
    return 0;
}

uint8_t pred_param_unavailable(uint16_t index) { return available_at(index) ? 0 : 1; }

uint8_t pred_param_zero(uint16_t index) { return int_at(index) == 0 ? 0xFF : 0; }

uint8_t pred_param_nonzero(uint16_t index) { return int_at(index) != 0 ? 0xFF : 0; }

int32_t pred_param_int(uint16_t index) { return int_at(index); }

float pred_param_float(uint16_t index) { return float_at(index); }

namespace {
bool slot_fits(uint32_t slot, uint32_t cls) {
    const uint8_t s = hal_device_option(slot);
    switch (cls) {
        case 1: return s == 1 || s == 2 || s == 8 || s == 9 || s == 10;
        case 2: return s == 9 || s == 10;
        case 3: return s == 1;
        default: return false;
    }
}

uint8_t routed(uint16_t selector, uint32_t slot, uint32_t cls, int32_t first) {
    const int32_t v = int_at(selector);
    return slot_fits(slot, cls) && (v == first || v == first + 1) ? 0 : 0xFF;
}
}  // namespace

uint8_t pred_output_routed_a(uint16_t selector, uint32_t slot, uint32_t cls) { return routed(selector, slot, cls, 9); }

uint8_t pred_output_routed_b(uint16_t selector, uint32_t slot, uint32_t cls) { return routed(selector, slot, cls, 11); }

uint8_t pred_switching_output(uint32_t, float band, int32_t flag) {
    bool switching = false;
    for (uint32_t slot = 1; slot <= 3; ++slot) {
        const uint8_t s = hal_device_option(slot);
        if (s != 0 && s != 3 && s != 11) switching = true;
    }
    return switching && (band >= 0.1f || flag != 0) ? 0 : 0xFF;
}

uint8_t pred_breakpoint_below_range(uint16_t index, uint32_t input) {
    return float_at(index) < range_high_of_input(input) ? 0 : 0xFF;
}

uint8_t pred_value_below_100(uint16_t index) { return float_at(index) < 100.0f ? 0 : 0xFF; }

uint8_t pred_no_second_loop() {
    const int32_t usage = menu_param_int(kIdInput2Usage);
    return menu_param_int(kIdCtrlType) == 1 && usage != 2 && usage != 3 ? 0 : 0xFF;
}

int32_t pred_input2_mode() {
    if (hal_device_option(5) == 0) return 1;
    const uint16_t mark = tgt_load16(kDeviceInfoAddr + offsetof(DeviceInfoBlock, word60));
    if (hal_device_option(5) == 1 && (hal_device_option(12) == 0 || mark == 1)) return 2;
    return 0;
}

namespace {
uint8_t standard_second_input(int32_t ctrl_type) {
    return menu_param_int(kIdCtrlType) == ctrl_type && pred_input2_mode() == 2 && menu_param_int(kIdInput2Usage) == 0 ? 0xFF
                                                                                                                          : 0;
}
}  // namespace

uint8_t pred_ctrl1_input2_standard() { return standard_second_input(1); }

uint8_t pred_ctrl0_input2_standard() { return standard_second_input(0); }

uint8_t pred_inverse_241(uint32_t cursor) { return pred_eval_cell(241, cursor) == 0 ? 0xFF : 0; }

uint8_t pred_profile_room(uint32_t) { return prof_has_free_profile() == 0 ? 0 : prof_has_free_segments(); }
