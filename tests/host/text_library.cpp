// A language text library for the tests: "Text of <symbol>", cut to the size; it
// answers the length of the whole text.
#include <cstdint>
#include <cstdio>

extern "C" int32_t SymbolToString(const char* symbol, char* out, int32_t size) {
    return static_cast<int32_t>(std::snprintf(out, static_cast<size_t>(size), "Text of %s", symbol));
}
