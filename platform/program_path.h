// Where the program lives, and names of the files beside it.
#pragma once

#include <string>

namespace plat {

// The program's own path (from /proc/self/exe) unless a test set another.
std::string program_path();
// Sets the path program_path() answers; an empty text restores the real one.
void set_program_path(const std::string& path);
// The folder of the program path, without a trailing "/".
std::string program_folder();

// Replaces the extension of the path's file name, from its last "." on, by ext
// (".cfg"); a file name without a "." gets ext appended. Dots in folder names are
// never taken for the extension.
std::string replace_extension(const std::string& path, const std::string& ext);
// The folder part of a path ("." when it has none) and the file-name part.
std::string folder_of(const std::string& path);
std::string file_name_of(const std::string& path);

}  // namespace plat
