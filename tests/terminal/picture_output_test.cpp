// The graphics modes' pictures in a terminal as the terminal shows them: the output decoded back
// to pixels (cells with their block elements and colours, sixel through libsixel, kitty images
// from their payload) against the rasteriser's frame, which the headless PNG holds too.
#include "front_ends/terminal/picture_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "frame/console_font.h"
#include "launcher/launcher_state.h"
#include "launcher/picture_show.h"
#include "picture/picture_display.h"
#include "support/test_front_end.h"
#include "terminal/terminal_view.h"

namespace {

using host::ColourEncoding;
using host::Image;
using host::terminal::CellPixels;
using host::terminal::FitPicture;
using host::terminal::Graphics;
using host::terminal::PictureOutput;
using host::terminal::PicturePlace;
using host::terminal::PictureSize;
using host::terminal::PlacePicture;
using testing_support::MeanOklabDistance;
using testing_support::Resample;
using testing_support::TerminalView;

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

TEST(PlacePicture, PixelsAtFourByThreeAsLargeAsTheCellsAllow) {
  struct Case {
    const char* name;
    Graphics graphics;
    int columns, rows;
    CellPixels cell;
    PicturePlace place;
  };
  const Case cases[] = {
      // 80 x 24 cells of 10 x 20: 480 lines, 640 columns of pixels.
      {"kitty, rows decide", Graphics::Kitty, 80, 24, {10, 20}, {64, 24, 640, 480, {10, 20}}},
      // Sixel leaves the bottom row: 23 rows, 460 lines, rounded down to 456 (6 a band).
      {"sixel, rows decide", Graphics::Sixel, 80, 24, {10, 20}, {62, 23, 613, 456, {10, 20}}},
      // 40 columns of 8: 320 wide, so 240 lines.
      {"kitty, columns decide", Graphics::Kitty, 40, 50, {8, 16}, {40, 15, 320, 240, {8, 16}}},
      {"no cell size told", Graphics::Kitty, 80, 25, {0, 0}, {67, 25, 533, 400, {8, 16}}},
      {"symbols", Graphics::Symbols, 80, 25, {10, 20}, {67, 25, 0, 0, {}}},
      {"too small", Graphics::Sixel, 1, 1, {10, 20}, {}},
      // What a terminal says is bounded: a cell of 4000 pixels is one it did not tell, and a
      // window of 10000 x 5000 cells gets a picture of at most 4096 x 3072.
      {"an absurd cell", Graphics::Kitty, 80, 25, {4000, 4000}, {67, 25, 533, 400, {8, 16}}},
      {"an absurd window", Graphics::Kitty, 10000, 5000, {8, 16}, {512, 192, 4096, 3072, {8, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlacePicture(c.graphics, c.columns, c.rows, c.cell), c.place);
  }
}

Image DemoScreen(launcher::GraphicsMode mode, std::uint8_t number) {
  return testing_support::PictureShownByLauncher(LAUNCHER_DEMO_DIR, mode, number);
}

bool HaveDemo() {
  return std::filesystem::exists(std::filesystem::path(LAUNCHER_DEMO_DIR) / "dm96.v");
}

// The palette of the tests' terminal as a terminal reports it (OSC 4).
std::vector<std::string> ReportedPalette() {
  std::vector<std::string> reported;
  for (int i = 0; i < 256; ++i) {
    const host::Rgb colour = testing_support::Colour256(i);
    char answer[32];
    std::snprintf(answer, sizeof answer, "rgb:%02x%02x/%02x%02x/%02x%02x", colour.r, colour.r,
                  colour.g, colour.g, colour.b, colour.b);
    reported.emplace_back(answer);
  }
  return reported;
}

// Whether a picture in fewer colours may take colours of the terminal's palette.
enum class Slots : bool { None, Taken };

// What an 80 x 25 terminal of 8 x 16 cells shows for the picture, back at 320 x 200.
Image Shown(const Image& screen, Graphics graphics, ColourEncoding encoding,
            TerminalView* view_out = nullptr, Slots slots = Slots::None) {
  constexpr int kColumns = 80, kRows = 25;
  PictureOutput output(graphics, encoding, host::terminal::SymbolSet::BlockElements,
                       slots == Slots::Taken ? host::terminal::SlotsFor(encoding, ReportedPalette())
                                             : host::terminal::PaletteSlots{});
  const PicturePlace place = PlacePicture(graphics, kColumns, kRows, {8, 16});
  TerminalView view(kColumns, kRows, 8, 16);
  const std::vector<std::string> pieces = output.Draw(screen, place);
  view.Feed(output.TakePaletteChange());
  for (const std::string& piece : pieces) view.Feed(piece);
  if (view_out != nullptr) *view_out = view;
  return Resample(view.Pixels(place.columns, place.rows), 320, 200);
}

double Distance(const Image& a, const Image& b) {
  return MeanOklabDistance(a, b);
}

struct DemoPicture {
  const char* name;
  launcher::GraphicsMode mode;
  std::uint8_t number;
};
constexpr DemoPicture kDemoPictures[] = {
    {"MCGA 96", launcher::GraphicsMode::Mcga, 96},
    {"MCGA 97", launcher::GraphicsMode::Mcga, 97},
    {"CGA 96", launcher::GraphicsMode::Cga, 96},
    {"CGA 97", launcher::GraphicsMode::Cga, 97},
};

// In fewer colours, the distance from the rasteriser's frame grows by at most 2 x (256) and
// 4 x (16) of what 24-bit colour leaves (whose distance is the symbols' coarser grid alone). That
// holds for the CGA's pictures in the terminal's own colours, as four of the 16; the MCGA's
// gradients cannot be held by those colours that closely, and for them the hue is what must
// survive (below). Where the terminal lets the picture take colours of its palette, every picture
// is held to it, in 8 colours too.
TEST(PictureColours, FewerColoursStayCloseToTheFrame) {
  if (!HaveDemo()) GTEST_SKIP() << "the demo pictures have not been built";
  std::printf("mean OKLab distance x 100 at 80 x 25 cells\n");
  std::printf("%-8s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "picture", "24-bit", "256", "16", "8",
              "256 own", "16 own", "8 own", "sixel", "kitty");
  for (const DemoPicture& picture : kDemoPictures) {
    SCOPED_TRACE(picture.name);
    const Image screen = DemoScreen(picture.mode, picture.number);
    TerminalView view(1, 1);
    const double true_colour =
        Distance(Shown(screen, Graphics::Symbols, ColourEncoding::TrueColour, &view), screen);
    EXPECT_EQ(view.unknown_glyphs(), 0);
    const double in256 =
        Distance(Shown(screen, Graphics::Symbols, ColourEncoding::Ansi256), screen);
    const double in16 = Distance(Shown(screen, Graphics::Symbols, ColourEncoding::Ansi16), screen);
    const double in8 = Distance(Shown(screen, Graphics::Symbols, ColourEncoding::Ansi8), screen);
    // In colours of the picture's own, set in the terminal's palette.
    const auto own = [&](ColourEncoding encoding) {
      return Distance(Shown(screen, Graphics::Symbols, encoding, nullptr, Slots::Taken), screen);
    };
    const double own256 = own(ColourEncoding::Ansi256), own16 = own(ColourEncoding::Ansi16),
                 own8 = own(ColourEncoding::Ansi8);
    const double sixel =
        Distance(Shown(screen, Graphics::Sixel, ColourEncoding::TrueColour), screen);
    const double kitty =
        Distance(Shown(screen, Graphics::Kitty, ColourEncoding::TrueColour), screen);
    std::printf("%-8s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f\n", picture.name,
                true_colour, in256, in16, in8, own256, own16, own8, sixel, kitty);
    if (picture.mode == launcher::GraphicsMode::Cga) {
      EXPECT_LE(in256, 2 * true_colour);
      EXPECT_LE(in16, 4 * true_colour);
    }
    EXPECT_LE(own256, 2 * true_colour);
    EXPECT_LE(own16, 4 * true_colour);
    EXPECT_LE(own8, 4 * true_colour);
    // Real pixels are closer than any cell symbols.
    EXPECT_LT(sixel, true_colour);
    EXPECT_LT(kitty, true_colour);
  }
}

// A picture in colours of its own takes only the slots it was given (the 16 colours of the text
// screens never, in 256 colours), keeps in them what the next picture shares, and gives every one
// back as the terminal reported it; drawn again in the terminal's own colours, it needs none.
TEST(PictureColours, APictureInColoursOfItsOwnGivesThePaletteBack) {
  if (!HaveDemo()) GTEST_SKIP() << "the demo pictures have not been built";
  PictureOutput output(Graphics::Symbols, ColourEncoding::Ansi256,
                       host::terminal::SymbolSet::BlockElements,
                       host::terminal::SlotsFor(ColourEncoding::Ansi256, ReportedPalette()));
  ASSERT_TRUE(output.takes_palette());
  const PicturePlace place = PlacePicture(Graphics::Symbols, 80, 25, {8, 16});
  TerminalView view(80, 25);
  const auto original = view.palette();
  for (const int number : {96, 97}) {
    const std::vector<std::string> rows = output.Draw(
        DemoScreen(launcher::GraphicsMode::Mcga, static_cast<std::uint8_t>(number)), place);
    const std::string change = output.TakePaletteChange();
    view.Feed(change);
    for (const std::string& row : rows) view.Feed(row);
    EXPECT_FALSE(change.empty());
    EXPECT_TRUE(output.TakePaletteChange().empty()) << "taken once";
  }
  EXPECT_TRUE(output.palette_taken());
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(view.palette()[static_cast<std::size_t>(i)], original[static_cast<std::size_t>(i)]);
  }
  EXPECT_NE(view.palette(), original);
  // Drawn the same again: the slots hold its colours already.
  output.Draw(DemoScreen(launcher::GraphicsMode::Mcga, 97), place);
  EXPECT_TRUE(output.TakePaletteChange().empty());

  for (const std::string& row : output.DrawLastInOwnColours()) {
    EXPECT_EQ(row.find("\x1b]4;"), std::string::npos);
    view.Feed(row);
  }
  view.Feed(output.GivePaletteBack());
  EXPECT_EQ(view.palette(), original);
  EXPECT_FALSE(output.palette_taken());
  EXPECT_TRUE(output.GivePaletteBack().empty());
}

bool DarkBlue(host::Rgb colour) {
  const testing_support::Oklab lab = testing_support::ToOklab(colour);
  return lab.l < 0.5 && lab.b < -0.05 && std::abs(lab.a) < -lab.b;
}

// The night sky stays blue: where the frame is a dark blue, the terminal's colours average to a
// blue of about the same hue and at least three quarters of its chroma in every depth, not to a
// grey.
TEST(PictureColours, TheNightSkyKeepsItsHue) {
  if (!HaveDemo()) GTEST_SKIP() << "the demo pictures have not been built";
  const Image screen = DemoScreen(launcher::GraphicsMode::Mcga, 96);
  const testing_support::Oklab frame = testing_support::MeanColourWhere(screen, screen, DarkBlue);
  ASSERT_LT(frame.b, -0.05) << "the picture has no dark blue sky";
  const double frame_hue = std::atan2(frame.b, frame.a);
  for (const ColourEncoding encoding : {ColourEncoding::TrueColour, ColourEncoding::Ansi256,
                                        ColourEncoding::Ansi16, ColourEncoding::Ansi8}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    const testing_support::Oklab shown = testing_support::MeanColourWhere(
        Shown(screen, Graphics::Symbols, encoding), screen, DarkBlue);
    const double chroma = std::hypot(shown.a, shown.b);
    std::printf("sky in encoding %d: L %.3f, chroma %.3f, hue %.2f (frame: %.3f, %.3f, %.2f)\n",
                static_cast<int>(encoding), shown.l, chroma, std::atan2(shown.b, shown.a), frame.l,
                std::hypot(frame.a, frame.b), frame_hue);
    // (The former nearest colour by RGB distance kept 54 % of it in 256 colours, 21 % in 16.)
    EXPECT_GT(chroma, 0.75 * std::hypot(frame.a, frame.b));
    EXPECT_LT(std::abs(std::atan2(shown.b, shown.a) - frame_hue),
              0.5);  // radians: about 30 degrees
    EXPECT_NEAR(shown.l, frame.l, 0.1);
  }
}

// Picture 97's dark blue title panel stays blue too. It is small, and the cells blend it with its
// letters and border even in 24-bit colour (which keeps less than half its chroma), so fewer
// colours are held to what 24-bit colour shows: at least three quarters of that chroma, about its
// hue. Colours mapped by RGB distance, or dark colours made greyer before the mapping, come
// closer to the frame by the mean distance above, and leave the night sky blue on average, but
// turn the panel grey (20 % and 31 % of the frame's chroma in 256 colours).
TEST(PictureColours, TheTitlePanelStaysAsBlueAsIn24BitColour) {
  if (!HaveDemo()) GTEST_SKIP() << "the demo pictures have not been built";
  const Image screen = DemoScreen(launcher::GraphicsMode::Mcga, 97);
  const testing_support::Oklab full = testing_support::MeanColourWhere(
      Shown(screen, Graphics::Symbols, ColourEncoding::TrueColour), screen, DarkBlue);
  ASSERT_LT(full.b, -0.02) << "the picture has no dark blue panel";
  for (const ColourEncoding encoding :
       {ColourEncoding::Ansi256, ColourEncoding::Ansi16, ColourEncoding::Ansi8}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    const testing_support::Oklab shown = testing_support::MeanColourWhere(
        Shown(screen, Graphics::Symbols, encoding), screen, DarkBlue);
    EXPECT_GT(std::hypot(shown.a, shown.b), 0.75 * std::hypot(full.a, full.b));
    EXPECT_LT(std::abs(std::atan2(shown.b, shown.a) - std::atan2(full.b, full.a)), 0.5);
  }
}

}  // namespace
