// The program's own words: UTF-8 as code page 437, lines broken at blanks, a box of them drawn in
// the console font.
#include "frame/font_text.h"

#include <gtest/gtest.h>

namespace {

using host::Cp437Text;
using host::WrapText;

TEST(FontText, Cp437OfUtf8) {
  // é and ñ are 82h and A4h in code page 437, the upper half block DFh; what it lacks is '?'.
  EXPECT_EQ(Cp437Text("caf\xc3\xa9 a\xc3\xb1o \xe2\x96\x80"), "caf\x82 a\xa4o \xdf");
  EXPECT_EQ(Cp437Text("\xe2\x82\xac"), "?");  // the euro sign
  EXPECT_EQ(Cp437Text("a\tb\x1b"), "a?b?");   // control characters
  EXPECT_EQ(Cp437Text("\xff\xc3"), "??");     // no UTF-8 at all, one cut short
  EXPECT_EQ(Cp437Text("\xc0\xaf"), "??");     // an overlong form
}

TEST(FontText, LinesAreBrokenAtBlanksAndWhatDoesNotFitEndsInDots) {
  struct Case {
    const char* text;
    int columns;
    int max_lines;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"no file zk2.exe in /home/ana/juegos", 20, 3, {"no file zk2.exe in", "/home/ana/juegos"}},
      {"short", 20, 3, {"short"}},
      // A word longer than the line is cut where the line ends.
      {"/a/very/long/folder/name", 10, 3, {"/a/very/lo", "ng/folder/", "name"}},
      {"one two three four five six", 9, 2, {"one two", "three..."}},
      {"", 10, 3, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapText(c.text, c.columns, c.max_lines), c.lines) << c.text;
  }
}

TEST(FontText, ABoxIsItsLinesInTheFontWithinItsMarginAndFrame) {
  // A console font of 8-line glyphs in which 'A' is its top-left dot alone.
  std::vector<std::uint8_t> psf = {0x36, 0x04, 0x00, 8};
  psf.resize(4 + 256 * 8, 0);
  psf[4 + 'A' * 8] = 0x80;
  const host::ConsoleFont font = host::ConsoleFont::FromPsf(psf, "test font");
  const host::Rgb text{255, 255, 85}, background{0, 0, 170}, frame{255, 255, 255};
  const std::vector<std::string> lines = {"A", " A"};
  const host::Image box = host::DrawTextBox(font, lines, 3, {text, background, frame, 2});
  // 3 columns of 8 dots and 2 lines of 8, and a margin of 2 all round.
  ASSERT_EQ(box.width, 3 * 8 + 4);
  ASSERT_EQ(box.height, 2 * 8 + 4);
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      const bool edge = x == 0 || y == 0 || x == box.width - 1 || y == box.height - 1;
      const bool dot = (x == 2 && y == 2) || (x == 2 + 8 && y == 2 + 8);
      EXPECT_EQ(box.At(x, y), edge ? frame : dot ? text : background) << x << ", " << y;
    }
  }
}

}  // namespace
