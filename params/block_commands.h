// The GETFBIO and SETFBIO commands: read or write the 16-bit value of a cell that a
// block instance's connector points at. The service command table does not list
// them.
//
//   GETFBIO <row hint> <block identifier> <element>          -> "VALUE=<value>"
//   SETFBIO <row hint> <block identifier> <element> <value>  -> "OK"
//
// The block is found as fb_find_block finds it; the element is a connector of the
// instance, 1 to its number of connectors. A write passes the write-access check.
#pragma once

#include <cstdint>

// Skips blanks and tabs and the command word, then reads up to four numbers
// separated by blanks or tabs: the first three as 32-bit integers, the fourth as a
// 16-bit one (taken modulo 65536). Answers how many were read; reading stops at the
// first field that is no number. Null destinations are read but not stored.
int fb_parse_command_args(const char* text, int32_t* first, int32_t* second, int32_t* third, int16_t* fourth);

// Each writes its reply into `reply`, at most `reply_size` bytes with the closing NUL.
void fb_cmd_getfbio(const char* command, char* reply, uint16_t reply_size);
void fb_cmd_setfbio(const char* command, char* reply, uint16_t reply_size);
