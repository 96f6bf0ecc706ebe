// The message log: a 16000-byte ring of NUL-terminated lines that the kernel
// writes at start, at restart-data save and at failures, and the engineering tool
// empties line by line. The oldest lines make room for the latest; lines are never
// split. Runtime thread only.
#pragma once

#include <cstdint>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

constexpr uint32_t kLogRingSize = 16000;
// The longest line the ring takes (it and its NUL fill the whole ring).
constexpr uint32_t kLogMaxLine = kLogRingSize - 1;

struct MessageRing {
    char bytes[kLogRingSize];
    uint32_t write_index;
    uint32_t read_index;
    uint16_t count;
    uint16_t wrapped;  // 1 after the write index wrapped, 0 again when the read index wraps
};
extern MessageRing msg_ring;

// log_put and log_push append one line, cut to kLogMaxLine characters.
int16_t log_put(const char* text);
int16_t log_push(const char* text);
// Copies the oldest line into buffer (at most size - 1 characters and a NUL) and
// removes it; answers the bytes copied with the NUL, 0 when the ring is empty.
uint16_t log_pop(char* buffer, uint16_t size);
uint16_t log_count();
void log_drop_oldest();
// The source field of a log line: the file name of path (after its last "/" or
// "\"), right-aligned in 10 characters, or its last 10 when longer. A field size
// below 15 leaves the field untouched.
void log_source_field(const char* path, char* field, uint16_t field_size);
// Formats into a 512-byte buffer (longer output is cut) and appends it; a null
// format appends nothing.
void log_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes one report line "%d%16s [%d] %s": the running message number, the source
// field of source, the source line and the text; the number then advances.
void log_report(const char* source, int32_t line, const char* text);
// The next running message number.
uint16_t log_message_number();
// " %08lx" of the address, in the next of five rotating 20-byte buffers.
const char* log_format_address(TAddr address);
// A heading of the two addresses, the bytes of [first, end) as "%02X " groups, 15
// a line with a blank after the eighth, and "dump ende". Bytes outside target
// memory read 0.
void log_hex_dump(TAddr first, TAddr end);
// The same byte lines, each starting with the title, without heading or end line.
void log_hex_dump_titled(const char* title, TAddr first, TAddr end);

// Empties the ring and restarts the message numbers, as at process start.
void log_reset();
