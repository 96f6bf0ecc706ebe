#include "TargetWin/Runtime/TUMA77XX/d_shell/message_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

MessageRing msg_ring;

namespace {

uint16_t message_number = 0;

void advance(uint32_t* index, bool is_write) {
    if (++*index < kLogRingSize) return;
    *index = 0;
    msg_ring.wrapped = is_write ? 1 : 0;
}

// Once the write index has gone round and caught up with the oldest line, that
// line gives way; an empty ring has nothing left to give.
void make_room() {
    while (msg_ring.wrapped != 0 && msg_ring.write_index == msg_ring.read_index && msg_ring.count > 0)
        log_drop_oldest();
}

// Also before the byte is stored: a ring filled exactly by one longest line has
// its write index standing on the oldest line.
void store(char c) {
    make_room();
    msg_ring.bytes[msg_ring.write_index] = c;
    advance(&msg_ring.write_index, true);
    make_room();
}

}  // namespace

int16_t log_put(const char* text) { return log_push(text); }

int16_t log_push(const char* text) {
    const size_t n = text == nullptr ? 0 : strnlen(text, kLogMaxLine);
    for (size_t i = 0; i < n; ++i) store(text[i]);
    store('\0');
    ++msg_ring.count;
    return 1;
}

void log_drop_oldest() {
    if (msg_ring.count == 0) return;
    char c;
    do {
        c = msg_ring.bytes[msg_ring.read_index];
        advance(&msg_ring.read_index, false);
    } while (c != '\0');
    --msg_ring.count;
}

uint16_t log_pop(char* buffer, uint16_t size) {
    if (msg_ring.count == 0) return 0;
    uint16_t copied = 0;
    char c;
    do {
        c = msg_ring.bytes[msg_ring.read_index];
        advance(&msg_ring.read_index, false);
        if (copied + 1 < size) buffer[copied++] = c;
    } while (c != '\0');
    if (size > 0) {
        if (copied == 0 || buffer[copied - 1] != '\0') buffer[copied++] = '\0';
    }
    --msg_ring.count;
    return copied;
}

uint16_t log_count() { return msg_ring.count; }

void log_source_field(const char* path, char* field, uint16_t field_size) {
    constexpr size_t kWidth = 10;
    if (field == nullptr || field_size < 15) return;
    const char* name = path == nullptr ? "" : path;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    const size_t len = std::strlen(name);
    if (len >= kWidth) {
        std::memcpy(field, name + (len - kWidth), kWidth);
    } else {
        std::memset(field, ' ', kWidth - len);
        std::memcpy(field + (kWidth - len), name, len);
    }
    field[kWidth] = '\0';
}

void log_printf(const char* format, ...) {
    if (format == nullptr) return;
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    log_push(buffer);
}

void log_report(const char* source, int32_t line, const char* text) {
    char field[16];
    log_source_field(source, field, sizeof field);
    log_printf("%d%16s [%d] %s", message_number, field, line, text == nullptr ? "" : text);
    ++message_number;
}

uint16_t log_message_number() { return message_number; }

const char* log_format_address(TAddr address) {
    static char buffers[5][20];
    static unsigned next = 0;
    char* b = buffers[next];
    next = (next + 1) % 5;
    std::snprintf(b, sizeof buffers[0], " %08lx", static_cast<unsigned long>(address));
    return b;
}

namespace {

// Lines of at most 15 bytes as "%02X " groups, a blank more after the eighth.
void dump_lines(const char* title, TAddr first, TAddr end) {
    constexpr unsigned kPerLine = 15;
    TAddr a = first;
    while (a < end) {
        char line[512];
        int used = std::snprintf(line, sizeof line, "%s", title);
        for (unsigned i = 0; i < kPerLine && a < end; ++i, ++a) {
            used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), "%02X ", tgt_load8(a));
            if (i == 7) used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), " ");
        }
        log_push(line);
    }
}

}  // namespace

void log_hex_dump(TAddr first, TAddr end) {
    log_printf("%s  %s", log_format_address(first), log_format_address(end));
    dump_lines("", first, end);
    log_push("dump ende");
}

void log_hex_dump_titled(const char* title, TAddr first, TAddr end) {
    // The title is cut so that a line of bytes always fits.
    char head[400];
    std::snprintf(head, sizeof head, "%s", title == nullptr ? "" : title);
    dump_lines(head, first, end);
}

void log_reset() {
    std::memset(&msg_ring, 0, sizeof msg_ring);
    message_number = 0;
}
