/*
 * Shrinks or enlarges a screen by box averaging: each cell takes two picture pixels, one above the
 * other, whose source rectangles are averaged into its foreground and background.
 */
#include "front_ends/terminal/half_block_picture.h"

#include <algorithm>
#include <cstdint>

namespace host::terminal {
namespace {

// The average of the screen's pixels in columns [x0, x1) of rows [y0, y1), rounded.
Rgb Average(const Image& screen, int x0, int x1, int y0, int y1) {
  std::uint64_t sums[3] = {0, 0, 0};
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Rgb pixel = screen.At(x, y);
      sums[0] += pixel.r;
      sums[1] += pixel.g;
      sums[2] += pixel.b;
    }
  }
  const auto count = static_cast<std::uint64_t>((x1 - x0) * (y1 - y0));
  const auto level = [count](std::uint64_t sum) {
    // Half the count turns truncation into rounding: a sum of 5 over 2 pixels gives (5 + 1) / 2 =
    // 3. The caller's ranges hold at least one pixel, so the count is not zero.
    return static_cast<std::uint8_t>((sum + count / 2) / count);
  };
  return {level(sums[0]), level(sums[1]), level(sums[2])};
}

}  // namespace

CellGrid HalfBlockCells(const Image& screen, int width, int height) {
  if (width <= 0 || height < 2 || screen.width <= 0 || screen.height <= 0) return {};
  CellGrid grid(width, height / 2);
  // The screen's pixels that one picture pixel covers: from its start, at least one.
  const auto from = [](int i, int count, int whole) { return i * whole / count; };
  // Ending where the next pixel starts leaves no gaps: 10 columns over 4 start at 0, 2, 5, 7.
  // Enlarging 2 to 4 starts at 0, 0, 1, 1, so pixels repeat.
  const auto to = [&from](int i, int count, int whole) {
    return std::max(from(i + 1, count, whole), from(i, count, whole) + 1);
  };
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < width; ++column) {
      const int x0 = from(column, width, screen.width);
      const int x1 = std::min(to(column, width, screen.width), screen.width);
      Cell& cell = grid.at(column, row);
      cell.glyph = kUpperHalfBlock;
      for (const int half : {0, 1}) {
        const int line = 2 * row + half;
        const int y0 = from(line, height, screen.height);
        const int y1 = std::min(to(line, height, screen.height), screen.height);
        (half == 0 ? cell.fg : cell.bg) = Average(screen, x0, x1, y0, y1);
      }
    }
  }
  return grid;
}

}  // namespace host::terminal
