// Descriptors, value texts and directory rules of KEYS (type 733).
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "data/common/data_set_format.h"
#include "data/common/object_map.h"
#include "data/common/text_ids.h"
#include "hmi/keys.h"

// Rows of `keys_params`.
enum KeysParamRow : uint16_t {
    KEYS_P_Debounce,
    KEYS_P_KeyStates,
    KEYS_P_COUNT,
};

inline constexpr ParamDescriptor keys_params[] = {
    // Debounce
    {.flags = PK_INT | PF_RECORD | PF_WRITABLE,
     .offset = offsetof(KeysParams, Debounce), .min = {.i = -32768}, .max = {.i = 32767},
     .text = par_text_ref(TXT_KeyDebounce)},
    // KeyStates
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(KeysState, KeyStates), .min = {.i = -32768}, .max = {.i = 32767},
     .text = par_text_ref(TXT_KeyStates)},
};
static_assert(table_count(keys_params) == KEYS_P_COUNT);

// Parameter ids: 7669..7670 (2 rows).
inline constexpr ParamDirRule keys_dir_rules[] = {
    {"Debounce", KEYS_P_Debounce, 7670, 0, 1, 0, false},
    {"KeyStates", KEYS_P_KeyStates, 7669, 0, 1, 0, false},
};

inline constexpr ClassDescriptor keys_class = {
    .type_id = BT_KEYS,
    .record_size = sizeof(KeysParams),
    .pin_offset = 20,
    .record_sections = {{1, 0}, {0, 2}, {0, 2}, {0, 2}, {0, 2}},
    .state_sections = {{1, 0}, {0, 2}},
    .connectors = {{0, 4}, {0, 4}, {0, 4}, {4, 4}},
    .param_count = 1,
    .params = keys_params,
    .descriptor_count = table_count(keys_params),
    .group = 708,
    .name = "KEYS",
    .state_pointer = CSP_AREA,
    .state_size = sizeof(KeysState),
    .enum_runs = nullptr,
    .enum_run_count = 0,
};

inline constexpr BlockTypeData keys_data = {&keys_class, keys_dir_rules, table_count(keys_dir_rules)};
