// Byte layouts written out field by field (integers little-endian), for the wire
// and file formats in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct Layout {
    Bytes b;
    Layout& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Layout& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    Layout& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    Layout& zeros(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    Layout& text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // The text and its NUL.
    Layout& name(const std::string& s) { return text(s).u8(0); }
    Layout& bytes(const Bytes& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};
