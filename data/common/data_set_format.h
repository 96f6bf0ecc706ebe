// The source form of the device data set: what each block type contributes, and the
// object map. The assembly (data/common/data_set.cpp) turns the contributions into
// the parameter directory, the name table and the value-text table, and checks them.
// See data/README.md.
#pragma once

#include <cstddef>
#include <cstdint>

#include "params/class_descriptor.h"
#include "params/param_types.h"

// One object of the block directory (row index = object index; row 0 is the system
// object). The framework lays the standard program out from this map.
struct ObjectMapRow {
    uint16_t type_id;      // block type (the FB instruction's number); 0 for the system object
    uint8_t instance;      // 1 + objects of the same type at smaller indexes
    uint8_t level;         // priority level = task slot index 0..15 (15 = the highest)
    uint16_t period_ms;    // period of that level
    uint16_t name_suffix;  // number that ends the object's parameter names ("_93")
    bool fixed;            // the instrument's description fixes this entry; not ours to move
};

// Directory rows of one parameter of a block type, for a range of its instances:
// instance k (first_instance <= k <= last_instance) gets the id
// first_id + id_step * (k - first_instance) and the descriptor `descriptor` of the
// type's table. Its symbolic name is <type name>_<field>_<object's name suffix>;
// `named` rows appear in the name table.
struct ParamDirRule {
    const char* field;
    uint16_t descriptor;      // index into the type's descriptor table
    uint16_t first_id;
    uint16_t id_step;
    uint8_t first_instance;   // 1-based
    uint8_t last_instance;    // 0 = through the type's last instance in the object map
    bool named;
};

// Everything one block type (or the system object) contributes.
struct BlockTypeData {
    const ClassDescriptor* cls;
    const ParamDirRule* rules;
    uint16_t rule_count;
};

// Element count of a constant table, for the count fields above.
template <typename T, size_t N>
constexpr uint16_t table_count(const T (&)[N]) {
    return static_cast<uint16_t>(N);
}
