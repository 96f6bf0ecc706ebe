#include "TargetWin/Runtime/TUMA77XX/instructions/value_convert.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

uint32_t skip_blanks(const MvlText& t, uint32_t i) {
    while (i < kMvlTextMax && is_blank(t.c[i])) ++i;
    return i;
}

uint32_t skip_digits(const MvlText& t, uint32_t i) {
    while (i < kMvlTextMax && is_digit(t.c[i])) ++i;
    return i;
}

}  // namespace

int32_t mvl_text_integer(const MvlText& t) {
    uint32_t i = skip_blanks(t, 0);
    bool negative = false;
    if (t.c[i] == '+' || t.c[i] == '-') negative = t.c[i++] == '-';
    // The magnitude stops growing once it passes the 32-bit range.
    constexpr int64_t kCap = int64_t{1} << 31;
    int64_t magnitude = 0;
    for (; i < kMvlTextMax && is_digit(t.c[i]); ++i) {
        magnitude = magnitude * 10 + (t.c[i] - '0');
        if (magnitude > kCap) magnitude = kCap;
    }
    if (negative) return static_cast<int32_t>(-magnitude);
    return magnitude >= kCap ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
}

float mvl_text_float(const MvlText& t) {
    const uint32_t start = skip_blanks(t, 0);
    uint32_t i = start;
    if (t.c[i] == '+' || t.c[i] == '-') ++i;
    const uint32_t int_begin = i;
    i = skip_digits(t, i);
    uint32_t digits = i - int_begin;
    if (t.c[i] == '.') {
        const uint32_t frac_begin = i + 1;
        const uint32_t frac_end = skip_digits(t, frac_begin);
        digits += frac_end - frac_begin;
        if (digits > 0) i = frac_end;
    }
    if (digits == 0) return 0.0f;
    if (t.c[i] == 'e' || t.c[i] == 'E') {
        uint32_t e = i + 1;
        if (t.c[e] == '+' || t.c[e] == '-') ++e;
        const uint32_t e_end = skip_digits(t, e);
        if (e_end > e) i = e_end;
    }
    // Only sign, digits, point and exponent reach strtof, so no other syntax (hex,
    // inf, nan) can be taken; strtof rounds correctly and gives infinity beyond the
    // float range.
    char number[kMvlTextCell] = {};
    for (uint32_t k = start; k < i; ++k) number[k - start] = t.c[k];
    return std::strtof(number, nullptr);
}

MvlText mvl_text_of_integer(int32_t v) {
    MvlText t{};
    std::to_chars(t.c, t.c + kMvlTextMax, v);
    return t;
}

MvlText mvl_text_of_float(float v) {
    MvlText t{};
    std::snprintf(t.c, sizeof t.c, "%8G", static_cast<double>(v));
    return t;
}
