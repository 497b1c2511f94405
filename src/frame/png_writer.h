#pragma once

#include <filesystem>

#include "frame/rasteriser.h"

namespace host {

// Writes an 8-bit RGB PNG. Throws std::runtime_error naming the file and the cause.
void WritePng(const std::filesystem::path& path, const Image& image);

}  // namespace host
