// The standard program generator: the instrument's own logic program from the data
// under data/common/program/ (the connector lists of the block types and the wiring
// table) and the object map. It writes program text for the program builder
// (tools/program_builder): the structures the block framework needs (the block
// directory "KVOFBID" of {identifier, word slot} rows, the DummyInput "M"), one
// instance header with its state area and one parameter record (holding the type's
// default record) per object, one cell per connector output, the wiring's constants
// and calculations, and one chain per priority level with the objects in the order
// of their object indexes, each calculation right before the first record that
// reads it. See data/common/program/wiring.txt for the table's form.
//
// The generator also lays the parameter store out as the block framework does
// (store offsets in object order, record size + 2 each), for the default flash
// images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StdProgramObject {
    uint16_t index = 0;            // object index 1..136
    std::string name;              // ORLA_CONTROL_93
    uint16_t type_id = 0;
    uint32_t store_offset = 0;     // of its record in the parameter store
    uint16_t record_size = 0;
    uint32_t word_slot = 0;        // of its record in the program
};

struct StdProgram {
    std::string text;                        // program text for the builder
    std::vector<StdProgramObject> objects;   // in object order
};

// A source text with the name its messages start with.
struct StdProgramSource {
    std::string name;
    std::string text;
};

// Reads the connector lists and the wiring table and makes the program text; false
// with a message "<source>: line N: ..." for the first fault.
bool stdprog_generate(const StdProgramSource& connectors, const StdProgramSource& wiring, StdProgram* program,
                      std::string* error);

// The default flash image: 16000 bytes, erased (0xFF) except for every object's
// default record at its store offset.
std::vector<uint8_t> stdprog_default_flash(const StdProgram& program);

// Bytes of the instance header and state area the program gives an instance of a
// block type (37 header bytes, then the type's whole state area, at least the byte
// that the framework's 16-bit phase writes cover).
uint32_t stdprog_header_size(uint16_t type_id);
