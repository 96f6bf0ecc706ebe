// The platform's private-profile integer read of an INI-style file.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// Reads the integer of key in section of the file. Section and key match without
// regard to case; blanks around key and value are ignored; lines starting with ";"
// are comments. The value's leading integer is answered (0 when it has none); the
// default only when the file, the section or the key is missing.
int32_t profile_get_int(const std::string& section, const std::string& key, int32_t default_value,
                        const std::string& path);

}  // namespace plat
