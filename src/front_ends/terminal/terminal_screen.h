// What the terminal front end writes to show the PC's screen that is the same on every system: the
// terminal's size, the words for a terminal too small for the text screen, and the size of a
// picture in half blocks.
#pragma once

#include <string>
#include <string_view>

namespace host::terminal {

// The most cells taken from what a terminal reports: more is read as this many.
inline constexpr int kMostCells = 1024;

struct TerminalSize {
  int columns = 80;
  int rows = 25;
  bool operator==(const TerminalSize&) const = default;
};

// A terminal with fewer cells than the text screen's 80 x 25.
bool TooSmallForText(TerminalSize size);
// The longest of the wordings that fits on the last line of a terminal of `size`, all of them
// saying what to do: enlarge the terminal.
std::string TooSmallMessage(TerminalSize size);

// The plain colours, the cursor home and the screen cleared.
inline constexpr std::string_view kClearScreen = "\x1b[0m\x1b[H\x1b[2J";

// The size, in half-block pixels (two to a cell, one above the other), of a 320 x 200 screen
// shown in a terminal of `columns` x `rows`: as large as fits, never larger than 320 x 200
// pixels would take, with the 4:3 shape of the monitor (a half block is about square). The height
// is even, so every cell row holds two pixel lines.
struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};
PictureSize FitPicture(int columns, int rows);

}  // namespace host::terminal
