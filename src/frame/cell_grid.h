// The text screen of the model PC as terminal cells, cell for cell. (The graphics modes are
// drawn by picture_output.h.)
#pragma once

#include <cstdint>
#include <vector>

#include "frame/rasteriser.h"
#include "pc/machine.h"

namespace host {

inline constexpr char32_t kUpperHalfBlock = U'\u2580';

struct Cell {
  char32_t glyph = U' ';
  Rgb fg;
  Rgb bg;
  bool operator==(const Cell&) const = default;
};

struct CellGrid {
  int columns = 0;
  int rows = 0;
  std::vector<Cell> cells;  // row by row

  CellGrid() = default;
  CellGrid(int columns_, int rows_)
      : columns(columns_),
        rows(rows_),
        cells(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}
  Cell& at(int column, int row) { return cells[Index(column, row)]; }
  const Cell& at(int column, int row) const { return cells[Index(column, row)]; }
  bool operator==(const CellGrid&) const = default;

 private:
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
           static_cast<std::size_t>(column);
  }
};

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

// The 80 x 25 cells of colour text memory: code page 437 glyphs in the text palette's colours.
CellGrid TextCells(const pc::Machine& machine);

}  // namespace host
