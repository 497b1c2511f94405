// Helpers for the tests of the picture tools: the launcher's own decoding of a token stream, and
// small images.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/rasteriser.h"
#include "launcher/launcher_state.h"
#include "picture/picture_file.h"
#include "support/test_front_end.h"

namespace tools_testing {

// What the launcher's UnpackRuns makes of `stream` as the first bytes of a picture file.
inline std::vector<std::uint8_t> UnpackWithLauncher(std::span<const std::uint8_t> stream) {
  testing_support::TestMachine pc;
  auto launcher = std::make_unique<launcher::Launcher>(pc.machine);
  picture::ClearPictureBuffers(*launcher);
  const std::size_t read = std::min<std::size_t>(stream.size(), picture::kPictureReadCount);
  std::copy_n(stream.begin(), read, launcher->buffers.staging_buffer.begin());
  const std::uint16_t length = picture::UnpackRuns(*launcher);
  return {launcher->buffers.unpack_buffer.begin(), launcher->buffers.unpack_buffer.begin() + length};
}

inline host::Image BlankImage(int width, int height) {
  host::Image image{width, height, {}};
  image.rgb.assign(static_cast<std::size_t>(width * height) * 3, 0);
  return image;
}

inline void Put(host::Image& image, int x, int y, host::Rgb c) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)) * 3;
  image.rgb[i] = c.r;
  image.rgb[i + 1] = c.g;
  image.rgb[i + 2] = c.b;
}

}  // namespace tools_testing

namespace tools_testing {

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

}  // namespace tools_testing
