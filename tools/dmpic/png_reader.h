#pragma once

#include <filesystem>

#include "frame/rasteriser.h"

namespace dmpic {

// Any PNG as 8-bit RGB; transparency is laid over black. Throws std::runtime_error naming the
// file and the cause.
host::Image ReadPng(const std::filesystem::path& path);

}  // namespace dmpic
