#include "platform/profile.h"

#include <cctype>
#include <fstream>

namespace plat {

namespace {

std::string trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool equal_nocase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int32_t leading_integer(const std::string& value) {
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
        negative = value[i] == '-';
        ++i;
    }
    uint32_t magnitude = 0;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i)
        magnitude = magnitude * 10u + static_cast<uint32_t>(value[i] - '0');  // wraps like the platform's
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

}  // namespace

int32_t profile_get_int(const std::string& section, const std::string& key, int32_t default_value,
                        const std::string& path) {
    std::ifstream in(path);
    if (!in) return default_value;
    const std::string wanted_key = trim(key);
    bool in_section = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t = trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '[') {
            const size_t close = t.find(']');
            in_section = close != std::string::npos && equal_nocase(trim(t.substr(1, close - 1)), trim(section));
            continue;
        }
        if (!in_section) continue;
        const size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        if (equal_nocase(trim(t.substr(0, eq)), wanted_key)) return leading_integer(trim(t.substr(eq + 1)));
    }
    return default_value;
}

}  // namespace plat
