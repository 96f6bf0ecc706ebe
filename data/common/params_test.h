// Descriptors, value texts and directory rules of TEST (type 901; no directory rows).
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "data/common/data_set_format.h"
#include "data/common/object_map.h"
#include "data/common/text_ids.h"
#include "hmi/test.h"

// Rows of `test_params`.
enum TestParamRow : uint16_t {
    TEST_P_Type,
    TEST_P_Type2,
    TEST_P_Address,
    TEST_P_Filter,
    TEST_P_Offset,
    TEST_P_COUNT,
};

inline constexpr ParamDescriptor test_params[] = {
    // Type
    {.flags = PK_INT | PF_RECORD,
     .offset = offsetof(TestParams, Type), .min = {.i = -32768}, .max = {.i = 32767}},
    // Type2
    {.flags = PK_INT | PF_RECORD,
     .offset = offsetof(TestParams, Type2), .min = {.i = -32768}, .max = {.i = 32767}},
    // Address
    {.flags = PK_INT | PF_RECORD,
     .offset = offsetof(TestParams, Address), .min = {.i = -32768}, .max = {.i = 32767}},
    // Filter
    {.flags = PK_FLOAT | PF_RECORD,
     .offset = offsetof(TestParams, Filter), .min = {.f = -FLT_MAX}, .max = {.f = FLT_MAX}},
    // Offset
    {.flags = PK_FLOAT | PF_RECORD,
     .offset = offsetof(TestParams, Offset), .min = {.f = -FLT_MAX}, .max = {.f = FLT_MAX}},
};
static_assert(table_count(test_params) == TEST_P_COUNT);

inline constexpr ClassDescriptor test_class = {
    .type_id = BT_TEST,
    .record_size = sizeof(TestParams),
    .pin_offset = 16,
    .record_sections = {{3, 0}, {2, 6}, {0, 14}, {0, 14}, {0, 14}},
    .state_sections = {{0, 0}, {0, 0}},
    .connectors = {{2, 4}, {0, 12}, {0, 12}, {1, 12}},
    .param_count = 5,
    .params = test_params,
    .descriptor_count = table_count(test_params),
    .group = 901,
    .name = "TEST",
    .state_pointer = CSP_NONE,
    .state_size = 0,
    .enum_runs = nullptr,
    .enum_run_count = 0,
};

inline constexpr BlockTypeData test_data = {&test_class, nullptr, 0};
