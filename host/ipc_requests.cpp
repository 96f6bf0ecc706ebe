#include "host/ipc_requests.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "TargetWin/Runtime/TUMA77XX/d_shell/kernel_shell.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/model_lock.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/runtime_thread.h"
#include "data/common/data_set.h"
#include "data/common/object_map.h"
#include "blocks/universal_ip.h"
#include "hmi/predicates.h"
#include "links/modbus_map.h"
#include "host/program_settings.h"
#include "host/sim_io.h"
#include "host/text_libraries.h"
#include "params/block_directory.h"
#include "params/block_framework.h"
#include "params/hal.h"
#include "params/nv_images.h"
#include "params/param_access.h"
#include "params/param_data.h"
#include "params/param_directory.h"
#include "params/param_store.h"
#include "params/texts.h"
#include "platform/thread.h"

namespace {

// --- Request state (request thread only) -------------------------------------------

struct RequestState {
    const ParamDirEntry* current = nullptr;
    int16_t enum_value = 0;
    uint16_t name_cursor = 0;
    bool started = false;
};
RequestState state;

// The lock that ipc_dispatch holds for the running handler; null outside it.
std::unique_lock<std::mutex>* held_lock = nullptr;

constexpr uint32_t kStartPolls = 300;
constexpr uint32_t kStartPollMs = 10;
constexpr uint32_t kStartSettleMs = 20;

constexpr uint16_t kLanguageParam = par_id("HMI_Language_128");

// --- Fields of the data area ----------------------------------------------------------


// A text of the client's: at most size - 1 bytes from `src` into dst, terminated.
void copy_client_text(char* dst, uint32_t size, const uint8_t* src) {
    txt_copy_bounded(dst, size, reinterpret_cast<const char*>(src));
}

// One of our texts into the data area: at most size - 1 bytes, terminated; answers
// the length.
uint32_t put_text(uint8_t* dst, uint32_t size, const char* text) {
    return txt_copy_bounded(reinterpret_cast<char*>(dst), size, text);
}

bool in_u16(int32_t v) { return v >= 0 && v <= 0xFFFF; }

// --- Kinds ----------------------------------------------------------------------------

bool is_int_value_kind(uint16_t k) { return k == PK_INT || k == PK_ENUM || k == PK_INT_4 || k == PK_BITS; }
bool is_float_value_kind(uint16_t k) { return k == PK_FLOAT || k == PK_FLOAT_8 || k == PK_FLOAT_10 || k == PK_FLOAT_11; }

// The current parameter's value from a value record, by its kind (no range check).
int32_t set_current_value(const uint8_t* record) {
    const ParamDirEntry* e = state.current;
    if (e == nullptr) return -1;
    const uint16_t kind = par_kind(e);
    if (is_int_value_kind(kind) || kind == PK_ENUM_B) {
        par_set_int(e, ipc_get<int16_t>(record, kIpcValueValue));
    } else if (is_float_value_kind(kind)) {
        par_set_float(e, ipc_get<float>(record, kIpcValueValue));
    } else if (kind == PK_TEXT) {
        char text[kParamTextSize + 1];
        copy_client_text(text, sizeof text, record + kIpcValueText);
        par_set_string(e, text);
    } else {
        return -1;
    }
    return 0;
}

// The enumeration value into a value record with its text.
void put_enum_value(uint8_t* record, int16_t value) {
    std::memset(record, 0, kIpcValueRecordSize);
    ipc_put<int16_t>(record, kIpcValueValue, value);
    char text[kIpcValueTextSize];
    const uint16_t n = par_enum_text_copy(state.current, value, text, sizeof text);
    std::memcpy(record + kIpcValueText, text, n);
    ipc_put<uint16_t>(record, kIpcValueTextLength, n);
}

int32_t load_default_data(const char* path) {
    nv_load_default_data(nv_eeprom_image, kNvImageSize, path);
    ipc_start_runtime_once();
    return 0;
}

void real_sleep(uint32_t ms) { plat::sleep_ms(ms); }

}  // namespace

const IpcStartHooks ipc_runtime_start_hooks = {rt_start_thread, rt_is_ready, real_sleep};
IpcStartHooks ipc_start_hooks = ipc_runtime_start_hooks;

const IpcRequestRow ipc_request_table[kIpcRequestKinds + 1] = {
    {101, ipc_load_and_start},
    {102, ipc_set_device_identity},
    {104, ipc_set_language},
    {107, ipc_req_noop},
    {108, ipc_get_eeprom_size},
    {109, ipc_read_eeprom},
    {110, ipc_write_eeprom},
    {111, ipc_load_default_and_start},
    {112, ipc_stub_112},
    {113, ipc_stub_113},
    {114, ipc_stub_114},
    {115, ipc_get_memory_area_id},
    {118, ipc_stub_118},
    {136, ipc_get_text},
    {148, ipc_menu_row_to_param},
    {149, ipc_param_to_menu_row},
    {201, ipc_enum_params_begin},
    {202, ipc_enum_params_next},
    {203, ipc_select_param},
    {204, ipc_set_param_value},
    {205, ipc_get_param_value},
    {206, ipc_get_param_limits},
    {207, ipc_get_param_attributes},
    {208, ipc_get_param_texts},
    {209, ipc_enum_first},
    {210, ipc_enum_next},
    {211, ipc_get_param_available},
    {212, ipc_get_param_unit},
    {213, ipc_put_sim_inputs},
    {214, ipc_get_sim_outputs},
    {215, ipc_get_hw_config},
    {216, ipc_get_ai_settings},
    {304, ipc_get_304},
    {0, nullptr},
};

const IpcRequestRow* ipc_find_handler(int32_t kind) {
    for (const IpcRequestRow* row = ipc_request_table; row->handler != nullptr; ++row) {
        if (row->kind == kind) return row;
    }
    return nullptr;
}

int32_t ipc_dispatch(int32_t kind, int32_t param, uint8_t* data) {
    const IpcRequestRow* row = ipc_find_handler(kind);
    if (row == nullptr || data == nullptr) return -1;
    std::unique_lock<std::mutex> lock = rt_take_model_lock();
    held_lock = &lock;
    const int32_t result = row->handler(param, data);
    held_lock = nullptr;
    return result;
}

void ipc_start_runtime_once() {
    if (state.started) return;
    state.started = true;
    ipc_start_hooks.start();
    // The runtime thread takes the model lock for its start-up: wait without it.
    const bool unlock = held_lock != nullptr && held_lock->owns_lock();
    if (unlock) held_lock->unlock();
    for (uint32_t poll = 0; poll < kStartPolls && ipc_start_hooks.ready() == 0; ++poll) {
        ipc_start_hooks.sleep_ms(kStartPollMs);
    }
    ipc_start_hooks.sleep_ms(kStartSettleMs);
    if (unlock) rt_retake_model_lock(*held_lock);
}

void ipc_power_on_reset() {
    state = RequestState{};
    held_lock = nullptr;
}

const ParamDirEntry* ipc_current_param() { return state.current; }

int32_t ipc_attribute_word(const ParamDescriptor& desc) {
    int32_t word;
    switch (par_desc_kind(desc)) {
        case 1: word = 0x0302; break;
        case 2: case 8: case 10: case 11: word = 0x0504; break;
        case 3: word = 0x01000201; break;
        case 4: word = 0x0201; break;
        case 5: word = 0x01000302; break;
        case 6: word = 0x0600 | static_cast<uint8_t>(desc.max.i); break;
        case 9: word = 0x08000302; break;
        default: return 256;
    }
    switch (desc.flags & PF_STORAGE_MASK) {
        case PF_STATE: word |= 0x30000; break;
        case PF_QUEUED: word |= 0x20000; break;
        case PF_RECORD: word |= 0x10000; break;
        default: return 256;
    }
    if ((desc.flags & PF_WRITABLE) == 0) word |= 0x02000000;
    return word;
}

uint32_t ipc_identity_word() {
    uint32_t low;
    switch (hal_device_type()) {
        case 3: low = 0x2D; break;
        case 6: low = 0x2E; break;
        case 24: low = 0x33; break;
        default: low = 0x24; break;
    }
    return (static_cast<uint32_t>(prog_settings().identity_high) << 16) | low;
}

// --- Start-up, identity, language --------------------------------------------------

int32_t ipc_load_and_start(int32_t, uint8_t* data) {
    // A path that does not fit is not cut to another name: nothing is loaded.
    if (strnlen(reinterpret_cast<const char*>(data), kIpcPathSize) == kIpcPathSize) {
        ipc_start_runtime_once();
        return 0;
    }
    const char* path = reinterpret_cast<const char*>(data);
    if (path[0] != '\0') return load_default_data(path);
    return load_default_data(nv_eeprom_file_path().c_str());
}

int32_t ipc_load_default_and_start(int32_t, uint8_t*) { return load_default_data(nv_eeprom_file_path().c_str()); }

int32_t ipc_set_device_identity(int32_t, uint8_t* data) {
    DeviceIdentity identity{};
    identity.w10 = ipc_get<int16_t>(data, kIpcIdentityOptionWords);
    identity.w12 = ipc_get<int16_t>(data, kIpcIdentityOptionWords + 2);
    identity.w14 = ipc_get<int16_t>(data, kIpcIdentityOptionWords + 4);
    identity.w16 = ipc_get<int16_t>(data, kIpcIdentityOptionWords + 6);
    std::memcpy(identity.model, data + kIpcIdentityModel, sizeof identity.model);
    char* m = identity.model;
    uint8_t type;
    if (std::memcmp(m, "Tarn", 4) == 0) {
        type = 6;
        std::memcpy(m, "Q7-6", 4);
    } else if (std::memcmp(m, "Kel-", 4) == 0) {
        type = 3;
        std::memcpy(m, "Q7-3", 4);
    } else if (std::memcmp(m, "Vosta", 5) == 0) {
        type = 24;
        std::memcpy(m, "Q7-H", 4);
    } else {
        type = static_cast<uint8_t>(m[3] - '0');
    }
    hal_set_device_type(type);
    sim_set_model_text(m);
    hal_apply_identity(identity);
    return 0;
}

int32_t ipc_set_language(int32_t code, uint8_t*) {
    // Codes 0, 1, 2, 4, 5 and 6 name a library letter of their own; any other is 1.
    const bool own_letter = code >= 0 && code <= 6 && code != 3;
    txtlib_load_all(own_letter ? code : 1);
    int32_t language = 0;  // German for 3, 6 and any other code
    if (code >= 0 && code <= 2) language = code;
    else if (code == 4 || code == 5) language = code - 1;
    txt_set_language(language);
    if (prog_settings().language_write_on_104) {
        state.current = par_find(kLanguageParam);
        uint8_t record[kIpcValueRecordSize] = {};
        ipc_put<int16_t>(record, kIpcValueValue, static_cast<int16_t>(language));
        set_current_value(record);
    }
    return 1;
}

// --- Fixed answers and hooks -----------------------------------------------------------

int32_t ipc_req_noop(int32_t, uint8_t*) { return 0; }

int32_t ipc_stub_112(int32_t, uint8_t* data) {
    uint16_t count;
    std::memcpy(&count, data, sizeof count);
    sim_stub_112(data + 4, count);
    return 0;
}

int32_t ipc_stub_113(int32_t, uint8_t* data) {
    sim_stub_113(data + 4, data);
    return 0;
}

int32_t ipc_stub_114(int32_t, uint8_t*) { return 0; }

int32_t ipc_stub_118(int32_t, uint8_t*) { return 1; }

int32_t ipc_get_304(int32_t, uint8_t*) { return 50; }

int32_t ipc_get_memory_area_id(int32_t type, uint8_t*) {
    switch (type) {
        case 0: return 0;
        case 1: return static_cast<int32_t>(kMbImageAreaA);
        case 2: return static_cast<int32_t>(kMbImageAreaB);
        case 3: return 0x16CC00;
        default: return -1;
    }
}

// --- EEPROM image ------------------------------------------------------------------

int32_t ipc_get_eeprom_size(int32_t, uint8_t*) { return static_cast<int32_t>(kNvImageSize); }

int32_t ipc_read_eeprom(int32_t, uint8_t* data) {
    nv_eeprom_read(data, 0, kNvImageSize);
    return 0;
}

int32_t ipc_write_eeprom(int32_t, uint8_t* data) {
    nv_eeprom_write(data, 0, kNvImageSize);
    fb_load_params();
    return 0;
}

// --- Texts and menu rows -------------------------------------------------------------

int32_t ipc_get_text(int32_t sub_kind, uint8_t* data) {
    const ParamDirEntry* e = state.current;
    if (e == nullptr || sub_kind < 0 || sub_kind > 4) return -1;
    uint8_t* out = data + kIpcTextOut;
    switch (sub_kind) {
        case 0: {
            char symbol[kIpcTextOut];
            copy_client_text(symbol, sizeof symbol, data);
            return txtlib_rtext(symbol, reinterpret_cast<char*>(out));
        }
        case kIpcTextShortName: {
            char name[kIpcTextOut];
            char long_name[kIpcTextOut];  // not sent
            par_name_texts(e, name, long_name, sizeof name);
            put_text(out, kTxtlibTextSize, name);
            return 0;
        }
        case 2:
            return -1;
        case 3:
            put_text(out, kTxtlibTextSize, txt_param_help(e->id));
            return 0;
        default: {
            char digits[kIpcTextOut];
            copy_client_text(digits, sizeof digits, data + 1);
            const long value = std::strtol(digits, nullptr, 10);
            put_text(out, kTxtlibTextSize, txt_enum_help(e, static_cast<int16_t>(value)));
            return 0;
        }
    }
}

int32_t ipc_menu_row_to_param(int32_t row, uint8_t*) {
    if (!in_u16(row)) return -1;
    const uint16_t id = menu_param_of_row(static_cast<uint16_t>(row));
    return id == kMenuNone ? -1 : id;
}

int32_t ipc_param_to_menu_row(int32_t id, uint8_t*) {
    if (!in_u16(id)) return -1;
    const uint16_t row = menu_row_of_param(static_cast<uint16_t>(id));
    return row == kMenuNone ? -1 : row;
}

// --- Parameter enumeration and selection ---------------------------------------------

int32_t ipc_enum_params_begin(int32_t selector, uint8_t*) {
    if (selector == kIpcSelectorClass) return 0;
    state.name_cursor = 0;
    return par_data.name_count;
}

int32_t ipc_enum_params_next(int32_t selector, uint8_t* data) {
    const bool more = selector != kIpcSelectorClass && state.name_cursor < par_data.name_count;
    if (!more) {
        ipc_put<int32_t>(data, 0, 0);
        data[4] = '\0';
        return -1;
    }
    const ParamNameRow& row = par_data.names[state.name_cursor++];
    ipc_put<int32_t>(data, 0, static_cast<int32_t>(row.id));
    put_text(data + 4, kIpcTextOut, row.name != nullptr ? row.name : "");
    return 0;
}

int32_t ipc_select_param(int32_t id, uint8_t*) {
    state.current = in_u16(id) ? par_find(static_cast<uint16_t>(id)) : nullptr;
    return state.current != nullptr ? 0 : -1;
}

// --- Values, limits, attributes and texts of the current parameter -----------------

int32_t ipc_set_param_value(int32_t, uint8_t* data) { return set_current_value(data); }

int32_t ipc_get_param_value(int32_t, uint8_t* data) {
    std::memset(data, 0, kIpcValueRecordSize);
    const ParamDirEntry* e = state.current;
    if (e == nullptr) return -1;
    const uint16_t kind = par_kind(e);
    if (is_int_value_kind(kind)) {
        ipc_put<int16_t>(data, kIpcValueValue, static_cast<int16_t>(par_get_int(e)));
    } else if (is_float_value_kind(kind)) {
        ipc_put<float>(data, kIpcValueValue, par_get_float(e));
    } else if (kind == PK_TEXT) {
        if (par_string_value(e) == 0) return -1;
        char text[kIpcValueTextSize];
        const uint32_t n = par_get_string(e, text, sizeof text);
        std::memcpy(data + kIpcValueText, text, n);
        ipc_put<uint16_t>(data, kIpcValueTextLength, static_cast<uint16_t>(n));
    } else {
        return -1;
    }
    return 0;
}

int32_t ipc_get_param_limits(int32_t, uint8_t* data) {
    const ParamDirEntry* e = state.current;
    if (e == nullptr) return -1;
    std::memset(data, 0, kIpcLimitsRecordSize);
    ParamLimits limits;
    par_get_limits(e, &limits);
    const uint16_t kind = par_kind(e);
    ipc_put<uint16_t>(data, 2, limits.limits_flag);
    if (is_float_value_kind(kind)) {
        ipc_put<uint16_t>(data, 0, kIpcLimitsFloat);
        ipc_put<float>(data, 4, limits.min.f);
        ipc_put<float>(data, 8, limits.max.f);
    } else if (kind == PK_TEXT) {
        ipc_put<uint16_t>(data, 0, kIpcLimitsText);
        data[8] = static_cast<uint8_t>(limits.max.i);
    } else {
        ipc_put<uint16_t>(data, 0, kIpcLimitsInteger);
        ipc_put<int16_t>(data, 4, limits.min.i);
        ipc_put<int16_t>(data, 8, limits.max.i);
    }
    return 0;
}

int32_t ipc_get_param_attributes(int32_t, uint8_t*) {
    return state.current != nullptr ? ipc_attribute_word(*state.current->desc) : -1;
}

int32_t ipc_get_param_texts(int32_t, uint8_t* data) {
    const ParamDirEntry* e = state.current;
    if (e == nullptr) return -1;
    std::memset(data, 0, kIpcTextsRecordSize);
    char name[kIpcTextOut];
    char long_name[kIpcTextOut];  // not sent
    par_name_texts(e, name, long_name, sizeof name);
    put_text(data, kIpcTextOut, name);
    put_text(data + kIpcTextOut, kIpcTextsRecordSize - kIpcTextOut, txt_param_caption(e->id));
    return 0;
}

int32_t ipc_enum_first(int32_t, uint8_t* data) {
    if (state.current == nullptr) return -1;
    state.enum_value = par_enum_next(state.current, -1);
    put_enum_value(data, state.enum_value);
    return 0;
}

int32_t ipc_enum_next(int32_t, uint8_t* data) {
    if (state.current == nullptr) return -1;
    const int16_t next = par_enum_next(state.current, state.enum_value);
    const bool changed = next != state.enum_value;
    state.enum_value = next;
    put_enum_value(data, next);
    return changed ? 1 : 0;
}

int32_t ipc_get_param_available(int32_t, uint8_t*) {
    return state.current != nullptr && par_is_available(state.current) != 0 ? 1 : 0;
}

int32_t ipc_get_param_unit(int32_t, uint8_t*) {
    const ParamDirEntry* e = state.current;
    if (e == nullptr) return -1;
    const uint16_t code = static_cast<uint16_t>((e->desc->flags & PF_DEC_MASK) >> 8);
    if (code <= 3) return code;
    if (code != 7) return 0;
    // The decimal point setting of the universal input the value belongs to.
    uint16_t input = OBJ_INPUT_1;
    for (uint16_t object : input2_decimals_objects) {
        if (e->object == object) input = OBJ_INPUT_2;
    }
    const TAddr ctx = fb_context_by_index(input);
    if (ctx == 0) return 0;
    return static_cast<int16_t>(tgt_load16(fb_record(ctx) + offsetof(UniversalIpParams, DecPoint)));
}

// --- Simulated inputs and outputs --------------------------------------------------

int32_t ipc_put_sim_inputs(int32_t, uint8_t* data) {
    sim_put_analog_inputs(data);
    sim_put_digital_inputs(data);
    sim_put_input_flags(data);
    return 0;
}

int32_t ipc_get_sim_outputs(int32_t, uint8_t* data) {
    std::memset(data, 0, kIpcOutRecordSize);
    sim_get_analog_outputs(data);
    sim_get_relay_outputs(data);
    sim_get_panel_outputs(data);
    sim_get_extra_outputs(data);
    sim_get_display_image(data);
    return 0;
}

int32_t ipc_get_hw_config(int32_t, uint8_t* data) {
    std::memset(data, 0, kIpcHwRecordSize);
    sim_get_hw_inputs(data);
    sim_get_hw_options(data);
    sim_get_hw_logic_outputs(data);
    sim_get_hw_outputs(data);
    return 0;
}

int32_t ipc_get_ai_settings(int32_t, uint8_t* data) {
    sim_get_ai_settings(0, data);
    sim_get_ai_settings(1, data + kIpcAiRecordSize);
    return 0;
}
