// The shared rasteriser: text cells through the console font, CGA palette 1 bright, and the DAC.
#include "frame/rasteriser.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_front_end.h"

namespace {

using host::Rgb;
using testing_support::TestMachine;

TEST(Rasteriser, DacLevelsAreShownAsLevelTimes255Plus31Over63) {
  // Adding 31 before the division by 63 rounds to the nearest value: level 39 gives (9945 + 31) /
  // 63 = 158, where plain truncation of 9945 / 63 would give 157.
  EXPECT_EQ(host::DacLevelTo8Bit(0), 0);
  EXPECT_EQ(host::DacLevelTo8Bit(1), 4);
  EXPECT_EQ(host::DacLevelTo8Bit(39), 158);
  EXPECT_EQ(host::DacLevelTo8Bit(63), 255);
}

TEST(Rasteriser, CgaModeShowsPalette1BrightWithTheLeftmostPixelInTheTopBits) {
  TestMachine t;
  t.machine.SetVideoMode(0x04);
  // 1Bh is 00 01 10 11 in binary, two bits a pixel, so the four pixels take colours 0 to 3: black,
  // cyan, magenta, white.
  t.machine.memory().Write8(pc::kTextSegment, 0, 0x1B);       // line 0: pixels 0, 1, 2, 3
  t.machine.memory().Write8(pc::kTextSegment, 0x2000, 0xC0);  // line 1: pixel 0 is colour 3
  const auto font = host::ConsoleFont{};
  const host::Image image = host::Rasterise(t.machine, font);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ(image.At(0, 0), (Rgb{0x00, 0x00, 0x00}));
  EXPECT_EQ(image.At(1, 0), (Rgb{0x55, 0xFF, 0xFF}));
  EXPECT_EQ(image.At(2, 0), (Rgb{0xFF, 0x55, 0xFF}));
  EXPECT_EQ(image.At(3, 0), (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(image.At(0, 1), (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(image.At(1, 1), (Rgb{0x00, 0x00, 0x00}));
}

TEST(Rasteriser, TextCellsTakeForegroundAndBackgroundFromTheAttribute) {
  const auto path = host::ConsoleFont::DefaultPath();
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no console font at " << path;
  const auto font = host::ConsoleFont::Load(path);
  TestMachine t;
  t.machine.SetVideoMode(0x03);
  // The low byte is the character and the high byte its attribute: DBh with 1Eh, background 1 and
  // foreground 14.
  t.machine.memory().Write16(pc::kTextSegment, 0, 0x1EDB);  // full block, yellow on blue
  t.machine.memory().Write16(pc::kTextSegment, 2, 0x6E20);  // blank, brown background
  const host::Image image = host::Rasterise(t.machine, font);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  // Cells are 8 pixels wide and 16 high, so x = 3, 11 and 20 at y = 8 fall in columns 0, 1 and 2
  // of the top row.
  EXPECT_EQ(image.At(3, 8), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(image.At(11, 8), (Rgb{0xAA, 0x55, 0x00}));
  EXPECT_EQ(image.At(20, 8), (Rgb{0x00, 0x00, 0x00}));  // blank with attribute 07h
}

}  // namespace
