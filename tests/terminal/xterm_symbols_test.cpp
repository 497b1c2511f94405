// xterm with a TrueType font that has the block elements, on an X server of its own: the
// launcher's picture in cell symbols, in 24-bit colours and in 256 colours of the picture's own
// (xterm reports its palette when asked, and lets the launcher set it), as xterm draws the font's
// glyphs. The screenshot of the picture's cells is compared with the rasteriser's frame of the
// same screen, against what the terminal model makes of the same output in cells of the same size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The launcher's headers first: X11's macros (CursorShape, None, Status) would change them.
#include "front_ends/terminal/picture_output.h"
#include "launcher/launcher_state.h"
#include "terminal/terminal_view.h"
// clang-format off
#include "window/x_session.h"
// clang-format on

namespace {

using namespace std::chrono_literals;
using host::terminal::Graphics;

constexpr int kColumns = 80, kRows = 25;
// Debian's fonts-dejavu-core.
const std::filesystem::path kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The mean distance from `frame` of the picture in the top-left `place` cells of `screen`.
double DistanceShown(const host::Image& screen, const host::terminal::PicturePlace& place,
                     int cell_width, int cell_height, const host::Image& frame) {
  return testing_support::MeanOklabDistance(
      testing_support::Resample(
          testing_support::Crop(screen, place.columns * cell_width, place.rows * cell_height),
          frame.width, frame.height),
      frame);
}

struct XtermColours {
  const char* name;
  const char* colours;  // --colors
  bool palette;         // the picture takes colours of xterm's palette
};

class XtermSymbols : public ::testing::TestWithParam<XtermColours> {};

INSTANTIATE_TEST_SUITE_P(Colours, XtermSymbols,
                         ::testing::Values(XtermColours{"TrueColour", "24bit", false},
                                           XtermColours{"ColoursOfItsOwnIn256", "256", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// The palette of 256 as a terminal reports it; the picture sets every slot it takes, so what they
// held does not change what the model shows.
std::vector<std::string> SomePalette() {
  return std::vector<std::string>(256, "rgb:0000/0000/0000");
}

TEST_P(XtermSymbols, TheBlockElementsAsTheFontDrawsThem) {
  const XtermColours& param = GetParam();
  const auto xterm = window_testing::FindProgram("xterm");
  if (!xterm || !window_testing::XvfbServer::Installed()) GTEST_SKIP() << "no xterm or no Xvfb";
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no " << kFont;
  if (!std::filesystem::exists(std::filesystem::path(LAUNCHER_DEMO_DIR) / "dm96.v")) {
    GTEST_SKIP() << "the demo pictures have not been built";
  }
  window_testing::XvfbServer server(1280, 1024);
  window_testing::ChildProcess run({xterm->string(),
                                    "-fa",
                                    "DejaVu Sans Mono",
                                    "-fs",
                                    "14",
                                    "-geometry",
                                    std::to_string(kColumns) + "x" + std::to_string(kRows) + "+0+0",
                                    "-b",
                                    "0",
                                    "-title",
                                    "launcher in xterm",
                                    "-e",
                                    LAUNCHER_BINARY,
                                    "--frontend",
                                    "terminal",
                                    "--graphics",
                                    param.palette ? "auto" : "symbols",
                                    "--colors",
                                    param.colours,
                                    "--mute",
                                    LAUNCHER_DEMO_DIR},
                                   server.environment());
  Window window = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window = server.FindWindow("launcher in xterm")) != 0; }, 10s));
  std::this_thread::sleep_for(500ms);  // the title screen
  server.Focus(window);
  server.PressKey(XK_b);  // MCGA; picture 96 waits for a key

  const host::Image frame =
      testing_support::PictureShownByLauncher(LAUNCHER_DEMO_DIR, launcher::GraphicsMode::Mcga, 96);
  const auto place = host::terminal::PlacePicture(Graphics::Symbols, kColumns, kRows, {});
  const host::ColourEncoding encoding =
      param.palette ? host::ColourEncoding::Ansi256 : host::ColourEncoding::TrueColour;
  double distance = 0, modelled = 0;
  int cell_width = 0, cell_height = 0;
  const bool shown = window_testing::WaitUntil(
      [&] {
        const host::Image capture = server.Capture(window);
        if (capture.width / kColumns != cell_width || capture.height / kRows != cell_height) {
          cell_width = capture.width / kColumns;
          cell_height = capture.height / kRows;
          if (cell_width < 4 || cell_height < 8) return false;
          testing_support::TerminalView view(kColumns, kRows, cell_width, cell_height);
          host::terminal::PictureOutput output(
              Graphics::Symbols, encoding, host::terminal::SymbolSet::BlockElements,
              param.palette ? host::terminal::SlotsFor(encoding, SomePalette())
                            : host::terminal::PaletteSlots{});
          const std::vector<std::string> pieces = output.Draw(frame, place);
          view.Feed(output.TakePaletteChange());
          for (const std::string& piece : pieces) view.Feed(piece);
          modelled = DistanceShown(view.Pixels(), place, cell_width, cell_height, frame);
        }
        distance = DistanceShown(capture, place, cell_width, cell_height, frame);
        // The font's glyphs meet their neighbours with a seam of blended pixels that the model's
        // exact coverage has not.
        return distance < 1.2 * modelled;
      },
      15s);
  EXPECT_TRUE(shown) << "mean OKLab distance x 100 of xterm's picture: " << distance
                     << ", in the terminal model: " << modelled << " (cells of " << cell_width
                     << " x " << cell_height << ")";
}

}  // namespace
