// A Windows console's key presses as the PC keyboard's words (scan code, character), and the
// graphics screen in half blocks for a console: plain C++, tried here as on Windows.
#include "front_ends/terminal/console_keys.h"

#include <gtest/gtest.h>

#include "front_ends/terminal/half_block_picture.h"

namespace {

using host::terminal::ConsoleKey;
namespace vk = host::terminal::virtual_key;

struct KeyCase {
  const char* name;
  ConsoleKey key;
  std::vector<std::uint16_t> words;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class ConsoleKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKeysTest, GiveThePcKeyboardsWords) {
  EXPECT_EQ(host::terminal::WordsForConsoleKey(GetParam().key), GetParam().words);
}

// The words from the IBM PC/AT keyboard's table: a (scan 1Eh), Esc (01h), Enter (1Ch), C (2Eh),
// X (2Dh), 2 (03h), F5 (3Fh, 58h shifted), Up (48h).
INSTANTIATE_TEST_SUITE_P(
    Keys, ConsoleKeysTest,
    ::testing::Values(
        KeyCase{"Letter", {'A', U'a'}, {0x1E61}},
        KeyCase{"ShiftedLetter", {'A', U'A', true}, {0x1E41}},
        KeyCase{"EscWithTheCharacterWineLeavesOut", {vk::kEscape, 0}, {0x011B}},
        KeyCase{"Enter", {vk::kEnter, U'\r'}, {0x1C0D}},
        KeyCase{"CtrlC", {'C', 0x03, false, true}, {0x2E03}},
        KeyCase{"CtrlTwoTypesNothing", {'2', 0, false, true}, {0x0300}},
        KeyCase{"AltX", {'X', U'x', false, false, true}, {0x2D00}},
        KeyCase{"AltGrTypesItsCharacter", {'2', U'@', false, true, true}, {0x0340}},
        KeyCase{"F5", {vk::kF5, 0}, {0x3F00}}, KeyCase{"ShiftF5", {vk::kF5, 0, true}, {0x5800}},
        KeyCase{"Up", {vk::kUp, 0}, {0x4800}},
        // A letter of another layout: its code page 437 byte (A4h), as typed on the keypad.
        KeyCase{"LetterOfAnotherLayout", {0xC0, U'\u00f1'}, {0x00A4}},
        KeyCase{"HeldDown", {'B', U'b', false, false, false, 3}, {0x3062, 0x3062, 0x3062}},
        KeyCase{"ShiftAlone", {vk::kShift, 0, true}, {}}));

TEST(HalfBlockCells, TakeTheAverageOfThePixelsEachCovers) {
  // 4 x 4 pixels: the top half white and black in columns, the bottom half red.
  host::Image screen{4, 4, {}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const host::Rgb pixel = y < 2 ? (x % 2 == 0 ? host::Rgb{255, 255, 255} : host::Rgb{0, 0, 0})
                                    : host::Rgb{170, 0, 0};
      screen.rgb.insert(screen.rgb.end(), {pixel.r, pixel.g, pixel.b});
    }
  }
  const host::CellGrid grid = host::terminal::HalfBlockCells(screen, 2, 2);
  ASSERT_EQ(grid.columns, 2);
  ASSERT_EQ(grid.rows, 1);
  for (int column = 0; column < 2; ++column) {
    const host::Cell& cell = grid.at(column, 0);
    EXPECT_EQ(cell.glyph, host::kUpperHalfBlock);
    // (255 + 0) x 2 / 4, rounded: 128.
    EXPECT_EQ(cell.fg, (host::Rgb{128, 128, 128}));
    EXPECT_EQ(cell.bg, (host::Rgb{170, 0, 0}));
  }
  EXPECT_EQ(host::terminal::HalfBlockCells(screen, 0, 0).cells.size(), 0u);
}

}  // namespace
