// A file of the host's, opened for the model's DOS to read by its host path, whatever characters
// the path holds (on Windows by its UTF-16 name). The one place the model PC asks the host's C
// library for a file; a file for each system implements it.
#pragma once

#include <cstdio>
#include <filesystem>

namespace pc {

// Opened for reading in binary, close-on-exec where the system has it; null when it cannot be.
std::FILE* OpenHostFileForReading(const std::filesystem::path& path);

}  // namespace pc
