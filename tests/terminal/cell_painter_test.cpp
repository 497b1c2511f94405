// Writing only the cells that changed, and leaving the last screen to the shell.
#include "frame/cell_painter.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/test_front_end.h"
#include "textscreen/screen_records.h"
#include "textscreen/text_screen.h"

namespace {

using host::CellGrid;
using host::CellPainter;
using host::ColourEncoding;
using host::HandOverScreen;
using host::TextCells;

// CUP is ESC [ row ; column H, both counted from 1.
std::string Cup(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

void PutCell(pc::Machine& machine, int row, int column, char character, std::uint8_t attribute) {
  const auto offset = static_cast<std::uint16_t>(row * 160 + column * 2);
  machine.memory().Write8(pc::kTextSegment, offset, static_cast<std::uint8_t>(character));
  machine.memory().Write8(pc::kTextSegment, static_cast<std::uint16_t>(offset + 1), attribute);
}

class CellPainterTest : public ::testing::Test {
 protected:
  CellPainterTest() { pc.machine.SetVideoMode(0x03); }
  std::string Paint(int columns = 80, int rows = 25) {
    return painter.Paint(TextCells(pc.machine), columns, rows, ColourEncoding::Ansi16);
  }
  testing_support::TestMachine pc;
  CellPainter painter;
};

TEST_F(CellPainterTest, TheFirstPaintWritesEveryCellThenOnlyChangedCells) {
  const std::string first = Paint();
  // One position at the start: the cells follow each other, rows wrapping by position.
  EXPECT_EQ(first.rfind(Cup(1, 1), 0), 0u);
  EXPECT_NE(first.find(Cup(25, 1)), std::string::npos);
  EXPECT_EQ(std::count(first.begin(), first.end(), ' '), 80 * 25);

  EXPECT_EQ(Paint(), "");

  // Yellow on blue (1Eh): ANSI bright yellow 93 on blue 44.
  PutCell(pc.machine, 3, 5, 'X', 0x1E);
  PutCell(pc.machine, 3, 6, 'Y', 0x1E);
  PutCell(pc.machine, 10, 70, 'Z', 0x04);
  EXPECT_EQ(Paint(), Cup(4, 6) + "\x1b[93;44mXY" + Cup(11, 71) + "\x1b[31;40mZ");
  EXPECT_EQ(Paint(), "");

  // After Forget (the terminal was cleared) every cell is written again.
  painter.Forget();
  const std::string again = Paint();
  EXPECT_EQ(again.rfind(Cup(1, 1), 0), 0u);
  EXPECT_EQ(std::count(again.begin(), again.end(), ' '), 80 * 25 - 3);
  EXPECT_NE(again.find("XY"), std::string::npos);
}

TEST_F(CellPainterTest, NothingIsWrittenOutsideTheTerminal) {
  PutCell(pc.machine, 24, 79, 'Q', 0x0F);
  const std::string out = Paint(70, 20);
  EXPECT_EQ(out.find('Q'), std::string::npos);
  const std::regex cup("\x1b\\[(\\d+);(\\d+)H");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), cup); it != std::sregex_iterator();
       ++it) {
    EXPECT_LE(std::stoi((*it)[1]), 20);
    EXPECT_LE(std::stoi((*it)[2]), 70);
  }
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 70 * 20);
}

TEST_F(CellPainterTest, TheExitScreenIsLeftWithTheShellsPromptOnTheSecondLine) {
  // The exit screen as the launcher leaves it: mode 03h, then the notice's records.
  textscreen::WriteScreenRecord(pc.machine, textscreen::ExitAttributeRecord,
                                textscreen::TextLayer::Attributes);
  textscreen::WriteScreenRecord(pc.machine, textscreen::ExitTextRecord,
                                textscreen::TextLayer::Characters);
  const CellGrid grid = TextCells(pc.machine);
  // The 36 characters of the notice stay; the blanks on black after them (yellow ones to column
  // 39, light grey ones from there) and every row below go back to the terminal's own colours;
  // the cursor waits at the start of row 1 for the prompt.
  EXPECT_EQ(HandOverScreen(grid, 80, 25),
            Cup(1, 37) + "\x1b[0m\x1b[K" + Cup(2, 1) + "\x1b[0m\x1b[J");
  // A taller terminal: the same.
  EXPECT_EQ(HandOverScreen(grid, 100, 40),
            Cup(1, 37) + "\x1b[0m\x1b[K" + Cup(2, 1) + "\x1b[0m\x1b[J");
}

TEST_F(CellPainterTest, AScreenFullToTheLastLineGetsANewLineForThePrompt) {
  PutCell(pc.machine, 24, 0, '>', 0x07);
  // A blank in another colour on black is as blank; one on another background is not.
  PutCell(pc.machine, 24, 1, ' ', 0x0E);
  PutCell(pc.machine, 12, 79, ' ', 0x10);
  // The blank rows above it are cleared one by one.
  std::string expected;
  for (int row = 1; row <= 24; ++row) {
    if (row != 13) expected += Cup(row, 1) + "\x1b[0m\x1b[K";
  }
  expected += Cup(25, 2) + "\x1b[0m\x1b[K" + Cup(25, 1) + "\x1b[0m";
  EXPECT_EQ(HandOverScreen(TextCells(pc.machine), 80, 25), expected + "\r\n");
  // The game finds it as it is, nothing scrolled away.
  EXPECT_EQ(HandOverScreen(TextCells(pc.machine), 80, 25, true), expected);
}

}  // namespace
