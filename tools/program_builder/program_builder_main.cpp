// program_builder SOURCE OUTPUT: builds program text into restart data (an .ipl
// file) with the runtime's own code; see program_builder.h and README.md.
#include <cstdio>
#include <string>

#include "tools/program_builder/program_builder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: program_builder SOURCE OUTPUT.ipl\n");
        return 2;
    }
    std::string error;
    if (!pb_build_file(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "program_builder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
