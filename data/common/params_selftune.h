// SELFTUNE (type 707): descriptors, value texts, directory rules and class of the block type.
// No parameter of this type has an id: it has its descriptor only.
#pragma once

#include <cfloat>
#include <cstddef>

#include "blocks/tune_shells.h"
#include "data/common/data_set_format.h"
#include "data/common/text_ids.h"

// Rows of the descriptor table.
enum SelftuneDescriptor : uint16_t {
    selftune_d_Title,
};

inline constexpr ParamDescriptor selftune_params[] = {
    {.flags = PK_TEXT | PF_RECORD | PF_WRITABLE,
     .offset = offsetof(TuneShellParams, Title),
     .max = {.i = 20},
     .text = par_text_ref(TXT_Title)},
};

inline constexpr ClassDescriptor selftune_class = {
    .type_id = 707,
    .record_size = 26,
    .pin_offset = 52,
    .record_sections = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 0}},
    .state_sections = {{0, 0}, {0, 0}},
    .connectors = {{4, 4}, {3, 20}, {2, 32}, {3, 40}},
    .param_count = 1,
    .params = selftune_params,
    .descriptor_count = table_count(selftune_params),
    .group = 705,
    .name = "SELFTUNE",
    .state_pointer = CSP_NONE,
    .state_size = 0,
    .enum_runs = nullptr,
    .enum_run_count = 0,
};

static_assert(selftune_class.record_size == sizeof(TuneShellParams));

// No parameter of this type has an id: it has descriptors but no directory rows.
inline constexpr BlockTypeData selftune_data = {&selftune_class, nullptr, 0};
