// A small parameter model laid out in target memory: two block types and the system
// object, a directory of their rows, and a block directory with contexts, headers,
// records and state areas in pool A. Tests put it in place of the device data set
// and restore everything when they end.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"
#include "host/program_settings.h"
#include "params/block_directory.h"
#include "params/instance_header.h"
#include "params/param_access.h"
#include "params/param_data.h"
#include "params/param_types.h"

namespace fixture {

#pragma pack(push, 1)
struct FixParams {
    int16_t count;        // PK_INT, record
    uint16_t mode;        // PK_ENUM, record, constants 0..4
    uint16_t mask;        // PK_BITS, queued
    float temp;           // PK_FLOAT, absolute temperature of input 1
    float band;           // PK_FLOAT, temperature difference of input 1
    float gain;           // PK_FLOAT, no conversion
    char label[26];       // PK_TEXT
};
struct FixState {
    uint8_t priv;         // not published
    uint16_t status;      // PK_ENUM, state
    float reading;        // PK_FLOAT, state
};
struct SysInfo {
    uint16_t serial;      // PK_INT
    char code[4];         // PK_TEXT, capacity 4
    char tag[2];          // PK_TEXT, capacity 2
};
#pragma pack(pop)

constexpr uint16_t kFixType = 777;
constexpr uint16_t kRouterType = 778;

// Callbacks the tests steer.
struct Calls {
    int change_count = 0;
    uint32_t store_count_at_change = 0;
    TAddr change_ctx = 0;
    TAddr change_value = 0;
    uint8_t available = 255;
    int16_t int_min = -5, int_max = 5;
    float float_min = -1.5f, float_max = 2.5f;
    uint16_t unit = PU_ABS | 1;
    uint16_t queried_at_call = 0;
};
inline Calls calls;

void on_change(TAddr ctx, TAddr value);
uint8_t available(TAddr ctx);
int16_t int_min(TAddr ctx);
int16_t int_max(TAddr ctx);
float float_min(TAddr ctx);
float float_max(TAddr ctx);
// Valid values 2, 4, 6.
int16_t even_prev(TAddr ctx, int16_t v);
int16_t even_next(TAddr ctx, int16_t v);
uint16_t unit_abs(TAddr ctx);
uint16_t unit_diff(TAddr ctx);

// Descriptor rows of the test type, by index.
enum FixDesc : uint16_t {
    D_COUNT, D_MODE, D_MASK, D_TEMP, D_BAND, D_GAIN, D_LABEL, D_STATUS, D_READING,
    D_LIMITED, D_EVEN, D_FLOAT_FN, D_AVAIL, D_BEYOND, D_BEYOND_STATE, D_PLAIN_ENUM, D_FN_NULL, D_ENUM_B,
    D_COUNT_ROWS
};
extern const ParamDescriptor fix_params[D_COUNT_ROWS];
extern const ParamDescriptor router_params[1];
extern const ParamDescriptor sys_params[3];
// The fixture's tables, which SetUp puts in force; a test may extend their directory.
extern const ParamModelData fixture_data;

// Directory ids.
enum FixId : uint16_t {
    ID_SYS_SERIAL = 200, ID_SYS_CODE = 201, ID_SYS_TAG = 202,
    ID_COUNT = 300, ID_MODE, ID_MASK, ID_TEMP, ID_BAND, ID_GAIN, ID_LABEL, ID_STATUS, ID_READING,
    ID_LIMITED, ID_EVEN, ID_FLOAT_FN, ID_AVAIL, ID_BEYOND, ID_BEYOND_STATE, ID_PLAIN_ENUM, ID_FN_NULL,
    ID_ENUM_B,
    ID_COUNT_2 = 400,         // the second instance's count (object 2)
    ID_ROUTER_1 = 500, ID_ROUTER_2, ID_ROUTER_3,  // objects 3, 4, 5
    ID_MISSING = 600,         // object 9: not in the block directory
};

// Target layout in pool A.
constexpr TAddr kBase = kTgtPoolABase;
constexpr TAddr kDirectory = kBase;                 // 8 + 8 x 8 bytes
constexpr TAddr kProgram = kBase + 0x100;           // contexts at program + 4 x slot + 8
constexpr uint32_t kObjects = 5;                    // objects 1..5 present
constexpr TAddr kSystemContext = kBase + 0x080;
constexpr TAddr kSystemHeader = kBase + 0x090;
constexpr TAddr kSystemInfo = kBase + 0x0D0;
constexpr uint32_t kContextBytes = 16;              // header element, two connectors, record

constexpr TAddr context_of(uint32_t object) { return kProgram + 8 + 0x40 * (object - 1); }
constexpr TAddr header_of(uint32_t object) { return kBase + 0x400 + 0x80 * (object - 1); }
constexpr TAddr record_of(uint32_t object) { return kBase + 0x800 + 0x80 * (object - 1); }
constexpr TAddr state_of(uint32_t object) { return header_of(object) + kHdrStateArea; }

// The fixture as a test base: install in SetUp, restore in TearDown.
class ParamModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static const ParamDirEntry* row(uint16_t id);
    // Raw record and state values.
    static float record_float(uint32_t object, size_t offset) { return tgt_loadf(record_of(object) + offset); }
    static void set_record_float(uint32_t object, size_t offset, float v) { tgt_storef(record_of(object) + offset, v); }
    static uint16_t record_u16(uint32_t object, size_t offset) { return tgt_load16(record_of(object) + offset); }
    static void set_record_u16(uint32_t object, size_t offset, uint16_t v) { tgt_store16(record_of(object) + offset, v); }
};

}  // namespace fixture
