// Resource request lists in tests: rows written as values, and the message that
// service request 32 carries them in (type byte 32, u32 row count, 28-byte rows).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "TargetWin/Runtime/TUMA77XX/d_shell/structure_directory.h"

struct RequestRow {
    std::string name;
    uint32_t count;
    uint32_t element_size;
    uint8_t flags;
    uint16_t type;
    uint8_t spare = 0;
};

inline std::vector<uint8_t> request_message(const std::vector<RequestRow>& rows) {
    std::vector<uint8_t> m(5 + kResRowSize * rows.size(), 0);
    m[0] = 32;
    const uint32_t n = static_cast<uint32_t>(rows.size());
    std::memcpy(&m[1], &n, 4);
    for (size_t i = 0; i < rows.size(); ++i) {
        ResourceRequest r{};
        std::memcpy(r.name, rows[i].name.data(), std::min<size_t>(rows[i].name.size(), kResNameSize));
        r.count = rows[i].count;
        r.element_size = rows[i].element_size;
        r.flags = rows[i].flags;
        r.spare = rows[i].spare;
        r.type = rows[i].type;
        std::memcpy(&m[5 + kResRowSize * i], &r, kResRowSize);
    }
    return m;
}
