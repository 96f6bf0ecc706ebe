// Whole files in tests: read back as bytes or as text (empty when the file cannot be
// read), and written whole (false when the file could not be written).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> read_file(const std::string& path);
std::string read_text_file(const std::string& path);
bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
