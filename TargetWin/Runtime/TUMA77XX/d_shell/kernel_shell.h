// The kernel shell: the start-up d80_init and its shut-down counterpart rt_exit,
// the restore of the program from the restart data, the load permission, the small
// hooks the shell offers to the service requests, and the names of files in the
// program's folder. Runtime thread, except where said.
#pragma once

#include <cstdint>

#include "TargetWin/Runtime/TUMA77XX/d_shell/target_memory.h"

// Load permission: 0 none, 1 after a self-description was built, 2 after ONLINE.
// The service requests that read or write by address are refused while it is 0.
int16_t rt_set_load_permission(uint16_t value);
int16_t rt_clear_load_permission();
uint16_t rt_get_load_permission();

// The ready byte, written by the block framework's start hook; polled by the
// request thread without the model lock.
uint8_t rt_is_ready();
void rt_set_ready(uint8_t value);

// Start-up: 1 started ONLINE, -1 the cycle timer could not start (the runtime
// thread then ends), -2 no usable restart data (STOP, status 112, the links are
// served so that the tool can load a program).
int16_t d80_init(int16_t argc, char** argv);
// STOP, closes service channels 0 and 1; answers 1.
int16_t rt_exit();
// Restores the program from the restart data (restart_data.h): 1 restored; -2 no
// usable restart data; else the failure of the build (-1) or of the relocation (-1).
int16_t rt_restore();

// The write-access check of a write by address (structure_directory.h): 0 refused,
// 1 admitted, 2 admitted as a change to be saved.
int16_t rt_write_access(TAddr address, const void* data, uint32_t length);

// Hooks where a device port would veto or prepare an operation; here they agree.
int16_t rt_begin_write();
int16_t rt_end_write();
int16_t rt_may_clear_changed();
int16_t rt_before_save();
int16_t rt_on_load_mode();
// Called once per step of long loops; does nothing.
void rt_idle_hook();

// The path of a file of the program's folder, in a static buffer. Only a bare file
// name is admitted: an empty name, ".", "..", a name with "/" or a control
// character, or a path too long gives "" (which names no file).
const char* rt_exe_file_path(const char* name);
// Names of the files in the program's folder ending in pattern (case ignored),
// in name order: each match counts, one of at most 12 characters is copied into
// slot count - 1, a longer one leaves its slot untouched; the listing stops when
// the count reaches max. Answers the count.
uint8_t rt_list_exe_files(const char* pattern, char (*slots)[13], uint8_t max);
