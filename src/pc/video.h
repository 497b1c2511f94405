// The video adapter's state that the video BIOS sets and the screen shows: the mode, the
// cursor, the CGA colour-select register and the 256 DAC registers.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

enum class VideoMode : std::uint8_t {
  Text80x25 = 0x03,   // 80 x 25 colour text
  Cga320x200 = 0x04,  // 320 x 200, 4 colours
  Vga320x200 = 0x13,  // 320 x 200, 256 colours
};

struct CursorShape {
  std::uint8_t start_line = 6;
  std::uint8_t end_line = 7;
  bool operator==(const CursorShape&) const = default;
};

// 256 registers of red, green, blue, each a 6-bit level.
using DacRegisters = std::array<std::uint8_t, 768>;

struct VideoState {
  VideoMode mode = VideoMode::Text80x25;
  std::uint8_t cursor_row = 0;
  std::uint8_t cursor_column = 0;
  CursorShape cursor;
  // Bits 0-3 background colour, bit 4 intensity, bit 5 palette 1 (cyan, magenta, white).
  std::uint8_t cga_color_select = 0x30;
  DacRegisters dac{};
  bool operator==(const VideoState&) const = default;
};

// The VGA's default 256-colour register set that mode 13h loads: the 16 text colours, a grey
// ramp, then three brightness blocks of 24 hues at three saturations, and 8 blacks.
DacRegisters DefaultVgaPalette();

}  // namespace pc
