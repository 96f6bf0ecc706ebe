// Windows-1252, the code page of the instrument's texts, and UTF-8, the code of
// the tables and of the terminal: one character at a time in either direction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Code points 0x80..0x9F of Windows-1252; 0 where the code page has no character.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The byte of a code point; nothing for characters outside the code page and for
// control characters other than line feed and tab.
inline std::optional<uint8_t> to_cp1252(uint32_t cp) {
    if (cp == '\n' || cp == '\t') return static_cast<uint8_t>(cp);
    if (cp < 0x20 || cp == 0x7F) return std::nullopt;
    if (cp < 0x80) return static_cast<uint8_t>(cp);
    if (cp >= 0xA0 && cp <= 0xFF) return static_cast<uint8_t>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] != 0 && kCp1252High[i] == cp) return static_cast<uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

// The code point of a byte; U+FFFD for the five bytes the code page leaves empty.
inline uint32_t from_cp1252(uint8_t b) {
    if (b < 0x80 || b >= 0xA0) return b;
    const uint16_t cp = kCp1252High[b - 0x80];
    return cp != 0 ? cp : 0xFFFD;
}

enum class Utf8Step { ok, invalid, truncated };

// Decodes the character at text[i], advancing i past it.
inline Utf8Step utf8_decode(const std::string& text, size_t& i, uint32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    if (c < 0x80) cp = c, extra = 0;
    else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, extra = 1;
    else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, extra = 2;
    else if ((c & 0xF8) == 0xF0) cp = c & 0x07, extra = 3;
    else return Utf8Step::invalid;
    if (extra != 0 && i + extra >= text.size()) return Utf8Step::truncated;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char n = static_cast<unsigned char>(text[i + k]);
        if ((n & 0xC0) != 0x80) return Utf8Step::invalid;
        cp = (cp << 6) | (n & 0x3F);
    }
    i += 1 + extra;
    return Utf8Step::ok;
}

inline void utf8_append(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
