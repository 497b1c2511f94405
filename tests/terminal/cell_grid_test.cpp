// The model PC's screen as terminal cells: text mode cell for cell, graphics as half blocks.
#include "host/terminal/cell_grid.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_front_end.h"

namespace {

using host::Rgb;
using host::terminal::Cell;
using host::terminal::CellGrid;
using host::terminal::FitPicture;
using host::terminal::kUpperHalfBlock;
using host::terminal::PictureSize;
using host::terminal::ScreenCells;
using host::terminal::TextCells;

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

TEST(FitPicture, LargestFourByThreeThatFitsAndNoLargerThanTheScreen) {
  // A half block is about square, so the 4:3 monitor's picture takes 4 columns for every 3
  // pixel lines (2 lines a row); a terminal's row count usually decides.
  struct Case {
    int columns, rows;
    PictureSize size;
  };
  const Case cases[] = {
      {80, 25, {67, 50}},  // 50 lines; 50 x 4 / 3 = 66.7 columns
      {80, 24, {64, 48}},     {200, 60, {160, 120}},
      {60, 40, {60, 44}},      // the width decides: 60 x 3 / 4 = 45 lines, taken even
      {400, 150, {267, 200}},  // never more than the screen's 200 lines
      {1, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    EXPECT_EQ(FitPicture(c.columns, c.rows), c.size);
  }
  for (int columns = 8; columns <= 300; columns += 7) {
    for (int rows = 4; rows <= 120; rows += 5) {
      const PictureSize size = FitPicture(columns, rows);
      SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
      EXPECT_LE(size.width, columns);
      EXPECT_LE(size.height, 2 * rows);
      EXPECT_LE(size.height, 200);
      EXPECT_EQ(size.height % 2, 0);
      // 4:3 within the rounding of one column or two lines.
      EXPECT_LE(std::abs(3 * size.width - 4 * size.height), 8);
    }
  }
}

// Mode 13h with the default palette, whose first 16 registers hold the text colours: lines
// 0-99 in colour 4 (red) and lines 100-199 in colour 2 (green), the right half of the lines
// from 150 on in colour 15 (white).
TEST(HalfBlocks, Mode13hScaledToAnEightyByTwentyFiveTerminal) {
  testing_support::TestMachine pc;
  pc.machine.SetVideoMode(0x13);
  pc.machine.memory().Fill(pc::kVgaSegment, 0, 100 * 320, 4);
  pc.machine.memory().Fill(pc::kVgaSegment, 100 * 320, 100 * 320, 2);
  for (int line = 150; line < 200; ++line) {
    pc.machine.memory().Fill(pc::kVgaSegment, static_cast<std::uint16_t>(line * 320 + 160), 160,
                             15);
  }
  const CellGrid grid = ScreenCells(pc.machine, 80, 25);
  // 67 x 50 half blocks: each of the 50 lines covers 4 of the screen's 200.
  ASSERT_EQ(grid.columns, 67);
  ASSERT_EQ(grid.rows, 25);
  for (const Cell& cell : grid.cells) EXPECT_EQ(cell.glyph, kUpperHalfBlock);
  EXPECT_EQ(grid.at(0, 0), (Cell{kUpperHalfBlock, kRed, kRed}));
  EXPECT_EQ(grid.at(66, 11), (Cell{kUpperHalfBlock, kRed, kRed}));
  // Row 12 holds lines 96-99 above and 100-103 below.
  EXPECT_EQ(grid.at(10, 12), (Cell{kUpperHalfBlock, kRed, kGreen}));
  EXPECT_EQ(grid.at(10, 13), (Cell{kUpperHalfBlock, kGreen, kGreen}));
  // Right of the middle, row 18 holds lines 144-147 above and 148-151 below, two of them
  // white: half green, half white, (0 + 255) / 2 and (170 + 255) / 2 rounded.
  EXPECT_EQ(grid.at(50, 18), (Cell{kUpperHalfBlock, kGreen, Rgb{0x80, 0xD5, 0x80}}));
  EXPECT_EQ(grid.at(50, 19), (Cell{kUpperHalfBlock, kWhite, kWhite}));
  EXPECT_EQ(grid.at(50, 24), (Cell{kUpperHalfBlock, kWhite, kWhite}));
  EXPECT_EQ(grid.at(10, 24), (Cell{kUpperHalfBlock, kGreen, kGreen}));
  // Column 33 covers pixels 157.6 to 162.4: half of it left of the middle, half right.
  const Rgb middle = grid.at(33, 24).fg;
  EXPECT_GT(middle.r, 0x60);
  EXPECT_LT(middle.r, 0xA0);
}

// CGA mode 04h, palette 1 bright on black as the mode set leaves it: lines 0-99 in colour 1
// (light cyan), lines 100-199 in colour 3 (white), even lines from offset 0 and odd lines from
// 2000h.
TEST(HalfBlocks, CgaMode04hWithItsInterlacedLines) {
  testing_support::TestMachine pc;
  pc.machine.SetVideoMode(0x04);
  for (int line = 0; line < 200; ++line) {
    const auto offset = static_cast<std::uint16_t>((line % 2) * 0x2000 + (line / 2) * 80);
    pc.machine.memory().Fill(pc::kTextSegment, offset, 80, line < 100 ? 0x55 : 0xFF);
  }
  const CellGrid grid = ScreenCells(pc.machine, 80, 25);
  ASSERT_EQ(grid.columns, 67);
  ASSERT_EQ(grid.rows, 25);
  EXPECT_EQ(grid.at(20, 11), (Cell{kUpperHalfBlock, kLightCyan, kLightCyan}));
  EXPECT_EQ(grid.at(20, 12), (Cell{kUpperHalfBlock, kLightCyan, kWhite}));
  EXPECT_EQ(grid.at(20, 13), (Cell{kUpperHalfBlock, kWhite, kWhite}));
}

TEST(HalfBlocks, ATallTerminalShowsEveryLine) {
  testing_support::TestMachine pc;
  pc.machine.SetVideoMode(0x13);
  // Lines alternate between colours 1 and 4 (blue and red).
  for (int line = 0; line < 200; ++line) {
    pc.machine.memory().Fill(pc::kVgaSegment, static_cast<std::uint16_t>(line * 320), 320,
                             line % 2 == 0 ? 1 : 4);
  }
  const CellGrid grid = ScreenCells(pc.machine, 300, 100);
  ASSERT_EQ(grid.columns, 267);
  ASSERT_EQ(grid.rows, 100);
  EXPECT_EQ(grid.at(0, 0), (Cell{kUpperHalfBlock, kBlue, kRed}));
  EXPECT_EQ(grid.at(266, 99), (Cell{kUpperHalfBlock, kBlue, kRed}));
}

}  // namespace
