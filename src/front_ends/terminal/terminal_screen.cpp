/*
 * Works from a terminal's size alone: whether the text screen fits, what to say if not, and how
 * large a picture may be. It writes nothing and keeps no state.
 */
#include "front_ends/terminal/terminal_screen.h"

#include <algorithm>

#include "frame/cell_grid.h"

namespace host::terminal {

bool TooSmallForText(TerminalSize size) {
  return size.columns < kTextColumns || size.rows < kTextRows;
}

std::string TooSmallMessage(TerminalSize size) {
  const std::string has = std::to_string(size.columns) + " x " + std::to_string(size.rows);
  const std::string wordings[] = {
      " The screen needs 80 x 25 cells; this terminal has " + has +
          ". Enlarge it to see the whole screen. ",
      " The screen needs 80 x 25 cells, this terminal has " + has + ": enlarge it ",
      " Needs 80 x 25 cells, has " + has + ": enlarge the terminal ",
      " Enlarge the terminal to 80 x 25 ",
      " Enlarge to 80x25 ",
  };
  const auto width = static_cast<std::size_t>(std::max(size.columns, 0));
  for (const std::string& text : wordings) {
    if (text.size() <= width) return text;
  }
  return std::string(" Enlarge ").substr(0, width);
}

PictureSize FitPicture(int columns, int rows) {
  constexpr int kMaxHeight = 200;
  int height = 2 * std::min(std::max(rows, 0), kMaxHeight / 2);
  // Adding 1 before the division rounds to the nearest: 25 rows give height 50 and width 201 / 3 =
  // 67.
  int width = (height * 4 + 1) / 3;  // rounded
  if (width > columns) {
    width = std::max(columns, 0);
    // Halving and doubling drops an odd line: 42 columns give 31, cut to 30.
    height = (width * 3 / 4) / 2 * 2;
  }
  if (height < 2 || width < 1) return {0, 0};
  return {width, height};
}

}  // namespace host::terminal
