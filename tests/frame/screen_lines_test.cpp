// The text screen as terminal lines: only the rows that show something, code page 437 as UTF-8,
// each attribute's colours as ANSI's (red first where the PC has blue first).
#include "frame/screen_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_front_end.h"

namespace {

void Put(pc::Machine& machine, int row, int column, std::string_view cp437,
         std::uint8_t attribute) {
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const auto offset = static_cast<std::uint16_t>((row * 80 + column + static_cast<int>(i)) * 2);
    machine.memory().Write8(pc::kTextSegment, offset, static_cast<std::uint8_t>(cp437[i]));
    machine.memory().Write8(pc::kTextSegment, static_cast<std::uint16_t>(offset + 1), attribute);
  }
}

TEST(TextScreenLines, PrintsTheRowsThatShowSomethingInTheirColours) {
  testing_support::TestMachine pc;  // the screen as DOS leaves it: blanks, attribute 07h
  pc::Machine& machine = pc.machine;
  // Yellow (14) on black: bright ANSI yellow (93) on the terminal's own background.
  Put(machine, 0, 0, "Fin", 0x0E);
  // Row 1 only has a glyph in black on black: it shows nothing.
  Put(machine, 1, 5, "x", 0x00);
  // Light grey on black is the terminal's own colours; e acute is 82h in code page 437.
  Put(machine, 3, 2, "caf\x82", 0x07);
  // White (15) on blue (1): bright white (97) on ANSI blue (44), after two plain blanks.
  Put(machine, 4, 2, "!", 0x1F);
  // Red (4) on cyan (3): ANSI red 31 on ANSI cyan 46, a coloured blank kept at the row's end.
  Put(machine, 5, 0, "a ", 0x34);

  const std::string expected =
      "\x1b[0;93;49mFin\x1b[0m\n"
      "\x1b[0m  caf\xc3\xa9\x1b[0m\n"
      "\x1b[0m  \x1b[0;97;44m!\x1b[0m\n"
      "\x1b[0;31;46ma \x1b[0m\n";
  EXPECT_EQ(host::TextScreenLines(machine), expected);
}

TEST(TextScreenLines, PrintsNothingOfAGraphicsScreen) {
  testing_support::TestMachine pc;
  pc.machine.SetVideoMode(0x13);
  EXPECT_EQ(host::TextScreenLines(pc.machine), "");
}

}  // namespace
