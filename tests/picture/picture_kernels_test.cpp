// The load's fast kernels give what their plain loops give: every width of a scan line up to the
// widest picture, every short token length, and no byte written outside the token.
#include "picture/picture_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> NoiseBytes(std::size_t count, unsigned seed) {
  std::vector<std::uint8_t> bytes(count);
  for (auto& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(seed >> 16);
  }
  return bytes;
}

TEST(PictureKernels, PlanesToPixelLineAsTheBitByBitLoop) {
  for (std::size_t width = 1; width <= 40; ++width) {
    const auto record = NoiseBytes(5 * width, static_cast<unsigned>(width));
    std::vector<std::uint8_t> fast(8 * width + 1, 0xA5);
    std::vector<std::uint8_t> plain(8 * width + 1, 0xA5);
    picture::PlanesToPixelLine(record.data(), width, fast.data());
    picture::PlanesToPixelLineReference(record.data(), width, plain.data());
    EXPECT_EQ(fast, plain) << "width " << width;
  }
}

// Lines go in pairs, where one line's last columns share a block with the next line's.
TEST(PictureKernels, PlanesToPixelLinesAsTheBitByBitLoopLineByLine) {
  for (std::size_t width = 1; width <= 40; ++width) {
    for (std::size_t lines = 1; lines <= 4; ++lines) {
      const auto records = NoiseBytes(5 * width * lines, static_cast<unsigned>(width * lines));
      std::vector<std::uint8_t> fast(8 * width * lines + 1, 0xA5);
      std::vector<std::uint8_t> plain(8 * width * lines + 1, 0xA5);
      picture::PlanesToPixelLines(records.data(), width, lines, fast.data());
      for (std::size_t y = 0; y < lines; ++y) {
        picture::PlanesToPixelLineReference(records.data() + 5 * width * y, width,
                                            plain.data() + 8 * width * y);
      }
      EXPECT_EQ(fast, plain) << "width " << width << ", " << lines << " lines";
    }
  }
}

TEST(PictureKernels, ShortMovesAsTheByteLoop) {
  const auto from = NoiseBytes(picture::kShortToken, 7);
  for (std::size_t count = 1; count <= picture::kShortToken; ++count) {
    std::array<std::uint8_t, picture::kShortToken + 2> fast{};
    std::array<std::uint8_t, picture::kShortToken + 2> plain{};
    fast.fill(0xA5);
    plain.fill(0xA5);
    picture::PutShort(fast.data() + 1, from.data(), count);
    picture::PutShortReference(plain.data() + 1, from.data(), count);
    EXPECT_EQ(fast, plain) << "copy of " << count;
    picture::PutShortRun(fast.data() + 1, 0x3C, count);
    picture::PutShortRunReference(plain.data() + 1, 0x3C, count);
    EXPECT_EQ(fast, plain) << "run of " << count;
  }
}

}  // namespace
