#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "frame/rasteriser.h"

namespace host {

// Writes an 8-bit RGB PNG. Throws std::runtime_error naming the file and the cause.
void WritePng(const std::filesystem::path& path, const Image& image);
// The bytes of an 8-bit RGBA PNG of `image`, every pixel opaque: the form an image inside a
// Windows icon file takes.
std::vector<std::uint8_t> EncodeIconPng(const Image& image);
// Writes it under the first of `name(1)`, `name(2)`, ... that no file has yet, taken exclusively
// (WriteNewFile); returns the name taken.
std::filesystem::path WriteNewPng(const std::function<std::filesystem::path(int attempt)>& name,
                                  const Image& image);

}  // namespace host
