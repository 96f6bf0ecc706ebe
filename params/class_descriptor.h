// The per-block-type record: layout of the parameter record, the published state and
// the block context, and the type's parameter table. One constant record per block
// type (and one for the system object, type id 0) in the device data set; instance
// headers name a type's record by its class-descriptor token (par_class_token,
// params/param_directory.h).
#pragma once

#include <cstdint>

#include "params/param_types.h"

struct ClassSection {
    uint16_t count;
    uint16_t offset;  // bytes
};

// Sections of the parameter record, in record order.
enum ClassRecordSection : uint8_t {
    CRS_INT_CONFIG,    // 16-bit configuration values
    CRS_FLOAT_CONFIG,  // float configuration values
    CRS_INT_PARAM,     // 16-bit parameters
    CRS_FLOAT_PARAM,   // float parameters
    CRS_TEXT,          // 26-byte texts
    CRS_COUNT,
};

// Where an instance header's state pointer points.
enum ClassStatePointer : uint8_t {
    CSP_NONE,        // no published state: state-class parameters cannot be reached
    CSP_AREA,        // the state area (the byte after the phase)
    CSP_AREA_PLUS_1, // one byte into the state area
};

// Connector groups, in context order.
enum ClassConnectorGroup : uint8_t { CCG_ANALOG_IN, CCG_DIGITAL_IN, CCG_ANALOG_OUT, CCG_DIGITAL_OUT, CCG_COUNT };

struct ClassDescriptor {
    uint16_t type_id;                      // the number of the FB instruction; 0 = system object
    uint16_t record_size;                  // bytes of the parameter record
    uint16_t pin_offset;                   // 4 x (connectors + 1)
    ClassSection record_sections[CRS_COUNT];
    ClassSection state_sections[2];        // published 16-bit and float state values
    ClassSection connectors[CCG_COUNT];    // count, byte offset in the context
    uint16_t param_count;                  // sum of the record section counts
    const ParamDescriptor* params;         // the type's descriptor table
    uint16_t descriptor_count;             // rows of that table (record and state values)
    uint16_t group;                        // class group 701..713, 901; 0 for the system object
    const char* name;                      // "UNIVERSAL_IP"
    uint8_t state_pointer;                 // ClassStatePointer
    uint16_t state_size;                   // bytes of the state area (the whole state record, also
                                           // when nothing of it is published)
    const EnumTextRun* enum_runs;          // the type's value-text runs, in run order
    uint16_t enum_run_count;
};

// Offset of the state pointer into the state area.
constexpr uint16_t class_state_pointer_offset(const ClassDescriptor& c) {
    return c.state_pointer == CSP_AREA_PLUS_1 ? 1 : 0;
}
