// The records of the parameter model: kinds, descriptor flags, descriptors, directory
// rows, name-table rows and enumeration text runs. The descriptor tables themselves
// are constant data of the device data set (data/common/).
//
// Descriptors live on the host side as constant tables; everything they describe
// (block contexts, instance headers, parameter records, state areas) lives in target
// memory. Callbacks therefore take the target address of the owner's context.
#pragma once

#include <cstdint>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

// Index into a text list (Part of the text machinery, params/texts.h).
using TextId = uint16_t;

// Low 16 bits: text id of the parameter's name. High 16 bits: number of the value-text
// run among the owning block type's runs (1 = the type's first run; 0 = no value
// texts). A router instance k uses the run k - 1 places further on.
using ParamTextRef = uint32_t;

constexpr ParamTextRef par_text_ref(TextId name, uint16_t enum_run = 0) {
    return (static_cast<uint32_t>(enum_run) << 16) | name;
}
constexpr TextId par_text_ref_name(ParamTextRef ref) { return static_cast<TextId>(ref & 0xFFFF); }
constexpr uint16_t par_text_ref_run(ParamTextRef ref) { return static_cast<uint16_t>(ref >> 16); }

// Value kind, the low four bits of the flags.
enum ParamKind : uint16_t {
    PK_INT = 1,       // signed 16-bit integer
    PK_FLOAT = 2,     // 32-bit float, the only kind read and written as a float
    PK_ENUM = 3,      // enumeration, 16-bit value, optional previous/next functions
    PK_INT_4 = 4,     // an integer form the value requests read and write as PK_INT
    PK_ENUM_B = 5,    // second enumeration form: no limits; stepping and texts as PK_ENUM
    PK_TEXT = 6,      // text of up to 26 bytes
    PK_FLOAT_8 = 8,   // float forms of the limit operations; values are 16-bit integers
    PK_BITS = 9,      // 16-bit bit set, limits and values as PK_INT
    PK_FLOAT_10 = 10,
    PK_FLOAT_11 = 11,
};

// Descriptor flags.
constexpr uint16_t PF_KIND_MASK = 0x000F;
constexpr uint16_t PF_LIMITS_FLAG = 0x0010;   // copied into ParamLimits; no parameter sets it
constexpr uint16_t PF_LIMIT_FNS = 0x0020;     // minimum/maximum (or previous/next) are functions
constexpr uint16_t PF_STORAGE_MASK = 0x00C0;
constexpr uint16_t PF_STATE = 0x0000;         // lives in the state area, not stored
constexpr uint16_t PF_QUEUED = 0x0040;        // record value, written through the store's queue
constexpr uint16_t PF_RECORD = 0x0080;        // record value, the whole record is saved
constexpr uint16_t PF_DEC_MASK = 0x0700;
constexpr uint16_t PF_DEC_INPUT = 0x0700;     // decimals of the universal input the value belongs to
constexpr uint16_t PF_WRITABLE = 0x0800;      // writable from outside (links, files, panel edits)
constexpr uint16_t PF_UNIT_CONV = 0x3000;     // temperature conversion through the unit-code function

constexpr uint16_t PF_DEC(unsigned n) { return static_cast<uint16_t>((n & 7u) << 8); }

// Unit codes answered by a unit-code function.
constexpr uint16_t PU_ABS = 0x20;   // 0x20 | n: absolute temperature of universal input n
constexpr uint16_t PU_DIFF = 0x10;  // 0x10 | n: temperature difference of universal input n

// Callbacks of a descriptor. `ctx` is the owner's block context in target memory,
// `value` the target address of the value just written.
using ParamChangeFn = void (*)(TAddr ctx, TAddr value);
using ParamAvailFn = uint8_t (*)(TAddr ctx);            // 0 = not available now
using ParamIntLimitFn = int16_t (*)(TAddr ctx);
using ParamFloatLimitFn = float (*)(TAddr ctx);
using ParamEnumStepFn = int16_t (*)(TAddr ctx, int16_t value);  // previous / next value
using ParamUnitFn = uint16_t (*)(TAddr ctx);

// One limit of a descriptor: a constant, or (flag PF_LIMIT_FNS) a function. Which
// member is meant follows from the kind: `i` for integer and enumeration kinds, `f`
// for float kinds, `i` as the maximum length for PK_TEXT; with PF_LIMIT_FNS
// `int_fn` / `float_fn` for integer / float kinds and `step_fn` for enumerations
// (minimum = previous-value function, maximum = next-value function). A function
// that the block's code has not supplied yet (null) leaves the constant in force.
struct ParamBound {
    int16_t i = 0;
    float f = 0.0f;
    ParamIntLimitFn int_fn = nullptr;
    ParamFloatLimitFn float_fn = nullptr;
    ParamEnumStepFn step_fn = nullptr;
};

// One parameter of a block type (or of the system object).
struct ParamDescriptor {
    uint16_t flags = 0;
    uint16_t offset = 0;               // in the parameter record (stored) or from the state pointer
    ParamChangeFn on_change = nullptr; // after every write
    ParamAvailFn available = nullptr;  // null = always available
    ParamBound min{};
    ParamBound max{};
    ParamTextRef text = 0;             // 0 = no text
    ParamUnitFn unit = nullptr;        // only with PF_UNIT_CONV; null = no conversion
    uint8_t text_capacity = 0;         // PK_TEXT: bytes of the field; 0 = the full 26
};

constexpr uint16_t par_desc_kind(const ParamDescriptor& d) { return d.flags & PF_KIND_MASK; }

// Size of a text value and of the buffer a text write takes.
constexpr uint32_t kParamTextSize = 26;

// Bytes the value of a descriptor occupies in its record or state area. A text field
// is never wider than the text buffer (the data set refuses one that would be; the
// clamp keeps every text buffer whole even so).
constexpr uint32_t par_value_width(const ParamDescriptor& d) {
    switch (par_desc_kind(d)) {
        case PK_FLOAT: return 4;
        case PK_TEXT: return d.text_capacity != 0 && d.text_capacity < kParamTextSize ? d.text_capacity : kParamTextSize;
        default: return 2;
    }
}

// A row of the parameter directory: the handle of every value-access operation.
struct ParamDirEntry {
    uint16_t id = 0;
    uint16_t object = 0;               // 0 the system object, 1..136 the block directory
    const ParamDescriptor* desc = nullptr;
};

// A row of the name table: symbolic name and parameter id.
struct ParamNameRow {
    const char* name;
    uint32_t id;
};

// One value text of an enumeration.
struct EnumTextPair {
    uint16_t value;
    TextId text;
};

// One run of value texts. A block type lists its runs in order; the data set lays all
// runs back to back in one table.
struct EnumTextRun {
    const EnumTextPair* pairs;
    uint16_t count;
};
