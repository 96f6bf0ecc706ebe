#include "params/block_commands.h"

#include <cstdio>
#include <cstring>

#include "TargetWin/Runtime/TUMA77XX/d_shell/kernel_shell.h"
#include "params/block_framework.h"
#include "params/param_directory.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

const char* skip_blanks(const char* p) {
    while (is_blank(*p)) ++p;
    return p;
}

// One decimal number with an optional sign; its magnitude is held at 2^40 so that
// any run of digits stays inside the destination's clamp. False when p holds none.
bool read_number(const char** p, int64_t* value) {
    const char* s = *p;
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    if (*s < '0' || *s > '9') return false;
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        if (v < (int64_t{1} << 40)) v = v * 10 + (*s - '0');
    }
    *value = negative ? -v : v;
    *p = s;
    return true;
}

int32_t clamp32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void put_reply(char* reply, uint16_t reply_size, const char* text) {
    if (reply == nullptr || reply_size == 0) return;
    std::snprintf(reply, reply_size, "%s", text);
}

// The cell of connector `element` of the block the three numbers name; false with
// the reply written when there is no such connector.
bool connector_cell(int32_t hint, int32_t id, int32_t element, const char* usage, char* reply, uint16_t reply_size,
                    TAddr* cell) {
    const TAddr ctx = fb_find_block(static_cast<uint32_t>(hint), static_cast<uint32_t>(id));
    if (ctx == 0) {
        put_reply(reply, reply_size, "Unknown block identifier !");
        return false;
    }
    // Only the instance's connectors: the pin-offset element and whatever follows it
    // are not cells.
    const ClassDescriptor* c = par_class_by_token(tgt_load32(fb_header(ctx) + kHdrClass));
    const int32_t connectors = c != nullptr ? c->pin_offset / 4 - 1 : 0;
    if (element < 1 || element > connectors) {
        put_reply(reply, reply_size, usage);
        return false;
    }
    *cell = fb_connector(ctx, static_cast<uint32_t>(element));
    return true;
}

}  // namespace

int fb_parse_command_args(const char* text, int32_t* first, int32_t* second, int32_t* third, int16_t* fourth) {
    if (text == nullptr) return 0;
    const char* p = skip_blanks(text);
    while (*p != '\0' && !is_blank(*p)) ++p;
    int32_t* wide[3] = {first, second, third};
    int count = 0;
    for (; count < 4; ++count) {
        p = skip_blanks(p);
        int64_t v = 0;
        if (!read_number(&p, &v)) break;
        if (count < 3) {
            if (wide[count] != nullptr) *wide[count] = clamp32(v);
        } else if (fourth != nullptr) {
            *fourth = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFF));
        }
    }
    return count;
}

void fb_cmd_getfbio(const char* command, char* reply, uint16_t reply_size) {
    static const char kUsage[] = "Invalid usage of command GETFBIO !";
    int32_t hint = 0, id = 0, element = 0;
    if (fb_parse_command_args(command, &hint, &id, &element, nullptr) < 3) {
        put_reply(reply, reply_size, kUsage);
        return;
    }
    TAddr cell = 0;
    if (!connector_cell(hint, id, element, kUsage, reply, reply_size, &cell)) return;
    char text[32];
    std::snprintf(text, sizeof text, "VALUE=%d", static_cast<int16_t>(tgt_load16(cell)));
    put_reply(reply, reply_size, text);
}

void fb_cmd_setfbio(const char* command, char* reply, uint16_t reply_size) {
    static const char kUsage[] = "Invalid usage of command SETFBIO !";
    int32_t hint = 0, id = 0, element = 0;
    int16_t value = 0;
    if (fb_parse_command_args(command, &hint, &id, &element, &value) < 4) {
        put_reply(reply, reply_size, kUsage);
        return;
    }
    TAddr cell = 0;
    if (!connector_cell(hint, id, element, kUsage, reply, reply_size, &cell)) return;
    uint8_t bytes[2];
    std::memcpy(bytes, &value, sizeof bytes);
    if (rt_write_access(cell, bytes, sizeof bytes) == 0 || !tgt_write(cell, bytes, sizeof bytes)) {
        put_reply(reply, reply_size, "Write access denied !");
        return;
    }
    put_reply(reply, reply_size, "OK");
}
