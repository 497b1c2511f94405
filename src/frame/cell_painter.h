// Brings the terminal from the cells it shows to new ones, writing only the cells that changed.
#pragma once

#include <optional>
#include <string>

#include "frame/cell_grid.h"
#include "frame/terminal_colours.h"

namespace host {

class CellPainter {
 public:
  // The output that draws `grid` from the terminal's top-left corner, clipped to the terminal's
  // `columns` x `rows`, given that the terminal shows what the last paint drew.
  std::string Paint(const CellGrid& grid, int columns, int rows, ColourEncoding encoding);
  // The terminal has been cleared or resized: the next paint writes every cell.
  void Forget() { shown_.reset(); }

 private:
  std::optional<CellGrid> shown_;
};

// Cursor position (0-based) as a CUP sequence.
std::string MoveTo(int column, int row);

// What leaves the last screen on the terminal for the shell, as DOS's screen looks when a program
// has ended: the blanks on black at the ends of rows, and the rows of them at the bottom, are
// cleared to the terminal's own colours, and the cursor goes to the line below the last row with
// anything on it, where the shell's prompt appears. For the game (`to_game`) a screen full to its
// last row is not scrolled up for that line: the game finds the screen as the launcher left it,
// as on the PC, with the cursor at the start of the last row.
std::string HandOverScreen(const CellGrid& grid, int columns, int rows, bool to_game = false);

}  // namespace host
