// A DOS game from the window, on an X server of the test's own: DOSBox runs it inside the
// launcher's window, at its size, the game finds the launcher's screen byte for byte, and the
// launcher's window shows the continuation screen after it. The window closed before the game
// ends ends the run, DOSBox and all.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <sstream>

// The launcher's headers first: X11's macros would change them.
#include "frame/rasteriser.h"
#include "frame/stop_signal.h"
#include "pc/video.h"
#include "support/dos_screen.h"
#include "support/run_program.h"
#include "window/x_session.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ReadFileBytes;
using testing_support::RunLauncher;
using testing_support::ScratchDirectory;
using window_testing::ChildProcess;
using window_testing::XvfbServer;

struct ModeCase {
  const char* name;
  KeySym menu_key;
  const char* menu_key_name;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << c.name;
}

class DosWindowTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    if (!window_testing::FindProgram("dosbox")) GTEST_SKIP() << "DOSBox is not installed here";
    server_ = std::make_unique<XvfbServer>(1024, 768);
    testing_support::PutScreenProbe(game_.path());
  }

  std::unique_ptr<XvfbServer> server_;
  ScratchDirectory game_;
};

INSTANTIATE_TEST_SUITE_P(Modes, DosWindowTest,
                         ::testing::Values(ModeCase{"Cga", XK_a, "a"}, ModeCase{"Mcga", XK_b, "b"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(DosWindowTest, TheGameFindsTheLaunchersScreenAndTheWindowComesBackWithTheContinuation) {
  // The headless run: the launcher's screen at the game's start, and the continuation screen.
  ScratchDirectory record;
  const auto trace_path = record.path() / "trace.txt";
  const auto headless =
      RunLauncher({"--frontend", "headless", "--dir", game_.path().string(), "--keys",
                   std::string(GetParam().menu_key_name) + ",k,c", "--record",
                   record.path().string(), "--trace", trace_path.string()});
  ASSERT_EQ(headless.exit_status, 0) << headless.standard_error;
  const auto trace = testing_support::Lines(testing_support::ReadFileText(trace_path));
  const auto expected = testing_support::ExpectedDosScreen(record.path(), trace);
  const std::string continuation = testing_support::ContinuationSnapshot(trace);
  ASSERT_FALSE(continuation.empty()) << "the headless run showed no continuation screen";
  const host::Image continuation_screen =
      window_testing::ReadPng(record.path() / (continuation + ".png"));
  std::filesystem::remove(game_.path() / testing_support::kScreenProbeOutput);

  ChildProcess launcher({LAUNCHER_BINARY, "--frontend", "window", "--mute", "--square-pixels",
                         "--dir", game_.path().string()},
                        server_->environment());
  Window window = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window = server_->FindWindow("launcher")) != 0 || !launcher.running(); }, 10s));
  ASSERT_NE(window, 0u) << launcher.standard_error();
  server_->Focus(window);
  XWindowAttributes launcher_place{};
  XGetWindowAttributes(server_->display(), window, &launcher_place);
  server_->PressKey(GetParam().menu_key);
  std::this_thread::sleep_for(500ms);
  server_->PressKey(XK_k);

  // DOSBox's window, once seen: inside the launcher's, all over it. The probe ends at once, so
  // DOSBox's window is inside the launcher's only for a moment: the X server's word of each
  // window put into the launcher's, and of its changes there, is read rather than looked for.
  std::optional<XWindowAttributes> dosbox_place;
  XSelectInput(server_->display(), window, SubstructureNotifyMask);
  Window inside = 0;
  const auto take_events = [&] {
    while (XPending(server_->display()) > 0) {
      XEvent event{};
      XNextEvent(server_->display(), &event);
      XWindowAttributes place{};
      if (event.type == ReparentNotify && event.xreparent.parent == window &&
          XGetWindowAttributes(server_->display(), event.xreparent.window, &place)) {
        inside = event.xreparent.window;
        place.x = event.xreparent.x;
        place.y = event.xreparent.y;
        dosbox_place = place;
      } else if (event.type == ConfigureNotify && event.xconfigure.window == inside &&
                 dosbox_place) {
        dosbox_place->x = event.xconfigure.x;
        dosbox_place->y = event.xconfigure.y;
        dosbox_place->width = event.xconfigure.width;
        dosbox_place->height = event.xconfigure.height;
      } else if (event.type == ReparentNotify && event.xreparent.window == inside) {
        inside = 0;  // out again: its place there stays as it was
      }
    }
  };
  const auto shows = [&](const host::Image& image) {
    for (const auto until = std::chrono::steady_clock::now() + 30s;
         std::chrono::steady_clock::now() < until;) {
      take_events();
      std::this_thread::sleep_for(5ms);
      const Window w = server_->FindWindow("launcher");
      if (w != 0 && window_testing::SameImage(server_->Capture(w), image)) return true;
    }
    return false;
  };
  ASSERT_TRUE(shows(continuation_screen)) << launcher.standard_error();
  // The probe may end before DOSBox's window is shown at all (the launcher then goes on from
  // picture 97 with nothing of DOSBox seen; the frame-by-frame test has a game that stays); when
  // it was shown, it was all over the launcher's window.
  if (dosbox_place) {
    EXPECT_EQ(dosbox_place->x, 0);
    EXPECT_EQ(dosbox_place->y, 0);
    EXPECT_EQ(dosbox_place->width, launcher_place.width);
    EXPECT_EQ(dosbox_place->height, launcher_place.height);
  }
  const auto found = ReadFileBytes(game_.path() / testing_support::kScreenProbeOutput);
  ASSERT_EQ(found.size(), expected.size());
  EXPECT_TRUE(found == expected) << "the game found another screen than the launcher left";

  server_->Focus(server_->FindWindow("launcher"));
  server_->PressKey(XK_space);
  std::this_thread::sleep_for(300ms);
  server_->PressKey(XK_space);
  const auto status = launcher.Wait(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0) << launcher.standard_error();
  EXPECT_EQ(launcher.standard_error(), "");
}

// A launcher in full screen (a window manager's) has DOSBox's window in full screen too: all
// over the launcher's, which covers the screen, from the game's first output.
TEST(DosFullScreenTest, TheGameIsInFullScreenAsTheLauncherWas) {
  if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
  if (!window_testing::FindProgram("dosbox")) GTEST_SKIP() << "DOSBox is not installed here";
  if (!window_testing::FindProgram("openbox")) GTEST_SKIP() << "no window manager (openbox)";
  XvfbServer server(1024, 768);
  const window_testing::WindowManager window_manager(server);
  ScratchDirectory game;
  testing_support::PutDemoPictures(game.path());
  std::filesystem::copy_file(FRAME_PROBE_PROGRAM, game.path() / "ZK2.EXE");
  ChildProcess launcher(
      {LAUNCHER_BINARY, "--frontend", "window", "--mute", "--dir", game.path().string()},
      server.environment());
  Window window = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window = server.FindWindow("launcher")) != 0 || !launcher.running(); }, 10s));
  ASSERT_NE(window, 0u) << launcher.standard_error();
  server.Focus(window);
  server.PressKey(XK_Return, {XK_Alt_L});
  const auto size = [&](Window w) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(server.display(), w, &attributes);
    return std::pair{attributes.width, attributes.height};
  };
  ASSERT_TRUE(window_testing::WaitUntil([&] { return size(window) == std::pair{1024, 768}; }, 5s));
  server.PressKey(XK_b);
  std::this_thread::sleep_for(2s);
  server.PressKey(XK_k);
  // The probe's first output: every pixel pure green.
  const auto green = [](const host::Image& image) {
    const host::Rgb c = image.At(image.width / 2, image.height / 2);
    return c.g >= 0xF0 && c.r < 16 && c.b < 16;
  };
  Window dosbox = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] {
        dosbox = server.FindChild(window, "DOSBox");
        return dosbox != 0 && green(server.CaptureScreenAt(window));
      },
      20s))
      << launcher.standard_error();
  EXPECT_EQ(size(dosbox), (std::pair{1024, 768}));
  const host::Image screen = server.CaptureScreenAt(window);
  EXPECT_EQ(screen.width, 1024);
  EXPECT_TRUE(green({screen.width, screen.height, screen.rgb}));
  launcher.Signal(SIGTERM);
  EXPECT_TRUE(launcher.Wait(10s).has_value());
}

// Closed (or stopped by a signal) while DOSBox waits unseen for the game's turn, or while the
// game runs in it: the run ends as a closed window (or the signal) ends it, DOSBox ends with it,
// and nothing of its session is left, no kept log either.
struct CloseCase {
  const char* name;
  bool game_running;
  int signal;  // 0: the window's close button
  int status;
  const char* told;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
  *out << c.name;
}

class DosWindowCloseTest : public ::testing::TestWithParam<CloseCase> {};

INSTANTIATE_TEST_SUITE_P(
    Moments, DosWindowCloseTest,
    ::testing::Values(CloseCase{"AtPicture96", false, 0, host::kExitWindowClosed,
                                "launcher: the window was closed\n"},
                      CloseCase{"WhileTheGameRuns", true, 0, host::kExitWindowClosed,
                                "launcher: the window was closed\n"},
                      CloseCase{"SigtermAtPicture96", false, SIGTERM, 128 + SIGTERM,
                                "launcher: ended by signal 15 (Terminated)\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_P(DosWindowCloseTest, EndsTheRunAndDosBoxWithItLeavingNothing) {
  if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
  if (!window_testing::FindProgram("dosbox")) GTEST_SKIP() << "DOSBox is not installed here";
  XvfbServer server(1024, 768);
  ScratchDirectory game;
  ScratchDirectory temporary;
  testing_support::PutDemoPictures(game.path());
  std::filesystem::copy_file(FRAME_PROBE_PROGRAM, game.path() / "ZK2.EXE");
  std::vector<std::string> environment = server.environment();
  environment.push_back("TMPDIR=" + temporary.path().string());
  ChildProcess launcher(
      {LAUNCHER_BINARY, "--frontend", "window", "--mute", "--dir", game.path().string()},
      environment);
  Window window = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window = server.FindWindow("launcher")) != 0 || !launcher.running(); }, 10s));
  ASSERT_NE(window, 0u) << launcher.standard_error();
  server.Focus(window);
  server.PressKey(XK_b);
  // DOSBox started while picture 96 is shown, in a directory of the launcher's.
  const std::filesystem::path own = temporary.path() / ("launcher-" + std::to_string(geteuid()));
  const auto sessions = [&] {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(own, error)) {
      count += entry.path().filename().string().starts_with("dosbox-") ? 1 : 0;
    }
    return count;
  };
  ASSERT_TRUE(window_testing::WaitUntil([&] { return sessions() == 1; }, 10s));
  std::this_thread::sleep_for(1500ms);
  if (GetParam().game_running) {
    server.PressKey(XK_k);
    ASSERT_TRUE(
        window_testing::WaitUntil([&] { return server.FindChild(window, "DOSBox") != 0; }, 10s));
  }
  if (GetParam().signal != 0) {
    launcher.Signal(GetParam().signal);
  } else {
    server.Close(window);
  }
  const auto status = launcher.Wait(10s);
  ASSERT_TRUE(status.has_value()) << "the run did not end";
  EXPECT_EQ(*status, GetParam().status) << launcher.standard_error();
  EXPECT_EQ(launcher.standard_error(), GetParam().told);
  EXPECT_EQ(sessions(), 0) << "DOSBox's session was left";
  std::error_code error;
  EXPECT_TRUE(std::filesystem::is_empty(own, error)) << "something was left in " << own;
}

}  // namespace
