// Whole files of the client: EEPROM images and pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file; false when it cannot be read.
bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes);
// Writes the file through a temporary name beside it, renamed over the file once
// everything is written; false (the old file left as it was) when any step fails.
bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes);
