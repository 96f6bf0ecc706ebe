// PRETUNE (type 705): descriptors, value texts, directory rules and class of the block type.
// No parameter of this type has an id: it has its descriptor only.
#pragma once

#include <cfloat>
#include <cstddef>

#include "blocks/tune_shells.h"
#include "data/common/data_set_format.h"
#include "data/common/text_ids.h"

// Rows of the descriptor table.
enum PretuneDescriptor : uint16_t {
    pretune_d_Title,
};

inline constexpr ParamDescriptor pretune_params[] = {
    {.flags = PK_TEXT | PF_RECORD | PF_WRITABLE,
     .offset = offsetof(TuneShellParams, Title),
     .max = {.i = 20},
     .text = par_text_ref(TXT_Title)},
};

inline constexpr ClassDescriptor pretune_class = {
    .type_id = 705,
    .record_size = 26,
    .pin_offset = 40,
    .record_sections = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 0}},
    .state_sections = {{0, 0}, {0, 0}},
    .connectors = {{2, 4}, {1, 12}, {3, 16}, {3, 28}},
    .param_count = 1,
    .params = pretune_params,
    .descriptor_count = table_count(pretune_params),
    .group = 705,
    .name = "PRETUNE",
    .state_pointer = CSP_NONE,
    .state_size = 0,
    .enum_runs = nullptr,
    .enum_run_count = 0,
};

static_assert(pretune_class.record_size == sizeof(TuneShellParams));

// No parameter of this type has an id: it has descriptors but no directory rows.
inline constexpr BlockTypeData pretune_data = {&pretune_class, nullptr, 0};
