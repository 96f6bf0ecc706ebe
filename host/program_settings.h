// The few settings in which the two programs differ. Each program's main selects
// its record before anything else runs; code reads it through prog_settings().
#pragma once

#include <cstdint>

struct ProgramSettings {
    const char* program_name;        // "Vostrel" or "Quennet"
    const char* component_name;      // names the shared-memory objects
    uint16_t identity_high;          // high word of the identity word
    bool round_temperatures;         // temperature reads rounded to tenths
    bool refresh_display_on_214;     // request 214 renders the menu frame buffer first
    bool long_texts;                 // the long-form text list is served
    bool language_write_on_104;      // request 104 also writes the HMI language parameter
    bool replace_blank_display_image;  // an all-zero display image is replaced at start
};

extern const ProgramSettings vostrel_settings;
extern const ProgramSettings quennet_settings;

// The record in force; Quennet's until a program selects another.
const ProgramSettings& prog_settings();
void prog_select(const ProgramSettings& settings);
