// The two 64,000-byte picture buffers that serve every picture load of the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace picture {

inline constexpr std::size_t kPictureBufferBytes = 64000;

struct PictureBuffers {
  // The decoded picture; after its header is taken, the pixel data from its start.
  std::array<std::uint8_t, kPictureBufferBytes> unpack_buffer{};
  // The first 41,000 bytes of the picture file; after the load, the display-ready pixels.
  std::array<std::uint8_t, kPictureBufferBytes> staging_buffer{};
};

}  // namespace picture
