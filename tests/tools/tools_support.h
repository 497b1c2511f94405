// Helpers for the tests of the picture tools: the launcher's own decoding of a token stream, and
// small images.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "frame/rasteriser.h"
#include "launcher/launcher_state.h"
#include "picture/picture_file.h"
#include "support/test_front_end.h"

namespace tools_testing {

// What the launcher's UnpackRuns makes of `stream` as the first bytes of a picture file.
inline std::vector<std::uint8_t> UnpackWithLauncher(std::span<const std::uint8_t> stream) {
  testing_support::TestMachine pc;
  auto launcher = std::make_unique<launcher::Launcher>(pc.machine);
  picture::ClearPictureBuffers(launcher->pictures);
  const std::size_t read = std::min<std::size_t>(stream.size(), picture::kPictureReadCount);
  std::copy_n(stream.begin(), read, launcher->pictures.buffers.staging_buffer.begin());
  const std::uint16_t length = picture::UnpackRuns(launcher->pictures);
  return {launcher->pictures.buffers.unpack_buffer.begin(),
          launcher->pictures.buffers.unpack_buffer.begin() + length};
}

inline host::Image BlankImage(int width, int height) {
  host::Image image{width, height, {}};
  image.rgb.assign(static_cast<std::size_t>(width * height) * 3, 0);
  return image;
}

inline void Put(host::Image& image, int x, int y, host::Rgb c) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)) *
                        3;
  image.rgb[i] = c.r;
  image.rgb[i + 1] = c.g;
  image.rgb[i + 2] = c.b;
}

// The 8-bit level that a monitor shows for intensity c of a colour entry, from the launcher's
// rule: percentage p = 100c div 15, 6-bit level p^2 div 256, shown as (level x 255 + 31) div 63.
inline std::uint8_t ShownByRule(unsigned c) {
  const unsigned p = 100 * c / 15;
  const unsigned level = p * p / 256;
  return static_cast<std::uint8_t>((level * 255 + 31) / 63);
}

// The four colours of CGA palette 1, bright.
inline const std::array<host::Rgb, 4> kCgaColours = {
    {{0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}};

// A smooth field of colour with noise on it: far more colours than any picture has.
inline host::Image Colourful(int width, int height) {
  host::Image image = BlankImage(width, height);
  unsigned noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int n = static_cast<int>((noise >> 16) % 32) - 16;
      const auto channel = [&](double v) {
        return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v) + n, 0, 255));
      };
      Put(image, x, y,
          {channel(255.0 * x / width), channel(255.0 * y / height),
           channel(128 + 120 * std::sin((x + y) / 15.0))});
    }
  }
  return image;
}

// An image in 32 colours that a .v picture shows exactly: each channel a level from the rule.
inline host::Image ShowableInMcga(int width, int height) {
  const unsigned intensities[] = {0, 3, 5, 7, 9, 11, 13, 15};
  host::Image image = BlankImage(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned k = static_cast<unsigned>((x / 3 + y / 5 * 7) % 32);
      Put(image, x, y,
          {ShownByRule(intensities[k % 8]), ShownByRule(intensities[(k / 8) * 2]),
           ShownByRule(intensities[7 - k % 8])});
    }
  }
  return image;
}

inline host::Image ShowableInCga(int width, int height) {
  host::Image image = BlankImage(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      Put(image, x, y, kCgaColours[static_cast<std::size_t>(x / 2 + y) % 4]);
  }
  return image;
}

}  // namespace tools_testing
