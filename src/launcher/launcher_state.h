// The launcher's one global record, its graphics-mode values, and the storage of the whole run.
#pragma once

#include <array>
#include <cstdint>

#include "picture/picture_buffers.h"
#include "platform/machine.h"

namespace launcher {

// One byte. Every mode-dependent routine takes its MCGA way for Mcga and its CGA way for any
// other value, 0 (no choice yet) included.
enum class GraphicsMode : std::uint8_t { None = 0, Cga = 1, Mcga = 3 };

struct LauncherState {
  GraphicsMode graphics_mode = GraphicsMode::None;
  std::uint16_t program_segment_prefix_segment = 0;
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
  std::array<char, 8> game_program_name = {'z', 'k', '2', '.', 'e', 'x', 'e', '\0'};
};

// Everything the launcher keeps for the whole run, on the machine it runs on: a test builds one
// afresh for each case.
struct Launcher {
  explicit Launcher(pc::Machine& machine) : pc(machine) {}
  pc::Machine& pc;
  LauncherState state;
  picture::PictureBuffers buffers;
};

}  // namespace launcher
