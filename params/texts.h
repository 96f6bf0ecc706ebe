// Texts in five languages: list A (short texts) per language, list B (long forms
// with the same ids, served by the program that has them), the help tables, the
// current text language, and the parameter-name and value-text look-ups built on
// them. Texts are Windows-1252, zero-terminated.
#pragma once

#include <cstdint>

#include "params/param_types.h"

// Current text language: 0 German, 1 English, 2 French, 3 Italian, 4 Spanish.
extern uint8_t language_byte;

constexpr uint8_t LANG_DE = 0, LANG_EN = 1, LANG_FR = 2, LANG_IT = 3, LANG_ES = 4;
constexpr uint8_t LANG_COUNT = 5;

// L outside 0..4 is ignored; 0 takes the language from device option byte 13.
void txt_set_language(int32_t language);

// Ids outside 0..1232 read as id 0.
const char* txt_text(int32_t id);
uint16_t txt_text_length(int32_t id);
const char* txt_text_in_language(uint8_t language, int32_t id);
// Copies src into dst: at most size - 1 bytes, always terminated (nothing when size
// is 0); answers the length copied. The one bounded text copy of the texts' users.
uint32_t txt_copy_bounded(char* dst, uint32_t size, const char* src);
// Copies the list-A (list 0) or list-B text in the current language into dst (at
// most size - 1 bytes, terminated). Without long texts, list B copies nothing.
int txt_copy_text(int32_t id, uint8_t list, char* dst, uint32_t size);

// Help of a parameter in the current language. Without a help record the caption is
// empty and the help text "UNDEFINED!".
const char* txt_param_help(uint16_t param_id);
const char* txt_param_caption(uint16_t param_id);
const char* txt_enum_help(const ParamDirEntry* entry, int16_t value);

// Name texts of a parameter. Destinations take at most size - 1 bytes, terminated.
int par_name_texts(const ParamDirEntry* entry, char* short_dst, char* long_dst, uint32_t size);
const char* par_name_text(const ParamDirEntry* entry);
const char* par_name_text_english(const ParamDirEntry* entry);
uint16_t par_name_length(const ParamDirEntry* entry);

// The list-A text of an enumeration value (text id par_enum_text_id) in the current
// language.
uint16_t par_enum_text_copy(const ParamDirEntry* entry, int16_t value, char* dst, uint32_t size);
uint16_t par_enum_text_length(const ParamDirEntry* entry, int16_t value);
const char* par_enum_text(const ParamDirEntry* entry, int16_t value);

struct HelpRecord;

// The members of the function tables, one set per language.
#define TXT_DECLARE_LANGUAGE(sfx)                                          \
    uint16_t txt_short_length_##sfx(int32_t id);                           \
    const char* txt_short_##sfx(int32_t id);                               \
    uint16_t txt_long_length_##sfx(int32_t id);                            \
    const char* txt_long_##sfx(int32_t id);                                \
    const HelpRecord* txt_help_find_##sfx(uint16_t param_id);              \
    const char* txt_param_caption_##sfx(uint16_t param_id);                \
    const char* txt_param_help_##sfx(uint16_t param_id);                   \
    const char* txt_enum_help_##sfx(const ParamDirEntry* entry, int16_t value);
TXT_DECLARE_LANGUAGE(de)
TXT_DECLARE_LANGUAGE(en)
TXT_DECLARE_LANGUAGE(fr)
TXT_DECLARE_LANGUAGE(it)
TXT_DECLARE_LANGUAGE(es)
#undef TXT_DECLARE_LANGUAGE

struct TextListFns {
    uint16_t (*length)(int32_t id);
    const char* (*text)(int32_t id);
};
struct HelpTextFns {
    const char* (*help)(uint16_t param_id);
    const char* (*enum_help)(const ParamDirEntry* entry, int16_t value);
    const char* (*caption)(uint16_t param_id);
};

// Indexed by language.
extern const TextListFns text_list_a_fns[LANG_COUNT];
extern const TextListFns text_list_b_fns[LANG_COUNT];
extern const HelpTextFns help_text_fns[LANG_COUNT];
