// The model PC's text screen as terminal cells, cell for cell.
#include "frame/cell_grid.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_front_end.h"

namespace {

using host::Cell;
using host::CellGrid;
using host::Rgb;
using host::TextCells;

constexpr Rgb kBlack{0x00, 0x00, 0x00};
constexpr Rgb kBlue{0x00, 0x00, 0xAA};
constexpr Rgb kGreen{0x00, 0xAA, 0x00};
constexpr Rgb kRed{0xAA, 0x00, 0x00};
constexpr Rgb kLightRed{0xFF, 0x55, 0x55};
constexpr Rgb kLightCyan{0x55, 0xFF, 0xFF};
constexpr Rgb kYellow{0xFF, 0xFF, 0x55};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};

void PutCell(pc::Machine& machine, int row, int column, std::uint8_t character,
             std::uint8_t attribute) {
  const auto offset = static_cast<std::uint16_t>(row * 160 + column * 2);
  machine.memory().Write8(pc::kTextSegment, offset, character);
  machine.memory().Write8(pc::kTextSegment, static_cast<std::uint16_t>(offset + 1), attribute);
}

TEST(TextCells, CharactersInCodePage437AndTheAttributesColours) {
  testing_support::TestMachine pc;
  pc.machine.SetVideoMode(0x03);
  PutCell(pc.machine, 3, 5, 0x82, 0x1E);    // e acute, yellow on blue
  PutCell(pc.machine, 24, 79, 0xDC, 0x9C);  // lower half block, light red on blue, blinking
  PutCell(pc.machine, 0, 0, 0x00, 0x20);    // NUL shows as a blank; green background
  PutCell(pc.machine, 0, 1, 0xFF, 0x07);    // so does FFh
  const CellGrid grid = TextCells(pc.machine);
  ASSERT_EQ(grid.columns, 80);
  ASSERT_EQ(grid.rows, 25);
  EXPECT_EQ(grid.at(5, 3), (Cell{U'\u00E9', kYellow, kBlue}));
  // The blink bit (7) takes no part in the background's colour.
  EXPECT_EQ(grid.at(79, 24), (Cell{U'\u2584', kLightRed, kBlue}));
  EXPECT_EQ(grid.at(0, 0), (Cell{U' ', kBlack, kGreen}));
  EXPECT_EQ(grid.at(1, 0).glyph, U' ');
  // After mode 03h every other cell is a blank in light grey on black.
  EXPECT_EQ(grid.at(40, 12), (Cell{U' ', Rgb{0xAA, 0xAA, 0xAA}, kBlack}));
}

}  // namespace
