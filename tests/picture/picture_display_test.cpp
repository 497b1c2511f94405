// Drawing: the graphics mode, the picture area, screen positions in both modes, the copy of a
// picture's rows, and two pictures shown one after the other.
#include "picture/picture_display.h"

#include <gtest/gtest.h>

#include "launcher/picture_show.h"
#include "picture_fixture.h"

namespace {

using launcher::GraphicsMode;
using picture_testing::Bytes;

constexpr std::uint8_t kPattern = 0xA5;
// Every value that is not Mcga takes the CGA way.
constexpr std::array kCgaWayModes = {GraphicsMode::Cga, GraphicsMode::None,
                                     static_cast<GraphicsMode>(2), static_cast<GraphicsMode>(0xFF)};

// The start of scan line y in CGA memory.
std::size_t CgaLine(int y) {
  return static_cast<std::size_t>((y % 2) * 8192 + (y / 2) * 80);
}

class DisplayTest : public picture_testing::PictureTest {
 protected:
  void FillStaging() {
    for (std::size_t i = 0; i < staging().size(); ++i)
      staging()[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  }
};

TEST(ScreenPositions, CellOffsetInBothModes) {
  struct Case {
    std::uint8_t row, column;
    std::uint16_t cga, mcga;
  };
  testing_support::TestMachine test;
  auto launcher = std::make_unique<launcher::Launcher>(test.machine);
  for (const Case c : {Case{0, 0, 0, 0}, Case{0, 1, 2, 8}, Case{1, 2, 324, 2576},
                       Case{24, 39, 7758, 61752}, Case{0, 39, 78, 312}, Case{12, 0, 3840, 30720}}) {
    SCOPED_TRACE(testing::Message() << int{c.row} << "," << int{c.column});
    for (const auto mode : kCgaWayModes) {
      launcher->pictures.state.graphics_mode = mode;
      EXPECT_EQ(picture::CellOffset(launcher->pictures, c.row, c.column), c.cga);
    }
    launcher->pictures.state.graphics_mode = GraphicsMode::Mcga;
    EXPECT_EQ(picture::CellOffset(launcher->pictures, c.row, c.column), c.mcga);
  }
}

TEST(ScreenPositions, NextCgaLine) {
  struct Case {
    std::uint16_t from, to;
  };
  for (const Case c : {Case{0, 8192}, Case{8192, 80}, Case{80, 8272}, Case{324, 8516},
                       Case{7920, 16112}, Case{8191, 16383}, Case{8271, 159}}) {
    EXPECT_EQ(picture::NextCgaLine(c.from), c.to) << c.from;
  }
  // From any place on line 0 the steps visit the same place on every line down to 199.
  for (const std::uint16_t x : {std::uint16_t{0}, std::uint16_t{37}, std::uint16_t{79}}) {
    std::uint16_t position = x;
    for (int y = 1; y < 200; ++y) {
      position = picture::NextCgaLine(position);
      ASSERT_EQ(position, CgaLine(y) + x) << "line " << y;
    }
  }
}

TEST_F(DisplayTest, SetGraphicsModeRequests) {
  state().graphics_mode = GraphicsMode::Mcga;
  picture::SetGraphicsMode(pictures());
  EXPECT_EQ(trace(), "int10 ah=00 al=13\n");
  EXPECT_EQ(machine().video().mode, pc::VideoMode::Vga320x200);
  for (const auto mode : kCgaWayModes) {
    std::ostringstream cga_trace;
    machine().trace().Attach(&cga_trace);
    state().graphics_mode = mode;
    picture::SetGraphicsMode(pictures());
    EXPECT_EQ(cga_trace.str(), "int10 ah=00 al=04\nint10 ah=01 ch=00 cl=00\n");
    EXPECT_EQ(machine().video().mode, pc::VideoMode::Cga320x200);
    EXPECT_EQ(machine().video().cga_color_select, 0x30);  // palette 1, bright
  }
}

TEST_F(DisplayTest, ClearPictureAreaSetsExactlyTheTop96Lines) {
  const auto cleared = [](std::size_t end_a, std::size_t begin_b, std::size_t end_b) {
    Bytes expected(0x10000, kPattern);
    std::fill_n(expected.begin(), end_a, 0);
    std::fill(expected.begin() + static_cast<std::ptrdiff_t>(begin_b),
              expected.begin() + static_cast<std::ptrdiff_t>(end_b), 0);
    return expected;
  };
  for (const auto mode : kCgaWayModes) {
    state().graphics_mode = mode;
    FillSegment(pc::kTextSegment, kPattern);
    picture::ClearPictureArea(pictures());
    EXPECT_EQ(Segment(pc::kTextSegment), cleared(3840, 8192, 12032));
  }
  state().graphics_mode = GraphicsMode::Mcga;
  FillSegment(pc::kVgaSegment, kPattern);
  FillSegment(pc::kTextSegment, kPattern);
  picture::ClearPictureArea(pictures());
  EXPECT_EQ(Segment(pc::kVgaSegment), cleared(30720, 0, 0));
  EXPECT_EQ(Segment(pc::kTextSegment), Bytes(0x10000, kPattern));
}

// Row k of a picture drawn from the top-left of cell (row, column): its scan line and the byte
// offset within it, by the layout of each mode; rows run on in the source without gaps.
struct DrawCase {
  GraphicsMode mode;
  std::uint8_t cell_row, cell_column;
  std::uint16_t source;
  std::uint8_t rows, width;
};

Bytes ExpectedDrawing(const DrawCase& c, const Bytes& staging) {
  Bytes expected(0x10000, kPattern);
  const bool mcga = c.mode == GraphicsMode::Mcga;
  const std::size_t row_length = (mcga ? 8u : 2u) * c.width;
  for (int k = 0; k < c.rows; ++k) {
    const int y = 8 * c.cell_row + k;
    const std::size_t start = mcga ? static_cast<std::size_t>(y * 320 + c.cell_column * 8)
                                   : CgaLine(y) + 2u * c.cell_column;
    const std::size_t from = c.source + static_cast<std::size_t>(k) * row_length;
    std::copy_n(staging.begin() + static_cast<std::ptrdiff_t>(from), row_length,
                expected.begin() + static_cast<std::ptrdiff_t>(start));
  }
  return expected;
}

TEST_F(DisplayTest, DrawPictureCopiesRowsAndNothingElse) {
  const std::vector<DrawCase> cases = {
      {GraphicsMode::Cga, 0, 0, 0, 200, 40}, {GraphicsMode::Cga, 0, 0, 0, 96, 20},
      {GraphicsMode::Cga, 1, 2, 0, 16, 4},   {GraphicsMode::None, 3, 5, 100, 40, 10},
      {GraphicsMode::Mcga, 0, 0, 0, 96, 20}, {GraphicsMode::Mcga, 0, 0, 0, 200, 40},
      {GraphicsMode::Mcga, 1, 2, 160, 8, 2}, {GraphicsMode::Mcga, 24, 39, 0, 8, 1},
  };
  FillStaging();
  const Bytes staging_bytes(staging().begin(), staging().end());
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << int(c.mode) << " cell " << int{c.cell_row} << ","
                 << int{c.cell_column} << " rows " << int{c.rows} << " width " << int{c.width});
    state().graphics_mode = c.mode;
    const std::uint16_t segment = c.mode == GraphicsMode::Mcga ? pc::kVgaSegment : pc::kTextSegment;
    FillSegment(segment, kPattern);
    picture::DrawPicture(pictures(), picture::CellOffset(pictures(), c.cell_row, c.cell_column),
                         c.source, c.rows, c.width);
    EXPECT_EQ(Segment(segment), ExpectedDrawing(c, staging_bytes));
  }
  EXPECT_EQ(Bytes(staging().begin(), staging().end()), staging_bytes);
}

// Rows that would leave the screen are cut at the end of their scan line, and rows below the
// last line are not drawn: nothing lands in the bytes between the CGA halves, after them, or past
// mode 13h's 64,000 bytes, and nothing wraps round to the top.
TEST_F(DisplayTest, DrawPictureStaysOnTheScreen) {
  struct Case {
    GraphicsMode mode;
    std::uint16_t position;
    std::uint8_t rows, width;
    DrawCase visible;  // the part that is drawn, as a drawing that fits
  };
  FillStaging();
  const Bytes staging_bytes(staging().begin(), staging().end());
  const std::vector<Case> cases = {
      // 30 cells high: 240 rows in one byte.
      {GraphicsMode::Cga, 0, 240, 40, {GraphicsMode::Cga, 0, 0, 0, 200, 40}},
      {GraphicsMode::Mcga, 0, 240, 40, {GraphicsMode::Mcga, 0, 0, 0, 200, 40}},
      // Cell row 24, 8 rows, from the last column, 40 cells wide: one cell of each line shows.
      {GraphicsMode::Cga, 7758, 8, 40, {GraphicsMode::Cga, 24, 39, 0, 8, 1}},
      {GraphicsMode::Mcga, 61752, 8, 40, {GraphicsMode::Mcga, 24, 39, 0, 8, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " at " << c.position);
    state().graphics_mode = c.mode;
    const std::uint16_t segment = c.mode == GraphicsMode::Mcga ? pc::kVgaSegment : pc::kTextSegment;
    FillSegment(segment, kPattern);
    picture::DrawPicture(pictures(), c.position, 0, c.rows, c.width);
    // The visible part's rows come from the source at the full row length.
    Bytes expected(0x10000, kPattern);
    const bool mcga = c.mode == GraphicsMode::Mcga;
    const std::size_t row_length = (mcga ? 8u : 2u) * c.width;
    const std::size_t shown = (mcga ? 8u : 2u) * c.visible.width;
    for (int k = 0; k < c.visible.rows; ++k) {
      const int y = 8 * c.visible.cell_row + k;
      const std::size_t start = mcga ? static_cast<std::size_t>(y * 320 + c.visible.cell_column * 8)
                                     : CgaLine(y) + 2u * c.visible.cell_column;
      std::copy_n(staging_bytes.begin() +
                      static_cast<std::ptrdiff_t>(static_cast<std::size_t>(k) * row_length),
                  shown, expected.begin() + static_cast<std::ptrdiff_t>(start));
    }
    EXPECT_EQ(Segment(segment), expected);
  }
}

TEST_F(DisplayTest, DrawPictureReadsOnlyTheDisplayReadyPixels) {
  // A CGA source runs to 16,000 bytes and an MCGA one to 64,000: rows past them are not drawn.
  FillStaging();
  state().graphics_mode = GraphicsMode::Cga;
  FillSegment(pc::kTextSegment, kPattern);
  picture::DrawPicture(pictures(), 0, 15920, 3, 40);
  Bytes expected(0x10000, kPattern);
  std::copy_n(staging().begin() + 15920, 80, expected.begin());
  EXPECT_EQ(Segment(pc::kTextSegment), expected);

  state().graphics_mode = GraphicsMode::Mcga;
  FillSegment(pc::kVgaSegment, kPattern);
  picture::DrawPicture(pictures(), 0, 63680, 3, 40);
  expected.assign(0x10000, kPattern);
  std::copy_n(staging().begin() + 63680, 320, expected.begin());
  EXPECT_EQ(Segment(pc::kVgaSegment), expected);
}

// Picture 96 fills the screen (25 x 40 cells), picture 97 is 12 x 20: below line 95 the screen
// goes on showing picture 96, and the rest of the top 96 lines holds pixel value 0.
TEST_F(DisplayTest, A96LinePictureAfterA200LinePicture) {
  using picture_testing::ColourEntries;
  using picture_testing::DecodedPicture;
  using picture_testing::Encode;
  const auto first = [](int x, int y) { return static_cast<std::uint8_t>((x / 3 + y) % 32 | 1); };
  const auto second = [](int x, int y) { return static_cast<std::uint8_t>((x + 2 * y) % 31 + 1); };
  for (const auto mode : {GraphicsMode::Mcga, GraphicsMode::Cga, GraphicsMode::None}) {
    SCOPED_TRACE(int(mode));
    const bool mcga = mode == GraphicsMode::Mcga;
    const auto pixels = mcga ? picture_testing::PlanarPixels : picture_testing::PackedPixels;
    const char* extension = mcga ? ".v" : ".c";
    WriteFile(std::string("dm96") + extension,
              Encode(DecodedPicture(25, 40, ColourEntries(32, 1), pixels(25, 40, first))));
    WriteFile(std::string("dm97") + extension,
              Encode(DecodedPicture(12, 20, ColourEntries(32, 2), pixels(12, 20, second))));
    state().graphics_mode = mode;
    picture::SetGraphicsMode(pictures());
    launcher::ShowPicture(launcher(), 96);
    launcher::ShowPicture(launcher(), 97);

    const std::uint8_t mask = mcga ? 0x1F : 0x03;
    Bytes expected(320 * 200);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        std::uint8_t value = 0;
        if (y >= 96) {
          value = first(x, y);
        } else if (x < 160) {
          value = second(x, y);
        }
        expected[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>(value & mask);
      }
    }
    const Bytes screen = mcga ? picture_testing::McgaScreenPixels(Segment(pc::kVgaSegment))
                              : picture_testing::CgaScreenPixels(Segment(pc::kTextSegment));
    EXPECT_EQ(screen, expected);
  }
  EXPECT_TRUE(notices().empty());
}

}  // namespace
