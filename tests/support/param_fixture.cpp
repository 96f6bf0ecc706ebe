#include "tests/support/param_fixture.h"

#include "params/class_descriptor.h"
#include "params/param_directory.h"
#include "params/param_store.h"
#include "params/texts.h"

namespace fixture {

void on_change(TAddr ctx, TAddr value) {
    ++calls.change_count;
    calls.store_count_at_change = fb_param_change_count();
    calls.change_ctx = ctx;
    calls.change_value = value;
}
uint8_t available(TAddr) {
    calls.queried_at_call = par_queried_id;
    return calls.available;
}
int16_t int_min(TAddr) {
    calls.queried_at_call = par_queried_id;
    return calls.int_min;
}
int16_t int_max(TAddr) { return calls.int_max; }
float float_min(TAddr) { return calls.float_min; }
float float_max(TAddr) { return calls.float_max; }
int16_t even_next(TAddr, int16_t v) {
    if (v < 2) return 2;
    if (v >= 6) return 6;
    return static_cast<int16_t>(v % 2 == 0 ? v + 2 : v + 1);
}
int16_t even_prev(TAddr, int16_t v) {
    if (v > 6) return 6;
    if (v <= 2) return 2;
    return static_cast<int16_t>(v % 2 == 0 ? v - 2 : v - 1);
}
uint16_t unit_abs(TAddr) { return calls.unit; }
uint16_t unit_diff(TAddr) { return PU_DIFF | 1; }

namespace {
constexpr uint16_t kRecordStored = PF_RECORD | PF_WRITABLE;
constexpr uint16_t kState = PF_STATE;
}  // namespace

const ParamDescriptor fix_params[D_COUNT_ROWS] = {
    /*D_COUNT*/ {.flags = PK_INT | kRecordStored, .offset = offsetof(FixParams, count), .on_change = on_change,
                 .min = {.i = -100}, .max = {.i = 100}, .text = par_text_ref(5)},
    /*D_MODE*/ {.flags = PK_ENUM | kRecordStored, .offset = offsetof(FixParams, mode), .min = {.i = 0}, .max = {.i = 4},
                .text = par_text_ref(6, 1)},
    /*D_MASK*/ {.flags = PK_BITS | PF_QUEUED, .offset = offsetof(FixParams, mask), .min = {.i = 0}, .max = {.i = 1023}},
    /*D_TEMP*/ {.flags = PK_FLOAT | kRecordStored | PF_UNIT_CONV | PF_DEC(1), .offset = offsetof(FixParams, temp),
                .on_change = on_change, .min = {.f = -100.0f}, .max = {.f = 1000.0f}, .unit = unit_abs},
    /*D_BAND*/ {.flags = PK_FLOAT | kRecordStored | PF_UNIT_CONV, .offset = offsetof(FixParams, band),
                .min = {.f = 0.0f}, .max = {.f = 500.0f}, .unit = unit_diff},
    /*D_GAIN*/ {.flags = PK_FLOAT | kRecordStored | PF_DEC(2), .offset = offsetof(FixParams, gain),
                .min = {.f = 0.0f}, .max = {.f = 10.0f}},
    /*D_LABEL*/ {.flags = PK_TEXT | kRecordStored, .offset = offsetof(FixParams, label), .on_change = on_change,
                 .max = {.i = 20}},
    /*D_STATUS*/ {.flags = PK_ENUM | kState, .offset = offsetof(FixState, status) - 1, .on_change = on_change,
                  .min = {.i = 0}, .max = {.i = 1}, .text = par_text_ref(7, 2)},
    /*D_READING*/ {.flags = PK_FLOAT | kState, .offset = offsetof(FixState, reading) - 1},
    /*D_LIMITED*/ {.flags = PK_INT | kRecordStored | PF_LIMIT_FNS, .offset = offsetof(FixParams, count),
                   .min = {.i = -100, .int_fn = int_min}, .max = {.i = 100, .int_fn = int_max}},
    /*D_EVEN*/ {.flags = PK_ENUM | kRecordStored | PF_LIMIT_FNS, .offset = offsetof(FixParams, mode),
                .min = {.i = 0, .step_fn = even_prev}, .max = {.i = 9, .step_fn = even_next}},
    /*D_FLOAT_FN*/ {.flags = PK_FLOAT | kRecordStored | PF_LIMIT_FNS, .offset = offsetof(FixParams, gain),
                    .min = {.f = 0.0f, .float_fn = float_min}, .max = {.f = 10.0f, .float_fn = float_max}},
    /*D_AVAIL*/ {.flags = PK_INT | kRecordStored, .offset = offsetof(FixParams, count), .available = available},
    /*D_BEYOND*/ {.flags = PK_FLOAT | kRecordStored, .offset = 42},
    /*D_BEYOND_STATE*/ {.flags = PK_FLOAT | kState, .offset = 3},
    /*D_PLAIN_ENUM*/ {.flags = PK_ENUM | kRecordStored, .offset = offsetof(FixParams, mode), .min = {.i = 0},
                      .max = {.i = 4}},
    /*D_FN_NULL*/ {.flags = PK_ENUM | kRecordStored | PF_LIMIT_FNS, .offset = offsetof(FixParams, mode),
                   .min = {.i = 1}, .max = {.i = 3}},
    /*D_ENUM_B*/ {.flags = PK_ENUM_B | kRecordStored, .offset = offsetof(FixParams, mode), .min = {.i = 0},
                  .max = {.i = 2}},
};

const ParamDescriptor router_params[1] = {
    {.flags = PK_ENUM | kRecordStored, .offset = 0, .min = {.i = 0}, .max = {.i = 9}, .text = par_text_ref(8, 1)},
};

const ParamDescriptor sys_params[3] = {
    {.flags = PK_INT | kState, .offset = offsetof(SysInfo, serial), .min = {.i = 0}, .max = {.i = 9999}},
    {.flags = PK_TEXT | kState | PF_WRITABLE, .offset = offsetof(SysInfo, code), .max = {.i = 3}, .text_capacity = 4},
    {.flags = PK_TEXT | kState | PF_WRITABLE, .offset = offsetof(SysInfo, tag), .max = {.i = 2}, .text_capacity = 2},
};

namespace {

constexpr EnumTextPair mode_texts[] = {{0, 10}, {1, 11}, {4, 14}};
constexpr EnumTextPair status_texts[] = {{0, 20}, {1, 21}};
constexpr EnumTextRun fix_runs[] = {{mode_texts, 3}, {status_texts, 2}};
constexpr EnumTextPair router_texts_1[] = {{0, 30}, {1, 31}};
constexpr EnumTextPair router_texts_2[] = {{0, 40}};
constexpr EnumTextPair router_texts_3[] = {{0, 50}, {2, 52}};
constexpr EnumTextRun router_runs[] = {{router_texts_1, 2}, {router_texts_2, 1}, {router_texts_3, 2}};

const ClassDescriptor sys_class = {
    .type_id = 0, .record_size = 0, .pin_offset = 0, .record_sections = {}, .state_sections = {},
    .connectors = {}, .param_count = 0, .params = sys_params, .descriptor_count = 3, .group = 0,
    .name = "SYSTEM", .state_pointer = CSP_AREA, .state_size = sizeof(SysInfo), .enum_runs = nullptr,
    .enum_run_count = 0};
const ClassDescriptor fix_class = {
    .type_id = kFixType, .record_size = sizeof(FixParams), .pin_offset = 12,
    .record_sections = {{3, 0}, {3, 6}, {0, 18}, {0, 18}, {1, 18}}, .state_sections = {{1, 0}, {1, 2}},
    .connectors = {{1, 4}, {1, 8}, {0, 12}, {0, 12}}, .param_count = 7, .params = fix_params,
    .descriptor_count = D_COUNT_ROWS, .group = 701, .name = "FIX", .state_pointer = CSP_AREA_PLUS_1,
    .state_size = sizeof(FixState), .enum_runs = fix_runs, .enum_run_count = 2};
const ClassDescriptor router_class = {
    .type_id = kRouterType, .record_size = 2, .pin_offset = 12,
    .record_sections = {{1, 0}, {0, 2}, {0, 2}, {0, 2}, {0, 2}}, .state_sections = {},
    .connectors = {{0, 4}, {2, 4}, {0, 12}, {0, 12}}, .param_count = 1, .params = router_params,
    .descriptor_count = 1, .group = 712, .name = "ROUTER", .state_pointer = CSP_NONE, .state_size = 0,
    .enum_runs = router_runs, .enum_run_count = 3};

const ClassDescriptor* const classes[] = {&sys_class, &fix_class, &router_class};
const uint16_t run_base[] = {0, 0, 2};
const uint32_t runs[] = {0, 3, 5, 7, 8, 10};
const EnumTextPair pairs[] = {{0, 10}, {1, 11}, {4, 14}, {0, 20}, {1, 21}, {0, 30}, {1, 31}, {0, 40}, {0, 50}, {2, 52}};

#define FIX_ROW(id, object, desc) {id, object, &fix_params[desc]}
const ParamDirEntry directory[] = {
    {ID_SYS_SERIAL, 0, &sys_params[0]},
    {ID_SYS_CODE, 0, &sys_params[1]},
    {ID_SYS_TAG, 0, &sys_params[2]},
    FIX_ROW(ID_COUNT, 1, D_COUNT),
    FIX_ROW(ID_MODE, 1, D_MODE),
    FIX_ROW(ID_MASK, 1, D_MASK),
    FIX_ROW(ID_TEMP, 1, D_TEMP),
    FIX_ROW(ID_BAND, 1, D_BAND),
    FIX_ROW(ID_GAIN, 1, D_GAIN),
    FIX_ROW(ID_LABEL, 1, D_LABEL),
    FIX_ROW(ID_STATUS, 1, D_STATUS),
    FIX_ROW(ID_READING, 1, D_READING),
    FIX_ROW(ID_LIMITED, 1, D_LIMITED),
    FIX_ROW(ID_EVEN, 1, D_EVEN),
    FIX_ROW(ID_FLOAT_FN, 1, D_FLOAT_FN),
    FIX_ROW(ID_AVAIL, 1, D_AVAIL),
    FIX_ROW(ID_BEYOND, 1, D_BEYOND),
    FIX_ROW(ID_BEYOND_STATE, 1, D_BEYOND_STATE),
    FIX_ROW(ID_PLAIN_ENUM, 1, D_PLAIN_ENUM),
    FIX_ROW(ID_FN_NULL, 1, D_FN_NULL),
    FIX_ROW(ID_ENUM_B, 1, D_ENUM_B),
    FIX_ROW(ID_COUNT_2, 2, D_COUNT),
    {ID_ROUTER_1, 3, &router_params[0]},
    {ID_ROUTER_2, 4, &router_params[0]},
    {ID_ROUTER_3, 5, &router_params[0]},
    FIX_ROW(ID_MISSING, 9, D_COUNT),
};
#undef FIX_ROW

void lay_out_instance(uint32_t object, uint32_t class_index, uint16_t instance, TAddr state_pointer) {
    const TAddr ctx = context_of(object);
    const TAddr hdr = header_of(object);
    tgt_store32(ctx, hdr);
    tgt_store32(ctx + 12, record_of(object));
    tgt_store16(hdr + kHdrPinOffset, 12);
    tgt_store16(hdr + kHdrGroup, classes[class_index]->group);
    tgt_store16(hdr + kHdrHandle, static_cast<uint16_t>(object));
    tgt_store16(hdr + kHdrInstance, instance);
    tgt_store32(hdr + kHdrClass, tgt_descriptor_token(class_index));
    tgt_store32(hdr + kHdrStatePointer, state_pointer);
    tgt_store8(hdr + kHdrPhase, 2);
}

}  // namespace

const ParamModelData fixture_data = {
    directory, static_cast<uint16_t>(std::size(directory)), nullptr, 0, classes, 3, run_base, runs, 5, pairs, 10,
};

void ParamModelTest::SetUp() {
    calls = Calls{};
    ASSERT_TRUE(tgt_pool_resize(TgtRegion::pool_a, 0x1000));
    tgt_store32(kDirectory, kObjects);
    for (uint32_t i = 1; i <= kObjects; ++i) {
        tgt_store32(kDirectory + 8 * i, 1000 + i);           // block identifier
        tgt_store32(kDirectory + 8 * i + 4, 0x10 * (i - 1));  // word slot
    }
    lay_out_instance(1, 1, 1, state_of(1) + 1);
    lay_out_instance(2, 1, 2, state_of(2) + 1);
    lay_out_instance(3, 2, 1, 0);
    lay_out_instance(4, 2, 2, 0);
    lay_out_instance(5, 2, 3, 0);
    tgt_store32(kSystemContext, kSystemHeader);
    tgt_store32(kSystemHeader + kHdrClass, 0);
    tgt_store32(kSystemHeader + kHdrStatePointer, kSystemInfo);
    fb_set_block_directory(kDirectory, 8);
    fb_set_program_address(kProgram);
    fb_set_system_context(kSystemContext);
    par_data = fixture_data;
    input_unit_flags[0] = input_unit_flags[1] = 255;
}

void ParamModelTest::TearDown() {
    par_data = par_device_data;
    fb_set_block_directory(0, 0);
    fb_set_program_address(0);
    fb_set_system_context(0);
    input_unit_flags[0] = input_unit_flags[1] = 255;
    language_byte = LANG_EN;
    prog_select(quennet_settings);
    tgt_pool_resize(TgtRegion::pool_a, 0);
}

const ParamDirEntry* ParamModelTest::row(uint16_t id) {
    for (const ParamDirEntry& e : directory) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

}  // namespace fixture
