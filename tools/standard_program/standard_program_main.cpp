// standard_program: builds the instrument's standard program and its default files.
//
//   standard_program CONNECTORS WIRING --text PROGRAM.txt --ipl A.ipl [--ipl B.ipl ..]
//                    [--flash IMAGE ..]
//
// Reads the connector lists and the wiring table (data/common/program/), writes the
// program text, builds it into restart data with the program builder (every --ipl
// gets the same file) and writes the default flash image under every --flash name.
// Exit status 0 when everything is written, 1 with a message, 2 on wrong usage.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/program_builder/program_builder.h"
#include "tools/standard_program/standard_program.h"

namespace {

bool read_file(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
    return static_cast<bool>(in);
}

// Written whole under a temporary name, then renamed over the target.
bool write_file(const std::string& path, const void* data, size_t size) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: standard_program CONNECTORS WIRING --text PROGRAM.txt --ipl FILE.ipl [--ipl ..] [--flash FILE ..]\n");
    return 2;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "standard_program: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    StdProgramSource connectors{argv[1], ""};
    StdProgramSource wiring{argv[2], ""};
    std::string text_path;
    std::vector<std::string> ipl_paths;
    std::vector<std::string> flash_paths;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (option == "--text") text_path = value;
        else if (option == "--ipl") ipl_paths.push_back(value);
        else if (option == "--flash") flash_paths.push_back(value);
        else return usage();
    }
    if (text_path.empty() || ipl_paths.empty()) return usage();
    if (!read_file(connectors.name, &connectors.text)) return fail(connectors.name + ": cannot be read");
    if (!read_file(wiring.name, &wiring.text)) return fail(wiring.name + ": cannot be read");

    StdProgram program;
    std::string error;
    if (!stdprog_generate(connectors, wiring, &program, &error)) return fail(error);
    if (!write_file(text_path, program.text.data(), program.text.size())) return fail(text_path + ": cannot be written");
    if (!pb_build(program.text, ipl_paths[0], nullptr, &error)) return fail(text_path + ": " + error);
    std::string ipl;
    if (!read_file(ipl_paths[0], &ipl)) return fail(ipl_paths[0] + ": cannot be read back");
    for (size_t i = 1; i < ipl_paths.size(); ++i) {
        if (!write_file(ipl_paths[i], ipl.data(), ipl.size())) return fail(ipl_paths[i] + ": cannot be written");
    }
    const std::vector<uint8_t> flash = stdprog_default_flash(program);
    for (const std::string& path : flash_paths) {
        if (!write_file(path, flash.data(), flash.size())) return fail(path + ": cannot be written");
    }
    return 0;
}
