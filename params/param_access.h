// Reading and writing parameter values by kind, with temperature conversion, limits,
// range checks, availability and enumeration stepping. Every writer shares one path:
// the value goes into the record or state area, a stored parameter is reported to
// the parameter store, then the descriptor's on-change function runs.
#pragma once

#include <cstdint>

#include "params/param_types.h"

// One limit as par_get_limits gives it: `i` for integer and enumeration kinds, `f`
// for float kinds.
struct ParamLimitValue {
    int16_t i = 0;
    float f = 0.0f;
};

struct ParamLimits {
    ParamLimitValue min;
    ParamLimitValue max;
    uint8_t limits_flag = 0;  // descriptor flag 0x10
    uint16_t decimals = 0;    // descriptor bits 8..10
};

// Per universal input (index n - 1 for input n): 255 = its temperatures are held in
// Fahrenheit and presented in Celsius; anything else = no conversion. Both start 255.
extern uint8_t input_unit_flags[2];

int32_t par_get_int(const ParamDirEntry* entry);
float par_get_float(const ParamDirEntry* entry);
// Writes do nothing when the value's address cannot be formed.
void par_set_int(const ParamDirEntry* entry, int32_t value);
void par_set_float(const ParamDirEntry* entry, float value);
// Text parameters only: copies the source up to its terminator, at most the field's
// capacity, and pads with zeros; a 26-byte field always ends with a NUL. `source`
// must hold 26 bytes or a terminator before them.
void par_set_string(const ParamDirEntry* entry, const char* source);
// Copies a text value into `dst` (at most size - 1 bytes) and terminates it; empty
// when there is no value. Answers the length copied.
uint32_t par_get_string(const ParamDirEntry* entry, char* dst, uint32_t size);

void par_get_limits(const ParamDirEntry* entry, ParamLimits* out);
int par_int_in_range(const ParamDirEntry* entry, int32_t value);
int par_float_in_range(const ParamDirEntry* entry, float value);
// 1 when the kind is text and the text (at most 26 bytes read) fits the maximum length.
int par_string_fits(const ParamDirEntry* entry, const char* text);
uint8_t par_is_available(const ParamDirEntry* entry);

int16_t par_enum_prev(const ParamDirEntry* entry, int16_t value);
int16_t par_enum_next(const ParamDirEntry* entry, int16_t value);
int par_enum_is_valid(const ParamDirEntry* entry, int16_t value);
// Text id of an enumeration value, 0 for none.
TextId par_enum_text_id(const ParamDirEntry* entry, int16_t value);

// Temperature conversion for universal input n (1 or 2; others pass unchanged).
float par_unit_to_celsius(float x, int input);
float par_celsius_to_unit(float x, int input);
float par_unit_diff_to_celsius(float x, int input);
float par_celsius_diff_to_unit(float x, int input);
float par_diff_scale_f(float x);
