// The Windows build's launcher in its window under Wine, on an X server of the test's own: its
// title screen must be the same pixels as the Linux headless run's (which the Windows headless run
// records byte for byte too: scripts/windows-check). Runs when LAUNCHER_WINDOWS_BINARY names
// the Windows launcher.exe (scripts/test does).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "host/rasteriser.h"  // before Xlib's macros
#include "sdl/x_session.h"
#include "support/run_program.h"

namespace {

using namespace std::chrono_literals;

host::Image HeadlessTitle() {
  testing_support::ScratchDirectory record;
  const auto result = testing_support::RunLauncher(
      {"--frontend", "headless", "--keys", "esc", "--record", record.path().string()});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  std::vector<std::filesystem::path> pictures;
  for (const auto& entry : std::filesystem::directory_iterator(record.path())) {
    if (entry.path().extension() == ".png") pictures.push_back(entry.path());
  }
  std::sort(pictures.begin(), pictures.end());
  if (pictures.empty()) return {};
  return sdl_testing::ReadPng(pictures.front());
}

TEST(WineWindowTest, TheWindowsLauncherShowsTheTitleAsTheHeadlessRunDoes) {
  const char* windows_launcher = std::getenv("LAUNCHER_WINDOWS_BINARY");
  if (windows_launcher == nullptr || *windows_launcher == '\0') {
    GTEST_SKIP() << "no Windows build named (LAUNCHER_WINDOWS_BINARY)";
  }
  if (!sdl_testing::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  const host::Image title = HeadlessTitle();
  ASSERT_EQ(title.width, 640);

  sdl_testing::XvfbServer server(1024, 768);
  // Under Wine, SDL draws through Windows' own video driver, which Wine puts on the X server.
  std::vector<std::string> environment = server.environment();
  for (std::string& entry : environment) {
    if (entry.starts_with("SDL_VIDEODRIVER=")) entry = "SDL_VIDEODRIVER=windows";
  }
  sdl_testing::ChildProcess launcher(
      {LAUNCHER_SOURCE_DIR "/scripts/wine-run", "--fresh-server", windows_launcher, "--frontend",
       "sdl", "--mute", "--square-pixels", "--dir", LAUNCHER_BUILD_DIR "/demo"},
      environment);
  Window window = 0;
  // Wine takes its time the first time round.
  ASSERT_TRUE(sdl_testing::WaitUntil(
      [&] { return (window = server.FindWindow("launcher")) != 0 || !launcher.running(); }, 90s));
  ASSERT_NE(window, 0u) << launcher.standard_error();
  server.Focus(window);
  host::Image shown;
  EXPECT_TRUE(sdl_testing::WaitUntil(
      [&] { return sdl_testing::SameImage(shown = server.Capture(window), title); }, 20s))
      << sdl_testing::Difference(shown, title);
  server.PressKey(XK_Escape);
  EXPECT_TRUE(sdl_testing::WaitUntil([&] { return !launcher.running(); }, 20s))
      << launcher.standard_error();
}

}  // namespace
