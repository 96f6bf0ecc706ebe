// The self-description (DDF) that the runtime sends the engineering tool, the
// 21-byte identification reply, the small stream operations these formats and the
// service requests use, and a bounded reader of a DDF for the runtime's own use
// (the restart data keep one) and for tools.
//
// DDF layout, little-endian, no padding:
//   0   u8 2, u8 4, u8 60
//   3   device name, 12 bytes (NUL-padded, cut at 12 without terminator)
//   15  version text, 12 bytes
//   27  u8 2
//   28  u32 program address          32  u32 program length in words
//   36  u32 address of task slot 0   40  u16 15 (task slots the tool may write)
//   42  10 zero bytes
//   52  u32 address of the header area   56  u16 40 (its size)
//   58  u8 4
//   59  u32 cycle time in ms
//   63  u32 address of the relocation codes   67  u32 program length in words
//   71  handler rows: name (at most 16 characters, NUL), u32 handler token; one per
//       row of the instruction table, in table order; then u32 0
//   then structure entries, one per structure after the program row:
//       short form (rows flagged 0x01, while no other row was met): name, u32
//       address, u32 address, u32 element count, u16 element size, u16 1 when
//       flagged 0x04 else 0;
//       at the first row without 0x01 one 0 byte, then every row in long form:
//       name, u16 segment count, u32 element size, per segment u32 address, u32 size
//   12 zero bytes
//
// Building the DDF binds the program's memory: with the structure directory's
// binding flag on, the walk allocates every structure (structure_directory.h).
#pragma once

#include <cstdint>

#include "TargetWin/Runtime/TUMA77XX/d_shell/structure_directory.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

constexpr uint32_t kDdfHeaderSize = 71;
constexpr uint32_t kDdfEndSize = 12;
constexpr uint32_t kDdfIdentSize = 21;
constexpr uint32_t kDdfNameMax = 16;                 // characters of a name field
constexpr uint32_t kDdfHandlerRowMax = kDdfNameMax + 1 + 4;
constexpr uint32_t kDdfStructRoomMin = 40;           // room asked for before each entry

// Header offsets a reader needs.
constexpr uint32_t kDdfProgramOffset = 28;
constexpr uint32_t kDdfWordsOffset = 32;
constexpr uint32_t kDdfTaskSlotsOffset = 36;
constexpr uint32_t kDdfHeaderAreaOffset = 52;
constexpr uint32_t kDdfCycleTimeOffset = 59;
constexpr uint32_t kDdfItemIdsOffset = 63;

// Builds the DDF at buffer[0..size): the address of its last byte (the last end
// byte), nullptr when size is 80 or less or the rows do not fit. Never writes past
// the buffer. A build sets the load permission to 1.
uint8_t* ddf_build(uint8_t* buffer, uint32_t size);
// The identification reply (2, 4, 60, device name, 2, 4, u32 request-buffer size of
// the channel): the address of its last byte, nullptr when size is 30 or less.
uint8_t* ddf_build_ident(uint8_t* buffer, uint32_t size, uint16_t channel);

// Parts of the builder; each answers the position after what it wrote.
uint8_t* ddf_put_prefix(uint8_t* pos);
uint8_t* ddf_put_text12(uint8_t* pos, const char* text);
uint8_t* ddf_put_header(uint8_t* pos);
uint8_t* ddf_put_handlers(uint8_t* pos, uint32_t room);  // nullptr when the rows do not fit
uint8_t* ddf_put_fixed_struct(uint8_t* pos, const ResourceSegment& segment, const ResourceRequest& request);
uint8_t* ddf_put_struct(uint8_t* pos, const ResourceSegment& segment, const ResourceRequest& request);
uint8_t* ddf_put_name(uint8_t* pos, const char* name);
// Bytes that ddf_put_name, ddf_put_fixed_struct and ddf_put_struct write.
uint32_t ddf_name_size(const char* name);
uint32_t ddf_fixed_struct_size(const ResourceRequest& request);
uint32_t ddf_struct_size(const ResourceSegment& segment, const ResourceRequest& request);

// --- Stream operations (integers little-endian, positions unaligned) ---------------
uint16_t rt_order16(uint16_t v);
uint32_t rt_order32(uint32_t v);
uint32_t rt_get_u32(const uint8_t* pos, uint32_t* value);
uint16_t rt_get_u16(const uint8_t* pos, uint16_t* value);
uint8_t* rt_put_u32(uint8_t* pos, const uint32_t* value);
uint8_t* rt_put_u16(uint8_t* pos, uint16_t value);
// Copies n bytes and answers dst when status is 1; else copies nothing and answers src.
const void* rt_copy_if_ok(void* dst, const void* src, uint32_t n, int16_t status);
uint16_t rt_copy_bytes(uint8_t* dst, uint16_t n, const uint8_t* src);
// Zeroes count + 1 rows at dst, copies count rows from src: count x 28 (16 bits).
uint16_t res_copy_list(uint8_t* dst, const uint8_t* src, uint32_t count);
const uint8_t* rt_fetch_u32(const uint8_t* pos, uint32_t* value);
const uint8_t* rt_fetch_u16(const uint8_t* pos, uint16_t* value);
// Element arithmetic of data references: offset / size (offset for size 0);
// (offset mod size) / sub size + 1 in 16 bits (0 for sub size 0; offset itself
// stands for offset mod size when size is 0); base + index x size.
uint32_t rt_element_index(const char* name, uint32_t offset, uint32_t size);
uint32_t rt_element_sub_index(const char* name, uint32_t offset, uint32_t size, uint32_t sub_size);
TAddr rt_element_address(const char* name, TAddr base, uint32_t index, uint32_t size);
// A cursor over the relocation codes that DSPMain names, one byte per call.
void mvl_ids_rewind(TAddr dspmain);
uint8_t mvl_ids_next();

// --- Reading a DDF (bounded by its size; malformed input answers -1) ----------------
struct DdfHeaderInfo {
    char device_name[13];
    char version[13];
    TAddr program;
    uint32_t words;
    TAddr task_slots;
    TAddr header_area;
    uint32_t cycle_time;
    TAddr item_ids;
};

struct DdfHandlerInfo {
    char name[kDdfNameMax + 1];
    TAddr address;
};

struct DdfStructInfo {
    char name[kDdfNameMax + 1];
    bool short_form;
    uint32_t element_size;  // short form: the u16 of the entry
    uint32_t count;         // short form: element count; long form: segment count
    uint16_t sub_flag;      // short form: the last u16
    TAddr address;          // short form: the address; long form: the first segment's
    uint32_t size;          // short form: count x element size; long form: the first segment's
    const uint8_t* segments;  // long form: count x {u32 address, u32 size}
};

struct DdfReader {
    const uint8_t* pos;
    const uint8_t* end;
    uint8_t part;  // 0 handler rows, 1 short entries, 2 long entries, 3 done
};

// 1 header read and reader placed at the handler rows, -1 when size is too small.
int ddf_read_header(const uint8_t* ddf, uint32_t size, DdfHeaderInfo* header, DdfReader* reader);
// 1 a row, 0 the rows ended (the u32 0 after them is passed), -1 malformed.
int ddf_next_handler(DdfReader* reader, DdfHandlerInfo* row);
// 1 an entry, 0 the entries ended, -1 malformed. Skips the handler rows first when
// they were not read.
int ddf_next_struct(DdfReader* reader, DdfStructInfo* entry);
