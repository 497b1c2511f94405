/*
 * Turns the model PC's screen into a grid of terminal cells. ScreenCells chooses the path: text
 * mode is read straight from text memory, cell for cell, while the graphics modes are rasterised,
 * averaged down to the size FitPicture gives and then folded, two pixel lines to a cell row. Text
 * keeps its 80 x 25 cells whatever the terminal's size.
 */
#include "host/terminal/cell_grid.h"

#include <algorithm>
#include <cmath>

#include "host/console_font.h"
#include "host/cp437.h"

namespace host::terminal {

CellGrid TextCells(const pc::Machine& machine) {
  CellGrid grid(kTextColumns, kTextRows);
  const auto text = machine.memory().View(pc::kTextSegment, 0, pc::kTextMemoryBytes);
  const auto& palette = TextPalette();
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      // Each cell takes two bytes, the character and then its attribute: column 2 of row 1 starts
      // at (80 + 2) * 2 = 164.
      const std::size_t at = static_cast<std::size_t>(row * kTextColumns + column) * 2;
      const std::uint8_t attribute = text[at + 1];
      Cell& cell = grid.at(column, row);
      cell.glyph = Cp437ToUnicode(text[at]);
      if (cell.glyph == U'\u00A0') cell.glyph = U' ';  // FFh shows as a blank, like 20h
      cell.fg = palette[attribute & 0x0Fu];
      cell.bg = palette[(attribute >> 4) & 0x07u];  // bit 7 blinks, as the rasteriser ignores
    }
  }
  return grid;
}

// The height sets the width, unless that is too wide; then the columns set both. 80 x 24 cells
// give 64 x 48 pixels, 40 x 24 give 40 x 30.
PictureSize FitPicture(int columns, int rows) {
  constexpr int kMaxHeight = 200;
  int height = std::min(kMaxHeight, 2 * std::max(rows, 0));
  int width = (height * 4 + 1) / 3;  // rounded
  if (width > columns) {
    width = std::max(columns, 0);
    // Halving and doubling drops an odd line, which would leave a cell row half filled.
    height = (width * 3 / 4) / 2 * 2;
  }
  if (height < 2 || width < 1) return {0, 0};
  return {width, height};
}

namespace {

// For each of `to` output pixels, the source pixels it covers along one axis with their shares.
struct Span {
  int first = 0;
  std::vector<double> weights;
};

std::vector<Span> Spans(int from, int to) {
  std::vector<Span> spans(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double start = i * step;
    const double end = (i + 1) * step;
    Span& span = spans[static_cast<std::size_t>(i)];
    span.first = static_cast<int>(std::floor(start));
    // Rounding can put `end` a hair past `from`; the limit keeps the last span inside the image.
    const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
    for (int s = span.first; s <= last; ++s) {
      const double covered = std::min(end, s + 1.0) - std::max(start, static_cast<double>(s));
      span.weights.push_back(covered / step);
    }
  }
  return spans;
}

}  // namespace

Image ScaleDown(const Image& image, PictureSize size) {
  Image scaled{size.width, size.height, {}};
  scaled.rgb.assign(static_cast<std::size_t>(size.width * size.height) * 3, 0);
  // Spans divides by the output size, so an empty picture must leave first.
  if (size.width <= 0 || size.height <= 0) return scaled;
  const auto across = Spans(image.width, size.width);
  const auto down = Spans(image.height, size.height);
  for (int y = 0; y < size.height; ++y) {
    const Span& rows = down[static_cast<std::size_t>(y)];
    for (int x = 0; x < size.width; ++x) {
      const Span& columns = across[static_cast<std::size_t>(x)];
      double sum[3] = {0, 0, 0};
      for (std::size_t j = 0; j < rows.weights.size(); ++j) {
        for (std::size_t i = 0; i < columns.weights.size(); ++i) {
          const double weight = rows.weights[j] * columns.weights[i];
          const Rgb pixel =
              image.At(columns.first + static_cast<int>(i), rows.first + static_cast<int>(j));
          sum[0] += weight * pixel.r;
          sum[1] += weight * pixel.g;
          sum[2] += weight * pixel.b;
        }
      }
      const std::size_t out = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) +
                               static_cast<std::size_t>(x)) *
                              3;
      for (std::size_t c = 0; c < 3; ++c) {
        scaled.rgb[out + c] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
      }
    }
  }
  return scaled;
}

CellGrid HalfBlockCells(const Image& image) {
  CellGrid grid(image.width, image.height / 2);
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      grid.at(column, row) = {kUpperHalfBlock, image.At(column, 2 * row),
                              image.At(column, 2 * row + 1)};
    }
  }
  return grid;
}

CellGrid ScreenCells(const pc::Machine& machine, int columns, int rows) {
  if (machine.video().mode == pc::VideoMode::Text80x25) return TextCells(machine);
  const PictureSize fit = FitPicture(columns, rows);
  // A terminal too small for any picture gets a grid of 0 x 0 cells.
  if (fit.width == 0) return {};
  const ConsoleFont no_font;  // the graphics modes draw no characters
  return HalfBlockCells(ScaleDown(Rasterise(machine, no_font), fit));
}

}  // namespace host::terminal
