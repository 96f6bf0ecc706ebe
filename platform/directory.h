// Listing the files of a folder.
#pragma once

#include <string>
#include <vector>

namespace plat {

// The names of the regular files in folder whose names end in suffix (compared
// without regard to case), sorted bytewise; folders are skipped. Empty when the
// folder cannot be read.
std::vector<std::string> list_files_with_suffix(const std::string& folder, const std::string& suffix);

}  // namespace plat
