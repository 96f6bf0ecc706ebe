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
// From the program the generator also makes the default images of a ready program
// folder: it installs the program in the runtime of its own process, lays the
// instances out as after a program load (each record as the program holds it, its
// type's default record, then the type's load hook), and lets the parameter store
// build the default flash image and the default EEPROM image from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StdProgramObject {
    uint16_t index = 0;            // object index 1..136
    std::string name;              // ORLA_CONTROL_93
    uint16_t type_id = 0;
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

// The default images of a ready program folder.
struct StdProgramImages {
    std::vector<uint8_t> flash;           // 0xFF except for every record at its store offset
    std::vector<uint8_t> eeprom;          // what default.bin holds
    std::vector<uint32_t> store_offsets;  // per object index (0 unused)
};

// Makes the default images; false with a message when the program does not install
// or an object is not laid out with a place in the store. Leaves the runtime without
// a program.
bool stdprog_default_images(const StdProgram& program, StdProgramImages* images, std::string* error);
