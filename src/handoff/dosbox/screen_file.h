// The screen as the game finds it, in the file that the screen loader reads in DOSBox before the
// game starts (screen_loader.asm): the mode, the CGA colour select, the cursor, the 256 DAC
// registers and the mode's video memory, in that order.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace host {

// Mode, colour select, cursor row, column, start line and end line: one byte each.
inline constexpr std::size_t kScreenFileHeaderBytes = 6;

std::vector<std::uint8_t> ScreenFile(const pc::Machine& machine);

}  // namespace host
