// MULTI_DIGITAL_INPUT (type 741): descriptors, value texts, directory rules and class of the block type.
#pragma once

#include <cfloat>
#include <cstddef>

#include "blocks/multi_digital_input.h"
#include "data/common/data_set_format.h"
#include "data/common/text_ids.h"

inline constexpr EnumTextPair multi_digital_input_run_Fitted[] = {
    {0, TXT_None}, {1, TXT_OctalDigitalInput},
};

// Value-text runs; a descriptor names run n (from 1) in its text reference.
inline constexpr EnumTextRun multi_digital_input_enum_runs[] = {
    {multi_digital_input_run_Fitted, table_count(multi_digital_input_run_Fitted)},  // 1
};

// Rows of the descriptor table.
enum MultiDigitalInputDescriptor : uint16_t {
    multi_digital_input_d_OptionFitted,
    multi_digital_input_d_DigRaw,
    multi_digital_input_d_DigMask,
    multi_digital_input_d_DigStates,
};

inline constexpr ParamDescriptor multi_digital_input_params[] = {
    {.flags = PK_ENUM | PF_RECORD,
     .offset = offsetof(MultiDigitalInputParams, OptionFitted),
     .min = {.i = 0},
     .max = {.i = 1},
     .text = par_text_ref(TXT_DigitalInputBoardFitted, 1)},
    // published state
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(MultiDigitalInputState, DigRaw),
     .min = {.i = -32768},
     .max = {.i = 32767},
     .text = par_text_ref(TXT_DigitalInputPattern)},
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(MultiDigitalInputState, DigMask),
     .min = {.i = -32768},
     .max = {.i = 32767},
     .text = par_text_ref(TXT_DigitalInputMask)},
    {.flags = PK_FLOAT | PF_STATE,
     .offset = offsetof(MultiDigitalInputState, DigStates),
     .min = {.f = -FLT_MAX},
     .max = {.f = FLT_MAX},
     .text = par_text_ref(TXT_DigitalInputRawPattern)},
};

// Directory rows: field, descriptor, first id, id step, first and last instance, named.
inline constexpr ParamDirRule multi_digital_input_dir_rules[] = {
    {"OptionFitted", multi_digital_input_d_OptionFitted, 2000, 0, 1, 1, true},
    {"DigRaw", multi_digital_input_d_DigRaw, 2002, 0, 1, 1, false},
    {"DigMask", multi_digital_input_d_DigMask, 2003, 0, 1, 1, false},
    {"DigStates", multi_digital_input_d_DigStates, 2001, 0, 1, 1, false},
};

inline constexpr ClassDescriptor multi_digital_input_class = {
    .type_id = 741,
    .record_size = 2,
    .pin_offset = 44,
    .record_sections = {{1, 0}, {0, 2}, {0, 2}, {0, 2}, {0, 2}},
    .state_sections = {{2, 0}, {1, 4}},
    .connectors = {{0, 4}, {0, 4}, {0, 4}, {10, 4}},
    .param_count = 1,
    .params = multi_digital_input_params,
    .descriptor_count = table_count(multi_digital_input_params),
    .group = 709,
    .name = "MULTI_DIGITAL_INPUT",
    .state_pointer = CSP_AREA,
    .state_size = sizeof(MultiDigitalInputState),
    .enum_runs = multi_digital_input_enum_runs,
    .enum_run_count = table_count(multi_digital_input_enum_runs),
};

static_assert(multi_digital_input_class.record_size == sizeof(MultiDigitalInputParams));

inline constexpr BlockTypeData multi_digital_input_data = {&multi_digital_input_class, multi_digital_input_dir_rules, table_count(multi_digital_input_dir_rules)};
