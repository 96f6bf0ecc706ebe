// SP_RATIO (type 752): descriptors, value texts, directory rules and class of the block type.
#pragma once

#include <cfloat>
#include <cstddef>

#include "blocks/sp_ratio.h"
#include "data/common/data_set_format.h"
#include "data/common/text_ids.h"

inline constexpr EnumTextPair sp_ratio_run_RatioType[] = {
    {0, TXT_Type1}, {1, TXT_Type2}, {2, TXT_Type3},
};

// Value-text runs; a descriptor names run n (from 1) in its text reference.
inline constexpr EnumTextRun sp_ratio_enum_runs[] = {
    {sp_ratio_run_RatioType, table_count(sp_ratio_run_RatioType)},  // 1
};

// Rows of the descriptor table.
enum SpRatioDescriptor : uint16_t {
    sp_ratio_d_RatioType,
    sp_ratio_d_SfacConst,
    sp_ratio_d_NOConst,
    sp_ratio_d_RatioPer,
};

inline constexpr ParamDescriptor sp_ratio_params[] = {
    {.flags = PK_ENUM | PF_RECORD | PF_WRITABLE,
     .offset = offsetof(SpRatioParams, RatioType),
     .min = {.i = 0},
     .max = {.i = 2},
     .text = par_text_ref(TXT_RatioType, 1)},
    {.flags = PK_FLOAT | PF_QUEUED | PF_WRITABLE | PF_DEC(3),
     .offset = offsetof(SpRatioParams, SfacConst),
     .min = {.f = 0.01f},
     .max = {.f = 99.999f},
     .text = par_text_ref(TXT_RatioSFAC)},
    {.flags = PK_FLOAT | PF_QUEUED | PF_WRITABLE | PF_DEC_INPUT,
     .offset = offsetof(SpRatioParams, NOConst),
     .min = {.f = -FLT_MAX},
     .max = {.f = FLT_MAX},
     .text = par_text_ref(TXT_RatioNO)},
    // published state
    {.flags = PK_FLOAT | PF_STATE | PF_WRITABLE | PF_DEC(2),
     .offset = offsetof(SpRatioState, RatioPer),
     .min = {.f = -FLT_MAX},
     .max = {.f = FLT_MAX},
     .text = par_text_ref(TXT_RatioPercentage)},
};

// Directory rows: field, descriptor, first id, id step, first and last instance, named.
inline constexpr ParamDirRule sp_ratio_dir_rules[] = {
    {"RatioType", sp_ratio_d_RatioType, 10000, 0, 1, 1, true},
    {"SfacConst", sp_ratio_d_SfacConst, 10001, 0, 1, 1, true},
    {"NOConst", sp_ratio_d_NOConst, 10002, 0, 1, 1, true},
    {"RatioPer", sp_ratio_d_RatioPer, 10003, 0, 1, 1, false},
};

inline constexpr ClassDescriptor sp_ratio_class = {
    .type_id = 752,
    .record_size = 10,
    .pin_offset = 16,
    .record_sections = {{1, 0}, {0, 2}, {0, 2}, {2, 2}, {0, 10}},
    .state_sections = {{0, 0}, {1, 0}},
    .connectors = {{2, 4}, {0, 12}, {1, 12}, {0, 16}},
    .param_count = 3,
    .params = sp_ratio_params,
    .descriptor_count = table_count(sp_ratio_params),
    .group = 706,
    .name = "SP_RATIO",
    .state_pointer = CSP_AREA,
    .state_size = sizeof(SpRatioState),
    .enum_runs = sp_ratio_enum_runs,
    .enum_run_count = table_count(sp_ratio_enum_runs),
};

static_assert(sp_ratio_class.record_size == sizeof(SpRatioParams));

inline constexpr BlockTypeData sp_ratio_data = {&sp_ratio_class, sp_ratio_dir_rules, table_count(sp_ratio_dir_rules)};
