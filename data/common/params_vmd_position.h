// VMD_POSITION (type 743): descriptors, value texts, directory rules and class of the block type.
#pragma once

#include <cfloat>
#include <cstddef>

#include "blocks/vmd_position.h"
#include "data/common/data_set_format.h"
#include "data/common/text_ids.h"

// Rows of the descriptor table.
enum VmdPositionDescriptor : uint16_t {
    vmd_position_d_Vdummy,
};

inline constexpr ParamDescriptor vmd_position_params[] = {
    {.flags = PK_FLOAT | PF_RECORD | PF_WRITABLE,
     .offset = offsetof(VmdPositionParams, Vdummy),
     .min = {.f = -FLT_MAX},
     .max = {.f = FLT_MAX},
     .text = par_text_ref(TXT_ValveDriveSpare)},
};

// Directory rows: field, descriptor, first id, id step, first and last instance, named.
inline constexpr ParamDirRule vmd_position_dir_rules[] = {
    {"Vdummy", vmd_position_d_Vdummy, 4800, 20, 1, 2, true},
};

inline constexpr ClassDescriptor vmd_position_class = {
    .type_id = 743,
    .record_size = 4,
    .pin_offset = 16,
    .record_sections = {{0, 0}, {1, 0}, {0, 4}, {0, 4}, {0, 4}},
    .state_sections = {{0, 0}, {0, 0}},
    .connectors = {{1, 4}, {0, 8}, {0, 8}, {2, 8}},
    .param_count = 1,
    .params = vmd_position_params,
    .descriptor_count = table_count(vmd_position_params),
    .group = 702,
    .name = "VMD_POSITION",
    .state_pointer = CSP_NONE,
    .state_size = 0,
    .enum_runs = nullptr,
    .enum_run_count = 0,
};

static_assert(vmd_position_class.record_size == sizeof(VmdPositionParams));

inline constexpr BlockTypeData vmd_position_data = {&vmd_position_class, vmd_position_dir_rules, table_count(vmd_position_dir_rules)};
