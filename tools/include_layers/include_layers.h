// The include rule of the layers: a file may include only headers of its own layer
// and of the layers below it. From the bottom:
//   0 platform    platform/
//   1 kernel      TargetWin/ (the kernel shell and the instructions)
//   2 params      params/, except params/block_functions.cpp
//   3 instrument  the application: data/, blocks/, hmi/, profiler/, links/ and
//                 params/block_functions.cpp
//   4 host        host/
//   5 tools       tools/
// Tests and benchmarks stand above every layer and are not checked. Include names
// are the project's, relative to the source root ("params/hal.h"); a name that is
// not, but lies beside the including file, is taken relative to it; a name in
// angle brackets counts by its name from the root alone. A name that falls in no
// layer (a system header, gtest) is not checked.
#pragma once

#include <string>
#include <vector>

struct LayerViolation {
    std::string file;      // relative to the root
    int line;              // 1-based
    std::string included;  // the include name as written
    std::string file_layer;
    std::string included_layer;
    bool angled = false;   // named in angle brackets
};

// The layer of a path relative to the root: its index above, or -1 for none.
int layer_of(const std::string& relative_path);
const char* layer_name(int layer);

// Every #include in the C++ sources and headers of the layers' folders under
// root that reaches a higher layer, in path and line order. False in *ok when the
// root holds none of the layers' folders (a wrong root).
std::vector<LayerViolation> layer_check(const std::string& root, bool* ok);

// "file:line: includes "name" (layer instrument) from layer params".
std::string layer_violation_text(const LayerViolation& v);
