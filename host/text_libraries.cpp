#include "host/text_libraries.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/program_path.h"

namespace {

constexpr char kLetters[] = "GEFDISZPXC";
constexpr int32_t kPositions = 10;

enum { kRName, kREnum, kHName, kHEnum, kRText, kLibraryCount };

struct TextLibrary {
    const char* format;
    int32_t out_size;
    plat::SharedLibrary library;
    TxtlibSymbolToString symbol_to_string;
};

TextLibrary libraries[kLibraryCount] = {
    {"RName%c.avu", kTxtlibNameSize, {}, nullptr}, {"REnum%c.avu", kTxtlibNameSize, {}, nullptr},
    {"HName%c.avu", kTxtlibTextSize, {}, nullptr}, {"HEnum%c.avu", kTxtlibTextSize, {}, nullptr},
    {"RText%c.avu", kTxtlibTextSize, {}, nullptr},
};

int32_t look_up(TextLibrary& lib, const char* symbol, char* out) {
    if (lib.symbol_to_string != nullptr) {
        const int32_t answer = lib.symbol_to_string(symbol, out, lib.out_size);
        out[lib.out_size - 1] = '\0';  // a text that filled the buffer stays terminated
        return answer;
    }
    std::snprintf(out, static_cast<size_t>(lib.out_size), "??? <%s>", symbol);
    return -1;
}

}  // namespace

TxtlibSymbolToString txtlib_load(int32_t position, const char* format, plat::SharedLibrary& library) {
    library.release();
    if (position < 0 || position >= kPositions) return nullptr;
    char name[32];
    std::snprintf(name, sizeof name, format, kLetters[position]);
    if (!library.load(plat::program_folder() + "/" + name)) return nullptr;
    const TxtlibSymbolToString fn = reinterpret_cast<TxtlibSymbolToString>(library.symbol("SymbolToString"));
    if (fn == nullptr) library.release();
    return fn;
}

int32_t txtlib_load_all(int32_t position) {
    for (TextLibrary& lib : libraries) lib.symbol_to_string = txtlib_load(position, lib.format, lib.library);
    return 0;
}

int32_t txtlib_rname(const char* symbol, char* out) { return look_up(libraries[kRName], symbol, out); }
int32_t txtlib_renum(const char* symbol, char* out) { return look_up(libraries[kREnum], symbol, out); }
int32_t txtlib_hname(const char* symbol, char* out) { return look_up(libraries[kHName], symbol, out); }
int32_t txtlib_henum(const char* symbol, char* out) { return look_up(libraries[kHEnum], symbol, out); }
int32_t txtlib_rtext(const char* symbol, char* out) { return look_up(libraries[kRText], symbol, out); }
