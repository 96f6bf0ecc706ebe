// The engineering tool's service: the handlers of the request kinds that the
// shared-memory server hands to ipc_dispatch (every kind but -3, -2 and -1). A
// request carries a kind, a parameter and the data area of the shared block; the
// handler's answer becomes the request's result. Most parameter requests act on the
// current parameter that request 203 selects.
//
// ipc_dispatch runs each handler under the model lock. The start requests (101, 111)
// give the lock up while they wait for the runtime to become ready, so that the
// runtime thread can start meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/ipc_objects.h"
#include "host/ipc_records.h"
#include "params/param_types.h"

// The data area that every handler may use: the server's data size + 1 bytes. The
// records' layouts are host/ipc_records.h.
constexpr uint32_t kIpcDataArea = static_cast<uint32_t>(kIpcDataSize) + 1;

// The paths that request 101 takes (with their terminator).
constexpr uint32_t kIpcPathSize = 4096;

// --- The request table ---------------------------------------------------------------

using IpcHandler = int32_t (*)(int32_t param, uint8_t* data);

struct IpcRequestRow {
    int32_t kind;
    IpcHandler handler;
};

constexpr size_t kIpcRequestKinds = 33;
// The 33 kinds, ended by a zero row.
extern const IpcRequestRow ipc_request_table[kIpcRequestKinds + 1];

// The row of a kind, or null.
const IpcRequestRow* ipc_find_handler(int32_t kind);
// Runs the kind's handler under the model lock; -1 for a kind the table does not
// list. `data` is the data area (kIpcDataArea bytes).
int32_t ipc_dispatch(int32_t kind, int32_t param, uint8_t* data);

// --- The handlers --------------------------------------------------------------------

int32_t ipc_load_and_start(int32_t param, uint8_t* data);            // 101
int32_t ipc_set_device_identity(int32_t param, uint8_t* data);       // 102
int32_t ipc_set_language(int32_t param, uint8_t* data);              // 104
int32_t ipc_req_noop(int32_t param, uint8_t* data);                  // 107
int32_t ipc_get_eeprom_size(int32_t param, uint8_t* data);           // 108
int32_t ipc_read_eeprom(int32_t param, uint8_t* data);               // 109
int32_t ipc_write_eeprom(int32_t param, uint8_t* data);              // 110
int32_t ipc_load_default_and_start(int32_t param, uint8_t* data);    // 111
int32_t ipc_stub_112(int32_t param, uint8_t* data);
int32_t ipc_stub_113(int32_t param, uint8_t* data);
int32_t ipc_stub_114(int32_t param, uint8_t* data);
int32_t ipc_get_memory_area_id(int32_t param, uint8_t* data);        // 115
int32_t ipc_stub_118(int32_t param, uint8_t* data);
int32_t ipc_get_text(int32_t param, uint8_t* data);                  // 136
int32_t ipc_menu_row_to_param(int32_t param, uint8_t* data);         // 148
int32_t ipc_param_to_menu_row(int32_t param, uint8_t* data);         // 149
int32_t ipc_enum_params_begin(int32_t param, uint8_t* data);         // 201
int32_t ipc_enum_params_next(int32_t param, uint8_t* data);          // 202
int32_t ipc_select_param(int32_t param, uint8_t* data);              // 203
int32_t ipc_set_param_value(int32_t param, uint8_t* data);           // 204
int32_t ipc_get_param_value(int32_t param, uint8_t* data);           // 205
int32_t ipc_get_param_limits(int32_t param, uint8_t* data);          // 206
int32_t ipc_get_param_attributes(int32_t param, uint8_t* data);      // 207
int32_t ipc_get_param_texts(int32_t param, uint8_t* data);           // 208
int32_t ipc_enum_first(int32_t param, uint8_t* data);                // 209
int32_t ipc_enum_next(int32_t param, uint8_t* data);                 // 210
int32_t ipc_get_param_available(int32_t param, uint8_t* data);       // 211
int32_t ipc_get_param_unit(int32_t param, uint8_t* data);            // 212
int32_t ipc_put_sim_inputs(int32_t param, uint8_t* data);            // 213
int32_t ipc_get_sim_outputs(int32_t param, uint8_t* data);           // 214
int32_t ipc_get_hw_config(int32_t param, uint8_t* data);             // 215
int32_t ipc_get_ai_settings(int32_t param, uint8_t* data);           // 216
int32_t ipc_get_304(int32_t param, uint8_t* data);

// --- Pieces the handlers share, offered for tests -----------------------------------

// The attribute word of request 207: the value's size in the low byte (text: its
// maximum length), a type code in the next (2 one-byte, 3 16-bit integer, 5 float, 6
// text), bit 24 for enumerations, bit 27 for bit sets; the storage class in bits
// 16..17 (0x30000 state, 0x20000 queued, 0x10000 record); 0x02000000 when not
// writable. 256 for a kind without values or storage class 0xC0.
int32_t ipc_attribute_word(const ParamDescriptor& desc);

// The identity word of the device type that request 102 set, in the program's own
// series (its high word): 0x..002D for type 3, 0x..002E for 6, 0x..0033 for 24,
// 0x..0024 for any other.
uint32_t ipc_identity_word();

// The start-up of requests 101 and 111: start the runtime thread the first time
// only, then wait for its ready byte (every 10 ms, at most 300 times) and 20 ms more,
// without the model lock. Later calls return at once.
void ipc_start_runtime_once();

// What the start-up uses: the runtime thread's start, its ready byte and a sleep.
// Tests put their own in place.
struct IpcStartHooks {
    bool (*start)();
    uint8_t (*ready)();
    void (*sleep_ms)(uint32_t ms);
};
extern const IpcStartHooks ipc_runtime_start_hooks;
extern IpcStartHooks ipc_start_hooks;

// The request state (current parameter, enumeration value and cursor, start-once
// flag) back at its process-start state.
void ipc_power_on_reset();
// The current parameter, or null.
const ParamDirEntry* ipc_current_param();
