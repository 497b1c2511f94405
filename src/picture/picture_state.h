// What the picture routines keep for the whole run: the graphics mode the menu chose, the picture
// file's name, handle and size, the colour table, and the two picture buffers. The launcher holds
// one; a test or a tool builds one afresh on its own model PC.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.h"
#include "picture/graphics_mode.h"
#include "picture/picture_buffers.h"

namespace picture {

struct PictureState {
  GraphicsMode graphics_mode = GraphicsMode::None;
  std::uint16_t picture_file_handle = 0;
  std::uint8_t picture_height_cells = 0;
  std::uint8_t picture_width_cells = 0;
  // 256 entries of red, green, blue 6-bit levels; all colours white until a picture sets them.
  std::array<std::uint8_t, 768> dac_table = [] {
    std::array<std::uint8_t, 768> table{};
    table.fill(63);
    return table;
  }();
  std::array<char, 7> picture_file_name = {'d', 'm', '0', '0', '.', 'v', '\0'};
};

// The picture state and buffers on the machine that shows them.
struct Pictures {
  explicit Pictures(pc::Machine& machine) : pc(machine) {}
  pc::Machine& pc;
  PictureState state;
  PictureBuffers buffers;
};

}  // namespace picture
