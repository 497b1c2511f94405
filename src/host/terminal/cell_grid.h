// The screen of the model PC as terminal cells: text mode cell for cell, the graphics modes as
// half blocks (the upper half in the foreground colour, the lower half in the background), scaled
// down from the rasteriser's 320 x 200 to fit the terminal.
#pragma once

#include <cstdint>
#include <vector>

#include "host/rasteriser.h"
#include "platform/machine.h"

namespace host::terminal {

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

// `image` scaled to `size` by averaging the pixels each half block covers.
Image ScaleDown(const Image& image, PictureSize size);

// An image of even height as half-block cells.
CellGrid HalfBlockCells(const Image& image);

// The screen in the mode the machine is in, for a terminal of `columns` x `rows`.
CellGrid ScreenCells(const pc::Machine& machine, int columns, int rows);

}  // namespace host::terminal
