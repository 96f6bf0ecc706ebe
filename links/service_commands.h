// The text commands of the service protocol (request 34): a command word and its
// arguments on one line, answered by one NUL-terminated text. The interpreter looks
// the word up in svc_command_table, exactly and case-sensitively, in row order.
// Runtime thread only, inside the dispatch of a service request.
//
// The interpreter works on its own copy of the line, so a handler may write its
// reply over the request the line came in. Arguments are read by width-limited
// scanning: a word of the arguments has at most kCmdFieldMax characters, a file
// name kCmdFileNameMax, a device name kCmdDeviceNameMax (a longer one is refused
// and the name stays).
#pragma once

#include <cstdint>

// A handler gets the line from its command word on and writes its reply text.
using CmdHandler = void (*)(const char* line, char* reply, uint32_t reply_size);

struct CmdRow {
    const char* name;
    CmdHandler handler;
};

// NUC FC NEC KV DV GEEC NUTM NETM GTPT STPT GDD DIAG filesize EXC_SDN, in this order
// (FC and NEC walk it).
constexpr uint16_t kCmdCount = 14;
extern const CmdRow svc_command_table[kCmdCount];

constexpr uint32_t kCmdLineMax = 10000;     // characters of a line taken; a longer one is cut
constexpr uint32_t kCmdWordMax = 127;       // characters of the command word
constexpr uint32_t kCmdFieldMax = 19;       // characters of a scanned argument word
constexpr uint32_t kCmdFileNameMax = 255;   // characters of the filesize command's name
constexpr uint32_t kCmdDeviceNameMax = 11;  // characters of a device name

// The table and its row count.
const CmdRow* cmd_get_table(uint16_t* count);
// Interprets one NUL-terminated line and writes the NUL-terminated reply into reply
// (reply_size bytes; reply may lie over line).
void cmd_execute_line(const char* line, char* reply, uint32_t reply_size);

// The command cursor back to 0, as at process start.
void cmd_power_on_reset();
