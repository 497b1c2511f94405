// Picture files built in the tests and the benchmarks: pixel data laid out by the file format's
// rules from a pixel function, the decoded form of a picture and its run-length tokens.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;
// The value of pixel x of scan line y.
using PixelFunction = std::function<std::uint8_t(int x, int y)>;

// Planar pixel data: for each scan line, five plane rows of W bytes; bit 7 of byte j of plane k
// is bit k of pixel 8j.
inline Bytes PlanarPixels(int height_cells, int width_cells, const PixelFunction& pixel) {
  Bytes data;
  for (int y = 0; y < 8 * height_cells; ++y) {
    for (int plane = 0; plane < 5; ++plane) {
      for (int j = 0; j < width_cells; ++j) {
        int byte = 0;
        for (int m = 0; m < 8; ++m) byte |= ((pixel(8 * j + m, y) >> plane) & 1) << (7 - m);
        data.push_back(static_cast<std::uint8_t>(byte));
      }
    }
  }
  return data;
}

// Packed pixel data: 2 x W bytes a scan line, four pixels a byte, the leftmost in bits 7-6.
inline Bytes PackedPixels(int height_cells, int width_cells, const PixelFunction& pixel) {
  Bytes data;
  for (int y = 0; y < 8 * height_cells; ++y) {
    for (int c = 0; c < 2 * width_cells; ++c) {
      int byte = 0;
      for (int i = 0; i < 4; ++i) byte |= (pixel(4 * c + i, y) & 3) << (6 - 2 * i);
      data.push_back(static_cast<std::uint8_t>(byte));
    }
  }
  return data;
}

// Height, width, colour count, the colour entries, the pixel data.
inline Bytes DecodedPicture(std::uint8_t height, std::uint8_t width, const Bytes& colour_entries,
                            const Bytes& pixels) {
  Bytes decoded = {height, width, static_cast<std::uint8_t>(colour_entries.size() / 3)};
  decoded.insert(decoded.end(), colour_entries.begin(), colour_entries.end());
  decoded.insert(decoded.end(), pixels.begin(), pixels.end());
  return decoded;
}

// Run-length tokens: a run pair for each stretch of four or more equal bytes, literal blocks for
// the rest, at most 255 bytes a token, and the end marker.
inline Bytes Encode(const Bytes& bytes) {
  Bytes out;
  std::size_t i = 0;
  Bytes literal;
  const auto flush = [&] {
    for (std::size_t at = 0; at < literal.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, literal.size() - at);
      out.push_back(0);
      out.push_back(static_cast<std::uint8_t>(n));
      out.insert(out.end(), literal.begin() + static_cast<std::ptrdiff_t>(at),
                 literal.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    literal.clear();
  };
  while (i < bytes.size()) {
    std::size_t run = 1;
    while (i + run < bytes.size() && bytes[i + run] == bytes[i] && run < 255) ++run;
    if (run >= 4) {
      flush();
      out.push_back(static_cast<std::uint8_t>(run));
      out.push_back(bytes[i]);
    } else {
      literal.insert(literal.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                     bytes.begin() + static_cast<std::ptrdiff_t>(i + run));
    }
    i += run;
  }
  flush();
  out.push_back(0);
  out.push_back(0);
  return out;
}

// `count` colour entries whose bytes follow from their number.
inline Bytes ColourEntries(int count, int seed) {
  Bytes entries;
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c)
      entries.push_back(static_cast<std::uint8_t>((i * 37 + c * 91 + seed * 53) & 0xFF));
  }
  return entries;
}

}  // namespace testing_support
