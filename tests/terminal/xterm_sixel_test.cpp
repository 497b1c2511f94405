// xterm with sixel graphics (as a VT340) on an X server of its own: the launcher, asked nothing
// but run in it, finds sixel from the terminal's answers and shows the picture in real pixels.
// The screenshot of xterm's window is compared with the rasteriser's frame of the same screen.
#include <gtest/gtest.h>

#include <filesystem>

// The launcher's headers first: X11's macros (CursorShape, None, Status) would change them.
#include "frame/console_font.h"
#include "front_ends/terminal/picture_output.h"
#include "launcher/launcher_state.h"
#include "launcher/picture_show.h"
#include "picture/picture_display.h"
#include "support/test_front_end.h"
#include "terminal/terminal_view.h"
// clang-format off
#include "window/x_session.h"
// clang-format on

namespace {

using namespace std::chrono_literals;

host::Image DemoScreen(launcher::GraphicsMode mode, std::uint8_t number) {
  return testing_support::PictureShownByLauncher(LAUNCHER_DEMO_DIR, mode, number);
}

TEST(XtermSixel, ThePictureInRealPixels) {
  const auto xterm = window_testing::FindProgram("xterm");
  if (!xterm || !window_testing::XvfbServer::Installed()) GTEST_SKIP() << "no xterm or no Xvfb";
  if (!std::filesystem::exists(std::filesystem::path(LAUNCHER_DEMO_DIR) / "dm96.v")) {
    GTEST_SKIP() << "the demo pictures have not been built";
  }
  window_testing::XvfbServer server(1024, 768);
  // 80 x 25 cells of 10 x 20 pixels, no border; sixel with 256 colour registers.
  window_testing::ChildProcess run({xterm->string(),
                                    "-ti",
                                    "vt340",
                                    "-xrm",
                                    "XTerm*numColorRegisters: 256",
                                    "-xrm",
                                    "XTerm*decGraphicsID: vt340",
                                    "-fn",
                                    "10x20",
                                    "-geometry",
                                    "80x25+0+0",
                                    "-b",
                                    "0",
                                    "-title",
                                    "launcher in xterm",
                                    "-e",
                                    LAUNCHER_BINARY,
                                    "--frontend",
                                    "terminal",
                                    "--mute",
                                    LAUNCHER_DEMO_DIR},
                                   server.environment());
  Window window = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window = server.FindWindow("launcher in xterm")) != 0; }, 10s));
  std::this_thread::sleep_for(500ms);  // the title screen
  server.Focus(window);
  server.PressKey(XK_b);  // MCGA; picture 96 waits for a key

  const host::Image frame = DemoScreen(launcher::GraphicsMode::Mcga, 96);
  // The place the front end chooses: sixel keeps the last of the 25 rows free.
  const auto place =
      host::terminal::PlacePicture(host::terminal::Graphics::Sixel, 80, 25, {10, 20});
  double distance = 0;
  const bool shown = window_testing::WaitUntil(
      [&] {
        const host::Image capture = server.Capture(window);
        if (capture.width < place.width_px || capture.height < place.height_px) return false;
        const host::Image picture = testing_support::Resample(
            testing_support::Crop(capture, place.width_px, place.height_px), 320, 200);
        distance = testing_support::MeanOklabDistance(picture, frame);
        return distance < 3.0;
      },
      15s);
  EXPECT_TRUE(shown) << "mean OKLab distance x 100 of xterm's picture: " << distance;
}

}  // namespace
