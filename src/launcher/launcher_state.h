// The launcher's one global record and the storage of the whole run.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.h"
#include "picture/picture_state.h"

namespace launcher {

// The menu stores its choice where the picture routines read it.
using picture::GraphicsMode;

struct LauncherState {
  std::uint16_t program_segment_prefix_segment = 0;
  std::array<char, 8> game_program_name = {'z', 'k', '2', '.', 'e', 'x', 'e', '\0'};
};

// Everything the launcher keeps for the whole run, on the machine it runs on: a test builds one
// afresh for each case.
struct Launcher {
  explicit Launcher(pc::Machine& machine) : pc(machine), pictures(machine) {}
  pc::Machine& pc;
  LauncherState state;
  picture::Pictures pictures;
};

}  // namespace launcher
