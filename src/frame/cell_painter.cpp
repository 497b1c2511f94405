/*
 * Builds the escape sequences that bring a terminal up to date with a cell grid, and those that
 * tidy the screen when it is handed over. Painting compares with the grid kept from the last call;
 * the hand-over looks only at the grid it is given. Both return text and write nothing themselves.
 */
#include "frame/cell_painter.h"

#include <algorithm>
#include <vector>

#include "frame/cell_text.h"

namespace host {

// Terminals count from 1: column 0, row 0 becomes "1;1".
std::string MoveTo(int column, int row) {
  return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

std::string CellPainter::Paint(const CellGrid& grid, int columns, int rows,
                               ColourEncoding encoding) {
  // With no earlier grid of the same size there is nothing to compare with, so each visible cell
  // is written.
  const bool everything = !shown_ || shown_->columns != grid.columns || shown_->rows != grid.rows;
  const int visible_columns = std::min(grid.columns, columns);
  const int visible_rows = std::min(grid.rows, rows);
  std::string out;
  int cursor_column = -1, cursor_row = -1;
  CellText text(encoding, CellColours::Changed);
  for (int row = 0; row < visible_rows; ++row) {
    for (int column = 0; column < visible_columns; ++column) {
      const Cell& cell = grid.at(column, row);
      // The order of the test matters: shown_ may be empty when everything is set.
      if (!everything && shown_->at(column, row) == cell) continue;
      // Neighbouring cells in a row need no move, since writing one leaves the cursor on the next.
      if (row != cursor_row || column != cursor_column) out += MoveTo(column, row);
      text.Append(out, cell);
      cursor_row = row;
      cursor_column = column + 1;
    }
  }
  shown_ = grid;
  return out;
}

std::string HandOverScreen(const CellGrid& grid, int columns, int rows, bool to_game) {
  const Rgb black = TextPalette()[0];
  // The text colour is ignored, as a space does not show it.
  const auto plain = [&](const Cell& cell) { return cell.glyph == U' ' && cell.bg == black; };
  const int visible_columns = std::min(grid.columns, columns);
  const int visible_rows = std::min(grid.rows, rows);
  // Where each row's last cell with something on it ends.
  std::vector<int> ends(static_cast<std::size_t>(std::max(visible_rows, 0)));
  int used_rows = 0;
  for (int row = 0; row < visible_rows; ++row) {
    int end = visible_columns;
    while (end > 0 && plain(grid.at(end - 1, row))) --end;
    ends[static_cast<std::size_t>(row)] = end;
    if (end > 0) used_rows = row + 1;
  }
  std::string out;
  for (int row = 0; row < used_rows; ++row) {
    const int end = ends[static_cast<std::size_t>(row)];
    // Colours are reset first, since many terminals erase in the current background.
    if (end < columns) out += MoveTo(end, row) + "\x1b[0m\x1b[K";
  }
  if (used_rows < rows) {
    // An empty grid has no used rows, so this clears from the top.
    out += MoveTo(0, used_rows) + "\x1b[0m\x1b[J";
  } else {
    // A screen full to the last line: the prompt comes on a new line below it.
    out += MoveTo(0, rows - 1) + (to_game ? "\x1b[0m" : "\x1b[0m\r\n");
  }
  return out;
}

}  // namespace host
