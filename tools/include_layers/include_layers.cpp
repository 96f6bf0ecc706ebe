#include "tools/include_layers/include_layers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct LayerRow {
    const char* prefix;  // a folder ("params/") or one file
    int layer;
};
// Files before their folders: the first row that matches counts.
constexpr LayerRow kLayers[] = {
    {"platform/", 0},
    {"TargetWin/", 1},
    {"params/block_functions.cpp", 3},
    {"params/", 2},
    {"data/", 3},
    {"blocks/", 3},
    {"hmi/", 3},
    {"profiler/", 3},
    {"links/", 3},
    {"host/", 4},
    {"tools/", 5},
};
constexpr const char* kLayerNames[] = {"platform", "kernel", "params", "instrument", "host", "tools"};

bool is_source(const fs::path& p) {
    const std::string e = p.extension().string();
    return e == ".h" || e == ".hpp" || e == ".cpp" || e == ".cc" || e == ".inc";
}

std::string normal_relative(const fs::path& p) { return p.lexically_normal().generic_string(); }

// The layer of an include name seen from `from` (relative to the root).
int included_layer(const fs::path& root, const std::string& from, const std::string& name) {
    const int by_root = layer_of(normal_relative(name));
    if (by_root >= 0) return by_root;
    const fs::path beside = fs::path(from).parent_path() / name;
    std::error_code ec;
    if (fs::exists(root / beside, ec)) return layer_of(normal_relative(beside));
    return -1;
}

// The name of a line `#include "name"` or `#include <name>` (blanks allowed around
// the '#'), and whether it is in angle brackets; false for any other line.
bool include_line(const std::string& line, std::string* name, bool* angled) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return false;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return false;
    *angled = line[i] == '<';
    const size_t end = line.find(*angled ? '>' : '"', i + 1);
    if (end == std::string::npos || end == i + 1) return false;
    *name = line.substr(i + 1, end - i - 1);
    return true;
}

void check_file(const fs::path& root, const std::string& rel, int layer, std::vector<LayerViolation>* out) {
    std::ifstream in(root / rel);
    std::string text, name;
    bool angled = false;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (!include_line(text, &name, &angled)) continue;
        // A name in angle brackets is searched on the include path only, where the
        // source root lies, never beside the file.
        const int target = angled ? layer_of(normal_relative(name)) : included_layer(root, rel, name);
        if (target > layer) out->push_back({rel, line, name, layer_name(layer), layer_name(target), angled});
    }
}

}  // namespace

int layer_of(const std::string& relative_path) {
    for (const LayerRow& row : kLayers) {
        const std::string prefix = row.prefix;
        const bool folder = prefix.back() == '/';
        if (folder ? relative_path.starts_with(prefix) : relative_path == prefix) return row.layer;
    }
    return -1;
}

const char* layer_name(int layer) {
    return layer >= 0 && layer < static_cast<int>(std::size(kLayerNames)) ? kLayerNames[layer] : "none";
}

std::vector<LayerViolation> layer_check(const std::string& root_text, bool* ok) {
    const fs::path root(root_text);
    std::vector<std::string> files;
    bool any_folder = false;
    for (const char* folder : {"platform", "TargetWin", "params", "data", "blocks", "hmi", "profiler", "links", "host", "tools"}) {
        std::error_code ec;
        if (!fs::is_directory(root / folder, ec)) continue;
        any_folder = true;
        for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->is_regular_file(ec) && is_source(it->path())) files.push_back(normal_relative(fs::relative(it->path(), root)));
        }
    }
    if (ok != nullptr) *ok = any_folder;
    std::sort(files.begin(), files.end());
    std::vector<LayerViolation> out;
    for (const std::string& rel : files) {
        const int layer = layer_of(rel);
        if (layer >= 0) check_file(root, rel, layer, &out);
    }
    return out;
}

std::string layer_violation_text(const LayerViolation& v) {
    const std::string name = v.angled ? "<" + v.included + ">" : "\"" + v.included + "\"";
    return v.file + ":" + std::to_string(v.line) + ": includes " + name + " (layer " + v.included_layer + ") from layer " +
           v.file_layer;
}
