// The program builder: turns program text into restart data. The text is the
// program assembler's (tools/assembler/program_assembler.h: the request list as
// .struct rows, cells with symbolic names, one chain per priority level); the
// builder installs it through the runtime's own code paths, saves the restart data
// with d82_save as the reset-and-run request does, then loads the file back the way
// start-up does and checks that every program word and task slot comes back as it
// was installed. A file it writes is therefore known to load, relocate and run.
//
// The builder uses the runtime of its own process: it leaves it with no program
// (everything freed) and the restart-data path as it found it.
#pragma once

#include <string>

#include "tools/assembler/program_assembler.h"

// Builds the text into restart data at ipl_path: true when written and checked;
// false with a message (a file that does not load back is removed; a failed save
// leaves the file that was there). program, when not null, receives the assembled
// program with the addresses it was installed at.
bool pb_build(const std::string& text, const std::string& ipl_path, AsmProgram* program, std::string* error);
// The same for a source file; messages start with its path.
bool pb_build_file(const std::string& source_path, const std::string& ipl_path, std::string* error);
// The text of a source file; false with "PATH: cannot be read".
bool pb_read_source(const std::string& source_path, std::string* text, std::string* error);
// True when the parsed program can be restored from restart data: it has at least
// one structure besides the program (a file with the program row alone is refused
// at start-up).
bool pb_check_restorable(const AsmProgram& program, std::string* error);
