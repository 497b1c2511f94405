#include "frame/screen_lines.h"

#include <unistd.h>

#include "frame/cell_grid.h"
#include "frame/cell_text.h"

namespace host {
namespace {

// A cell that shows nothing on the terminal's own background: a blank, or a glyph in black, on
// black.
bool ShowsNothing(const Cell& cell) {
  const Rgb black = TextPalette()[0];
  return cell.bg == black && (cell.glyph == U' ' || cell.fg == black);
}

}  // namespace

std::string TextScreenLines(const pc::Machine& machine) {
  std::string out;
  if (machine.video().mode != pc::VideoMode::Text80x25) return out;
  const CellGrid grid = TextCells(machine);
  for (int row = 0; row < grid.rows; ++row) {
    int end = grid.columns;
    while (end > 0 && ShowsNothing(grid.at(end - 1, row))) --end;
    if (end == 0) continue;
    CellText text(ColourEncoding::Ansi16, CellColours::TerminalOwn);
    for (int column = 0; column < end; ++column) text.Append(out, grid.at(column, row));
    out += "\x1b[0m\n";
  }
  return out;
}

bool StandardOutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

}  // namespace host
