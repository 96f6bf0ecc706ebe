// The host shell: the program's main thread. It selects the program's settings,
// reads the switches and runs the main message loop until the close message.
#pragma once

#include <string>

#include "host/program_settings.h"

struct HostSwitches {
    bool debug = false;     // "/debug": visible console view, fixed object names
    bool autoinit = false;  // "/autoinit": load default data and start at once
};

// Switches are found as substrings of the arguments joined by blanks, never in
// the program path (argv[0]).
HostSwitches host_parse_switches(int argc, char** argv);

// Runs the program; answers the process exit code.
int host_run(const ProgramSettings& settings, int argc, char** argv);
