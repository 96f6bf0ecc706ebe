#include "links/service_commands.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TargetWin/Runtime/TUMA77XX/d_shell/config.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/message_log.h"
#include "TargetWin/Runtime/TUMA77XX/d_shell/scheduler.h"
#include "links/file_service.h"

namespace {

uint16_t command_cursor = 0;
char line_copy[kCmdLineMax + 1];

// Bit 7 of the status byte, cleared once the error code has been read.
constexpr uint8_t kStatusErrorCodeBit = 0x80;

// --- Width-limited scanning --------------------------------------------------------

bool is_white(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

const char* skip_white(const char* p) {
    while (is_white(*p)) ++p;
    return p;
}

// A word as "%Ns" reads it: white space skipped, then up to width characters that
// are not white space. out holds width + 1 bytes. nullptr when no character came.
const char* scan_word(const char* p, uint32_t width, char* out) {
    p = skip_white(p);
    uint32_t n = 0;
    while (n < width && *p != '\0' && !is_white(*p)) out[n++] = *p++;
    out[n] = '\0';
    return n == 0 ? nullptr : p;
}

// Letters as "%N[a-zA-Z]" reads them (no white space skipped).
const char* scan_letters(const char* p, uint32_t width, char* out) {
    uint32_t n = 0;
    while (n < width && std::isalpha(static_cast<unsigned char>(*p)) != 0 && static_cast<unsigned char>(*p) < 0x80)
        out[n++] = *p++;
    out[n] = '\0';
    return n == 0 ? nullptr : p;
}

// A decimal number as "%d" reads it, white space skipped; held to the range of int.
const char* scan_int(const char* p, int* out) {
    p = skip_white(p);
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    if (std::isdigit(static_cast<unsigned char>(*digits)) == 0) return nullptr;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    *out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    return end;
}

// "%[a-zA-Z] %d" on the line: the fields read (0, 1 or 2).
int scan_word_and_number(const char* line, int* n) {
    char word[kCmdFieldMax + 1];
    const char* p = scan_letters(line, kCmdFieldMax, word);
    if (p == nullptr) return 0;
    return scan_int(p, n) == nullptr ? 1 : 2;
}

void reply_text(char* reply, uint32_t reply_size, const char* text) {
    std::snprintf(reply, reply_size, "%s", text);
}

// --- The commands ------------------------------------------------------------------

void cmd_count_commands(const char*, char* reply, uint32_t reply_size) {
    std::snprintf(reply, reply_size, "%d", kCmdCount);
}

void cmd_first_command(const char*, char* reply, uint32_t reply_size) {
    reply_text(reply, reply_size, svc_command_table[0].name);
    command_cursor = 1;
}

void cmd_next_command(const char*, char* reply, uint32_t reply_size) {
    if (command_cursor < kCmdCount) {
        reply_text(reply, reply_size, svc_command_table[command_cursor++].name);
    } else {
        reply_text(reply, reply_size, "End of list");
    }
}

void cmd_kernel_version(const char*, char* reply, uint32_t reply_size) {
    std::snprintf(reply, reply_size, "%d.%d.%d.%d", 4, 6, 0, 0);
}

void cmd_device_version(const char*, char* reply, uint32_t reply_size) {
    std::snprintf(reply, reply_size, "%d.%d.%d.%d", 1, 0, 0, 0);
}

void cmd_get_error_code(const char*, char* reply, uint32_t reply_size) {
    std::snprintf(reply, reply_size, "%ld", static_cast<long>(sched_get_error_code()));
    sched_set_status(static_cast<uint8_t>(sched_get_status() & ~kStatusErrorCodeBit));
}

void cmd_count_messages(const char*, char* reply, uint32_t reply_size) {
    std::snprintf(reply, reply_size, "%u", static_cast<unsigned>(log_count()));
}

void cmd_next_message(const char*, char* reply, uint32_t reply_size) {
    if (reply_size == 0) return;
    // An empty ring copies nothing: the reply is the empty text.
    reply[0] = '\0';
    log_pop(reply, static_cast<uint16_t>(reply_size > UINT16_MAX ? UINT16_MAX : reply_size));
}

void cmd_get_level_timing(const char* line, char* reply, uint32_t reply_size) {
    int n = 0;
    if (scan_word_and_number(line, &n) < 2) {
        reply_text(reply, reply_size, "Invalid arguments");
    } else if (level_timing.request == 0 && n != 0) {
        std::snprintf(reply, reply_size, "%ld", static_cast<long>(level_timing.result));
    } else {
        std::snprintf(reply, reply_size, "%ld [%ld]", -2L, static_cast<long>(level_timing.result));
    }
}

void cmd_start_level_timing(const char* line, char* reply, uint32_t reply_size) {
    int n = 0;
    if (scan_word_and_number(line, &n) < 2) {
        reply_text(reply, reply_size, "-4");
    } else if (n >= 1 && n <= static_cast<int>(kLevelCount) && level_timing.request == 0) {
        level_timing.request = static_cast<int16_t>(n);  // the scheduler's next step measures it
        reply_text(reply, reply_size, "-2");
    } else {
        reply_text(reply, reply_size, "-3");
    }
}

void cmd_get_statistics(const char*, char* reply, uint32_t reply_size) {
    const auto& rows = cycle_statistics.rows;
    std::snprintf(reply, reply_size, "%u %u %u %u %u", unsigned{rows[1][0].load()}, unsigned{rows[1][1].load()},
                  unsigned{rows[1][2].load()}, unsigned{rows[1][3].load()}, unsigned{rows[0][0].load()});
}

void cmd_choose_diag_level(const char* line, char* reply, uint32_t reply_size) {
    char first[kCmdFieldMax + 1];
    char second[kCmdFieldMax + 1];
    const char* p = scan_word(line, kCmdFieldMax, first);
    if (p == nullptr || scan_word(p, kCmdFieldMax, second) == nullptr) {
        reply_text(reply, reply_size, "Error");
        return;
    }
    int n = 0;
    if ((second[0] == 'P' || second[0] == 'p') && scan_int(second + 1, &n) != nullptr) {
        cycle_statistics.on.store(static_cast<uint8_t>(n));
        sched_set_diag_level(static_cast<uint8_t>(n));
        const bool in_range = n >= 1 && 16 - static_cast<int>(sched_get_first_used_level()) - n >= 0;
        reply_text(reply, reply_size, in_range ? "OK" : "Error");
    } else if (second[0] == 'P' || second[0] == 'p') {
        reply_text(reply, reply_size, "Error");  // no level number: nothing changes
    } else {
        cycle_statistics.on.store(0);
        reply_text(reply, reply_size, "Error");
    }
}

void cmd_file_size_text(const char* line, char* reply, uint32_t reply_size) {
    // "%s \"%s\"": a word, a blank, a quote and a name to the next blank whose last
    // character, the closing quote, is cut off.
    char word[kCmdFieldMax + 1];
    char name[kCmdFileNameMax + 2];
    const char* p = scan_word(line, kCmdFieldMax, word);
    if (p != nullptr) p = skip_white(p);
    const bool quoted = p != nullptr && *p == '"';
    const char* end = quoted ? scan_word(p + 1, kCmdFileNameMax + 1, name) : nullptr;
    if (end == nullptr || std::strlen(name) > kCmdFileNameMax) {
        reply_text(reply, reply_size, "Invalid arguments -> filesize \"filename\"");
        return;
    }
    name[std::strlen(name) - 1] = '\0';
    const long size = cmd_size_of(name);
    if (size < 0) {
        std::snprintf(reply, reply_size, "0 Error: Can't open %s", name);
    } else {
        std::snprintf(reply, reply_size, "%ld", size);
    }
}

void cmd_set_device_name(const char* line, char*, uint32_t) {
    // No reply text: the reply is the request as it came.
    char word[kCmdFieldMax + 1];
    char name[kCmdDeviceNameMax + 2];
    const char* p = scan_word(line, kCmdFieldMax, word);
    if (p == nullptr || scan_word(p, kCmdDeviceNameMax + 1, name) == nullptr) return;
    if (std::strlen(name) <= kCmdDeviceNameMax) cfg_set_device_name(name);
}

}  // namespace

const CmdRow svc_command_table[kCmdCount] = {
    {"NUC", cmd_count_commands},
    {"FC", cmd_first_command},
    {"NEC", cmd_next_command},
    {"KV", cmd_kernel_version},
    {"DV", cmd_device_version},
    {"GEEC", cmd_get_error_code},
    {"NUTM", cmd_count_messages},
    {"NETM", cmd_next_message},
    {"GTPT", cmd_get_level_timing},
    {"STPT", cmd_start_level_timing},
    {"GDD", cmd_get_statistics},
    {"DIAG", cmd_choose_diag_level},
    {"filesize", cmd_file_size_text},
    {"EXC_SDN", cmd_set_device_name},
};

const CmdRow* cmd_get_table(uint16_t* count) {
    if (count != nullptr) *count = kCmdCount;
    return svc_command_table;
}

void cmd_execute_line(const char* line, char* reply, uint32_t reply_size) {
    if (line == nullptr || reply == nullptr || reply_size == 0) return;
    const size_t n = strnlen(line, kCmdLineMax);
    std::memcpy(line_copy, line, n);
    line_copy[n] = '\0';

    const char* start = line_copy;
    while (*start == ' ' || *start == '\t') ++start;
    const char* end = start;
    while (*end != '\0' && *end != ' ' && *end != '\t') ++end;
    char word[kCmdWordMax + 1];
    const size_t length = static_cast<size_t>(end - start);
    const size_t kept = length < kCmdWordMax ? length : kCmdWordMax;
    std::memcpy(word, start, kept);
    word[kept] = '\0';

    if (length <= kCmdWordMax) {
        for (const CmdRow& row : svc_command_table) {
            if (row.handler != nullptr && std::strcmp(row.name, word) == 0) {
                row.handler(start, reply, reply_size);
                return;
            }
        }
    }
    std::snprintf(reply, reply_size, "Command \"%s\" isn't known", word);
}

void cmd_power_on_reset() { command_cursor = 0; }
