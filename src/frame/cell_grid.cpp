/*
 * Copies the model PC's colour text memory into a grid, turning each character byte into a Unicode
 * glyph and each attribute byte into two palette colours.
 */
#include "frame/cell_grid.h"

#include "frame/console_font.h"
#include "frame/cp437.h"

namespace host {

CellGrid TextCells(const pc::Machine& machine) {
  CellGrid grid(kTextColumns, kTextRows);
  const auto text = machine.memory().View(pc::kTextSegment, 0, pc::kTextMemoryBytes);
  const auto& palette = TextPalette();
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      // A cell is two bytes, character then attribute, so row 1 starts at byte 160.
      const std::size_t at = static_cast<std::size_t>(row * kTextColumns + column) * 2;
      const std::uint8_t attribute = text[at + 1];
      Cell& cell = grid.at(column, row);
      cell.glyph = Cp437ToUnicode(text[at]);
      if (cell.glyph == U'\u00A0') cell.glyph = U' ';  // FFh shows as a blank, like 20h
      // Attribute 1Fh gives text colour 15 on background 1.
      cell.fg = palette[attribute & 0x0Fu];
      cell.bg = palette[(attribute >> 4) & 0x07u];  // bit 7 blinks, as the rasteriser ignores
    }
  }
  return grid;
}

}  // namespace host
