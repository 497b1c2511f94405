/*
 * Builds the default 256-colour table by appending blocks at one running register index. The order
 * of the blocks fixes the register numbers, so a block moved or resized renumbers the colours
 * after it.
 */
#include "pc/video.h"

#include <cstddef>

namespace pc {
namespace {

// One hue wheel of 24 steps between a low and a high level, as the VGA's default table builds it.
void AppendHueWheel(DacRegisters& dac, std::size_t& index, const std::array<std::uint8_t, 5>& v) {
  const std::uint8_t lo = v[0];
  const std::uint8_t hi = v[4];
  auto put = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    dac[index * 3] = r;
    dac[index * 3 + 1] = g;
    dac[index * 3 + 2] = b;
    ++index;
  };
  // Each loop moves one channel through four of the five levels and leaves the corner to the next
  // loop, so no hue comes twice. With 0, 16, 31, 47, 63, this loop ends at red 47 and the next
  // starts with full magenta.
  for (int i = 0; i < 4; ++i) put(v[static_cast<std::size_t>(i)], lo, hi);       // blue -> magenta
  for (int i = 4; i > 0; --i) put(hi, lo, v[static_cast<std::size_t>(i)]);       // magenta -> red
  for (int i = 0; i < 4; ++i) put(hi, v[static_cast<std::size_t>(i)], lo);       // red -> yellow
  for (int i = 4; i > 0; --i) put(v[static_cast<std::size_t>(i)], hi, lo);       // yellow -> green
  for (int i = 0; i < 4; ++i) put(lo, hi, v[static_cast<std::size_t>(i)]);       // green -> cyan
  for (int i = 4; i > 0; --i) put(lo, v[static_cast<std::size_t>(i)], hi);       // cyan -> blue
}

}  // namespace

DacRegisters DefaultVgaPalette() {
  DacRegisters dac{};
  static constexpr std::array<std::array<std::uint8_t, 3>, 16> kText = {{
      {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42}, {42, 21, 0},
      {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21},
      {63, 21, 63}, {63, 63, 21}, {63, 63, 63}}};
  static constexpr std::array<std::uint8_t, 16> kGrey = {0,  5,  8,  11, 14, 17, 20, 24,
                                                         28, 32, 36, 40, 45, 50, 56, 63};
  std::size_t index = 0;
  for (const auto& rgb : kText) {
    for (std::size_t c = 0; c < 3; ++c) dac[index * 3 + c] = rgb[c];
    ++index;
  }
  for (const std::uint8_t g : kGrey) {
    dac[index * 3] = dac[index * 3 + 1] = dac[index * 3 + 2] = g;
    ++index;
  }
  // The high level (63, 28, 16) sets a wheel's brightness, and a higher low level makes its hues
  // paler. The wheels start at register 32 and take 24 each, so the last ends at 247.
  static constexpr std::array<std::array<std::uint8_t, 5>, 9> kWheels = {{
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}}};
  for (const auto& wheel : kWheels) AppendHueWheel(dac, index, wheel);
  return dac;  // registers 248-255 stay black
}

}  // namespace pc
