// The language text libraries: five shared libraries per language beside the
// program, "RName%c.avu", "REnum%c.avu", "HName%c.avu", "HEnum%c.avu" and
// "RText%c.avu", where %c is the letter of "GEFDISZPXC" at a position 0..9. Each
// exports
//     extern "C" int32_t SymbolToString(const char* symbol, char* out, int32_t size);
// which writes a zero-terminated text of at most size bytes; its answer is the
// library's own. Loading and look-ups run on the request thread only.
#pragma once

#include <cstdint>

#include "platform/shared_library.h"

using TxtlibSymbolToString = int32_t (*)(const char* symbol, char* out, int32_t size);

constexpr int32_t kTxtlibNameSize = 256;    // output of txtlib_rname, txtlib_renum
constexpr int32_t kTxtlibTextSize = 32768;  // output of txtlib_hname, txtlib_henum, txtlib_rtext

// Loads the five libraries of the letter position anew, in the order RName, REnum,
// HName, HEnum, RText, releasing those loaded before. Answers 0.
int32_t txtlib_load_all(int32_t position);
// Loads the library of the file-name format (one %c) and the position from the
// program folder into library; answers its SymbolToString, or nullptr when the
// library, its export or the position (outside 0..9) is missing.
TxtlibSymbolToString txtlib_load(int32_t position, const char* format, plat::SharedLibrary& library);

// The library's answer, or -1 with "??? <symbol>" (cut to the output size) when
// the library or its export is missing.
int32_t txtlib_rname(const char* symbol, char* out);
int32_t txtlib_renum(const char* symbol, char* out);
int32_t txtlib_hname(const char* symbol, char* out);
int32_t txtlib_henum(const char* symbol, char* out);
int32_t txtlib_rtext(const char* symbol, char* out);
