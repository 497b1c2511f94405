// The screen as the game finds it, in the file that the screen loader reads in DOSBox before the
// game starts (screen_loader.asm), and that a game of this system is given to read: the mode, the
// CGA colour select, the cursor, the 256 DAC registers and the mode's video memory, in that order,
// then the keys typed ahead.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pc/machine.h"

namespace host {

// Mode, colour select, cursor row, column, start line and end line: one byte each.
inline constexpr std::size_t kScreenFileHeaderBytes = 6;

// What the game finds in the BIOS keyboard buffer when it starts: the keys in the machine's
// buffer, head first, then `more` (keys typed for the game before it runs) while the buffer has
// room; those that find it full are dropped, as the BIOS drops them (15 keys at most).
std::vector<std::uint16_t> TypedAhead(const pc::Machine& machine,
                                      std::span<const std::uint16_t> more = {});

// The machine's screen and `keys` (at most 15 are kept).
std::vector<std::uint8_t> ScreenFile(const pc::Machine& machine,
                                     std::span<const std::uint16_t> keys = {});

// A screen as a screen file holds it: the video state and the mode's memory.
struct HandedScreen {
  pc::VideoState video;
  std::vector<std::uint8_t> memory;
};

// The screen in a screen file's bytes; nothing when they are not one (a mode the launcher never
// sets, or a length that is not the mode's and its keys').
std::optional<HandedScreen> ReadScreenFile(std::span<const std::uint8_t> file);

}  // namespace host
