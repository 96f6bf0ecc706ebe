// Descriptors, value texts and directory rules of the system object (object 0: the device information block).
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "data/common/data_set_format.h"
#include "data/common/object_map.h"
#include "data/common/text_ids.h"
#include "params/device_info.h"

// Rows of `system_params`.
enum SystemParamRow : uint16_t {
    SYSTEM_P_HwBuild,
    SYSTEM_P_DataFormat,
    SYSTEM_P_OptionVersion,
    SYSTEM_P_ProdMark,
    SYSTEM_P_FwBuild,
    SYSTEM_P_FwCode,
    SYSTEM_P_FwIssue,
    SYSTEM_P_HwIssue,
    SYSTEM_P_SerialNo1,
    SYSTEM_P_SerialNo2,
    SYSTEM_P_SerialNo3,
    SYSTEM_P_SerialNo4,
    SYSTEM_P_HwCode,
    SYSTEM_P_ReleaseMark,
    SYSTEM_P_BuildMark,
    SYSTEM_P_ProdDay,
    SYSTEM_P_ProdMonth,
    SYSTEM_P_ProdYear,
    SYSTEM_P_Spare1,
    SYSTEM_P_Spare2,
    SYSTEM_P_COUNT,
};

inline constexpr ParamDescriptor system_params[] = {
    // HwBuild
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, HwBuild), .min = {.i = 0}, .max = {.i = 32767},
     .text = par_text_ref(TXT_HardwareBuild)},
    // DataFormat
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, DataFormat), .min = {.i = 0}, .max = {.i = 32767},
     .text = par_text_ref(TXT_DataFormat)},
    // OptionVersion
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, OptionVersion), .min = {.i = 0}, .max = {.i = 32767},
     .text = par_text_ref(TXT_OptionVersion)},
    // ProdMark
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, ProdMark), .min = {.i = 0}, .max = {.i = 32767},
     .text = par_text_ref(TXT_ProductionMark)},
    // FwBuild
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, FwBuild), .min = {.i = 0}, .max = {.i = 32767},
     .text = par_text_ref(TXT_FirmwareBuild)},
    // FwCode
    {.flags = PK_TEXT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, FwCode), .max = {.i = 2},
     .text = par_text_ref(TXT_FirmwareCode), .text_capacity = 2},
    // FwIssue
    {.flags = PK_TEXT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, FwIssue), .max = {.i = 4},
     .text = par_text_ref(TXT_FirmwareIssue), .text_capacity = 4},
    // HwIssue
    {.flags = PK_TEXT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, HwIssue), .max = {.i = 4},
     .text = par_text_ref(TXT_HardwareIssue), .text_capacity = 4},
    // SerialNo1
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, SerialNo1), .min = {.i = 0}, .max = {.i = 9999},
     .text = par_text_ref(TXT_SerialNoPart1)},
    // SerialNo2
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, SerialNo2), .min = {.i = 0}, .max = {.i = 9999},
     .text = par_text_ref(TXT_SerialNoPart2)},
    // SerialNo3
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, SerialNo3), .min = {.i = 0}, .max = {.i = 999},
     .text = par_text_ref(TXT_SerialNoPart3)},
    // SerialNo4
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, SerialNo4), .min = {.i = 0}, .max = {.i = 999},
     .text = par_text_ref(TXT_SerialNoPart4)},
    // HwCode
    {.flags = PK_TEXT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, HwCode), .max = {.i = 4},
     .text = par_text_ref(TXT_HardwareCode), .text_capacity = 4},
    // ReleaseMark
    {.flags = PK_TEXT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, ReleaseMark), .max = {.i = 6},
     .text = par_text_ref(TXT_ReleaseMark), .text_capacity = 6},
    // BuildMark
    {.flags = PK_TEXT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, BuildMark), .max = {.i = 6},
     .text = par_text_ref(TXT_BuildMark), .text_capacity = 6},
    // ProdDay
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, ProdDay), .min = {.i = 1}, .max = {.i = 31},
     .text = par_text_ref(TXT_ProductionDay)},
    // ProdMonth
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, ProdMonth), .min = {.i = 1}, .max = {.i = 12},
     .text = par_text_ref(TXT_ProductionMonth)},
    // ProdYear
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, ProdYear), .min = {.i = 2000}, .max = {.i = 2099},
     .text = par_text_ref(TXT_ProductionYear)},
    // Spare1
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, Spare1), .min = {.i = 0}, .max = {.i = 32767},
     .text = par_text_ref(TXT_InfoWord1)},
    // Spare2
    {.flags = PK_INT | PF_STATE,
     .offset = offsetof(DeviceInfoBlock, Spare2), .min = {.i = 0}, .max = {.i = 32767},
     .text = par_text_ref(TXT_InfoWord2)},
};
static_assert(table_count(system_params) == SYSTEM_P_COUNT);

// Parameter ids: 200..204, 206..208, 210..213, 216..218, 370..374 (20 rows).
inline constexpr ParamDirRule system_dir_rules[] = {
    {"HwBuild", SYSTEM_P_HwBuild, 200, 0, 1, 0, false},
    {"DataFormat", SYSTEM_P_DataFormat, 201, 0, 1, 0, false},
    {"OptionVersion", SYSTEM_P_OptionVersion, 202, 0, 1, 0, false},
    {"ProdMark", SYSTEM_P_ProdMark, 203, 0, 1, 0, false},
    {"FwBuild", SYSTEM_P_FwBuild, 204, 0, 1, 0, false},
    {"FwCode", SYSTEM_P_FwCode, 206, 0, 1, 0, false},
    {"FwIssue", SYSTEM_P_FwIssue, 207, 0, 1, 0, false},
    {"HwIssue", SYSTEM_P_HwIssue, 208, 0, 1, 0, false},
    {"SerialNo1", SYSTEM_P_SerialNo1, 210, 0, 1, 0, false},
    {"SerialNo2", SYSTEM_P_SerialNo2, 211, 0, 1, 0, false},
    {"SerialNo3", SYSTEM_P_SerialNo3, 212, 0, 1, 0, false},
    {"SerialNo4", SYSTEM_P_SerialNo4, 213, 0, 1, 0, false},
    {"HwCode", SYSTEM_P_HwCode, 216, 0, 1, 0, false},
    {"ReleaseMark", SYSTEM_P_ReleaseMark, 217, 0, 1, 0, false},
    {"BuildMark", SYSTEM_P_BuildMark, 218, 0, 1, 0, false},
    {"ProdDay", SYSTEM_P_ProdDay, 370, 0, 1, 0, false},
    {"ProdMonth", SYSTEM_P_ProdMonth, 371, 0, 1, 0, false},
    {"ProdYear", SYSTEM_P_ProdYear, 372, 0, 1, 0, false},
    {"Spare1", SYSTEM_P_Spare1, 373, 0, 1, 0, false},
    {"Spare2", SYSTEM_P_Spare2, 374, 0, 1, 0, false},
};

inline constexpr ClassDescriptor system_class = {
    .type_id = BT_SYSTEM,
    .record_size = 0,
    .pin_offset = 4,
    .record_sections = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    .state_sections = {{0, 0}, {0, 0}},
    .connectors = {{0, 4}, {0, 4}, {0, 4}, {0, 4}},
    .param_count = 0,
    .params = system_params,
    .descriptor_count = table_count(system_params),
    .group = 0,
    .name = "SYSTEM",
    .state_pointer = CSP_AREA,
    .state_size = sizeof(DeviceInfoBlock),
    .enum_runs = nullptr,
    .enum_run_count = 0,
};

inline constexpr BlockTypeData system_data = {&system_class, system_dir_rules, table_count(system_dir_rules)};
