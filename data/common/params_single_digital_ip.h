// SINGLE_DIGITAL_IP (type 748): descriptors, value texts, directory rules and class of the block type.
#pragma once

#include <cfloat>
#include <cstddef>

#include "blocks/single_digital_ip.h"
#include "data/common/data_set_format.h"
#include "data/common/text_ids.h"

// Rows of the descriptor table.
enum SingleDigitalIpDescriptor : uint16_t {
    single_digital_ip_d_Dummy,
};

inline constexpr ParamDescriptor single_digital_ip_params[] = {
    {.flags = PK_INT | PF_RECORD,
     .offset = offsetof(SingleDigitalIpParams, Dummy),
     .min = {.i = 0},
     .max = {.i = 1},
     .text = par_text_ref(TXT_DigitalInputState)},
};

// Directory rows: field, descriptor, first id, id step, first and last instance, named.
inline constexpr ParamDirRule single_digital_ip_dir_rules[] = {
    {"Dummy", single_digital_ip_d_Dummy, 1980, 0, 1, 1, true},
};

inline constexpr ClassDescriptor single_digital_ip_class = {
    .type_id = 748,
    .record_size = 2,
    .pin_offset = 8,
    .record_sections = {{1, 0}, {0, 2}, {0, 2}, {0, 2}, {0, 2}},
    .state_sections = {{0, 0}, {0, 0}},
    .connectors = {{0, 4}, {0, 4}, {0, 4}, {1, 4}},
    .param_count = 1,
    .params = single_digital_ip_params,
    .descriptor_count = table_count(single_digital_ip_params),
    .group = 703,
    .name = "SINGLE_DIGITAL_IP",
    .state_pointer = CSP_NONE,
    .state_size = 0,
    .enum_runs = nullptr,
    .enum_run_count = 0,
};

static_assert(single_digital_ip_class.record_size == sizeof(SingleDigitalIpParams));

inline constexpr BlockTypeData single_digital_ip_data = {&single_digital_ip_class, single_digital_ip_dir_rules, table_count(single_digital_ip_dir_rules)};
