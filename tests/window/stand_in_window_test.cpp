// The stand-in game asks where the player is looking: in the window front end in a window of its
// own, even when the launcher was started from a terminal, and not a word of it on the terminal.
// Started by the launcher it starts as a DOS game does: where the launcher's window is, on the
// screen the launcher left (picture 97), its question in a box over it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

// The launcher's headers first: X11's macros would change them.
#include "frame/rasteriser.h"
#include "support/dos_screen.h"
#include "support/run_program.h"
#include "window/x_session.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ScratchDirectory;
using window_testing::XvfbServer;

// A program started from a terminal: a session of its own whose controlling terminal is a
// pseudo-terminal, as its standard input, output and error. What it writes there is kept.
class TerminalRun {
 public:
  TerminalRun(const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    testing_support::SpawnOptions options;
    options.extra_environment = environment;
    options.terminal = ptsname(master_);
    pid_ = testing_support::SpawnProgram(arguments, options);
  }
  ~TerminalRun() {
    if (!status_) {
      kill(pid_, SIGKILL);
      int ignored = 0;
      waitpid(pid_, &ignored, 0);
    }
    close(master_);
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // What the program has written on the terminal so far.
  const std::string& Output() {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(master_, buffer, sizeof buffer)) > 0) {
      output_.append(buffer, static_cast<std::size_t>(got));
    }
    return output_;
  }
  // The exit status, once the program has ended within `timeout`.
  std::optional<int> Wait(std::chrono::milliseconds timeout) {
    window_testing::WaitUntil(
        [&] {
          Output();
          int status = 0;
          if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          }
          return status_.has_value();
        },
        timeout);
    return status_;
  }

 private:
  int master_ = -1;
  pid_t pid_ = 0;
  std::optional<int> status_;
  std::string output_;
};

// The stand-in's window, once it has mapped: its title names it.
Window FindStandIn(const XvfbServer& server) {
  for (const Window window : server.ViewableWindows()) {
    if (server.WindowName(window).starts_with("zk2.exe")) return window;
  }
  return 0;
}

// The question in the window: yellow text on dark blue.
bool ShowsQuestion(const host::Image& shown) {
  int text = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const host::Rgb c = shown.At(x, y);
      if (c.r > 200 && c.g > 200 && c.b < 120) ++text;
    }
  }
  return text > 500;
}

// `shown` is `expected` but for a box: the pixels that differ lie within a rectangle much
// smaller than the picture.
::testing::AssertionResult AroundABox(const host::Image& shown, const host::Image& expected) {
  if (shown.width != expected.width || shown.height != expected.height) {
    return ::testing::AssertionFailure() << window_testing::Difference(shown, expected);
  }
  int left = shown.width, right = -1, top = shown.height, bottom = -1;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.At(x, y) == expected.At(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return ::testing::AssertionFailure() << "no box";
  if ((right - left + 1) * 10 > shown.width * 9 || (bottom - top + 1) * 2 > shown.height) {
    return ::testing::AssertionFailure() << "the picture differs from " << left << ", " << top
                                         << " to " << right << ", " << bottom;
  }
  return ::testing::AssertionSuccess();
}

class StandInWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    server_ = std::make_unique<XvfbServer>(1024, 768);
  }

  // Waits for the stand-in's window and sees the question in it.
  Window QuestionWindow(TerminalRun& run) {
    Window window = 0;
    EXPECT_TRUE(window_testing::WaitUntil(
        [&] {
          run.Output();
          window = FindStandIn(*server_);
          return window != 0 && ShowsQuestion(server_->Capture(window));
        },
        15s))
        << "no window with the question; on the terminal: " << run.Output();
    return window;
  }

  std::unique_ptr<XvfbServer> server_;
};

struct Answer {
  const char* name;
  KeySym key;  // 0: the window's close button
  int exit_code;
};

class StandInAnswerTest : public StandInWindowTest, public ::testing::WithParamInterface<Answer> {};

INSTANTIATE_TEST_SUITE_P(Answers, StandInAnswerTest,
                         ::testing::Values(Answer{"One", XK_1, 1}, Answer{"KeypadOne", XK_KP_1, 1},
                                           Answer{"Enter", XK_Return, 1}, Answer{"Zero", XK_0, 0},
                                           Answer{"Escape", XK_Escape, 0},
                                           Answer{"CloseButton", 0, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(StandInAnswerTest, AsksInItsWindowFromATerminalAndEndsWithTheAnswer) {
  std::vector<std::string> environment = server_->environment();
  environment.emplace_back("LAUNCHER_FRONTEND=window");
  TerminalRun game({ZK2_STAND_IN}, environment);
  const Window window = QuestionWindow(game);
  ASSERT_NE(window, 0u);
  // Alone, its window fits the desktop.
  const XWindowAttributes place = server_->Place(window);
  EXPECT_GE(place.x, 0);
  EXPECT_GE(place.y, 0);
  EXPECT_LE(place.x + place.width, 1024);
  EXPECT_LE(place.y + place.height, 768);
  if (GetParam().key == 0) {
    server_->Close(window);
  } else {
    server_->Focus(window);
    server_->PressKey(GetParam().key);
  }
  const auto status = game.Wait(10s);
  ASSERT_TRUE(status.has_value()) << "the answer did not end the stand-in";
  EXPECT_EQ(*status, GetParam().exit_code) << game.Output();
  EXPECT_EQ(game.Output().find("exit code"), std::string::npos)
      << "the question was asked on the terminal too: " << game.Output();
}

// As a user starts it: the launcher from a terminal, the window front end. After picture 96 the
// stand-in starts over picture 97 as a DOS game would: the launcher's window stays until the
// stand-in's takes its place, at its place and size (the screen, looked at every 17 ms, never
// shows the desktop there), picture 97 round its box; its answer brings the continuation screen.
TEST_F(StandInWindowTest, TheLaunchersGameStartsInItsPlaceOverPicture97) {
  ScratchDirectory game, record;
  testing_support::PutDemoPictures(game.path());
  std::filesystem::copy_file(ZK2_STAND_IN, game.path() / "zk2.exe");
  const auto trace_path = record.path() / "trace.txt";
  const auto headless = testing_support::RunLauncher(
      {"--frontend", "headless", "--dir", game.path().string(), "--keys", "a,k,c", "--record",
       record.path().string(), "--trace", trace_path.string()},
      {"ZK2_EXIT_CODE=1"});
  ASSERT_EQ(headless.exit_status, 0) << headless.standard_error;
  const auto trace = testing_support::Lines(testing_support::ReadFileText(trace_path));
  const std::string continuation = testing_support::ContinuationSnapshot(trace);
  const std::string game_start = testing_support::GameStartSnapshot(trace);
  ASSERT_FALSE(continuation.empty() || game_start.empty()) << "the headless run showed no game";
  const host::Image continuation_screen =
      window_testing::ReadPng(record.path() / (continuation + ".png"));
  const host::Image picture_97 = window_testing::ReadPng(record.path() / (game_start + ".png"));
  constexpr unsigned long kDesktop = 0xFF00FF;
  server_->PaintDesktop(kDesktop);

  TerminalRun launcher({LAUNCHER_BINARY, "--frontend", "window", "--mute", "--square-pixels",
                        "--dir", game.path().string()},
                       server_->environment());
  Window window = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] {
        launcher.Output();
        return (window = server_->FindWindow("launcher")) != 0;
      },
      10s))
      << launcher.Output();
  const XWindowAttributes place = server_->Place(window);
  // With square pixels the window is the screen enlarged a whole number of times.
  const host::Image expected_97 =
      window_testing::Enlarge(picture_97, std::max(place.width / picture_97.width, 1));
  server_->Focus(window);
  server_->PressKey(XK_a);
  std::this_thread::sleep_for(500ms);
  server_->PressKey(XK_k);

  Window question = 0;
  host::Image seen;
  bool asked = false;
  for (auto next = std::chrono::steady_clock::now(), until = next + 15s; !asked && next < until;
       next += 17ms) {
    std::this_thread::sleep_until(next);
    launcher.Output();
    seen = server_->CaptureArea(DefaultRootWindow(server_->display()), place.x, place.y,
                                place.width, place.height);
    for (int y = 0; y < seen.height; ++y) {
      for (int x = 0; x < seen.width; ++x) {
        const host::Rgb c = seen.At(x, y);
        ASSERT_FALSE(c.r == 0xFF && c.g == 0x00 && c.b == 0xFF)
            << "the desktop showed at " << x << ", " << y << " of the launcher's place";
      }
    }
    question = FindStandIn(*server_);
    asked = question != 0 && ShowsQuestion(seen) && AroundABox(seen, expected_97);
  }
  ASSERT_TRUE(asked) << AroundABox(seen, expected_97) << "; on the terminal: " << launcher.Output();
  const XWindowAttributes game_place = server_->Place(question);
  EXPECT_EQ(std::tie(game_place.x, game_place.y, game_place.width, game_place.height),
            std::tie(place.x, place.y, place.width, place.height));

  server_->Focus(question);
  server_->PressKey(XK_1);
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] {
        launcher.Output();
        const Window w = server_->FindWindow("launcher");
        return w != 0 && window_testing::SameImage(
                             server_->Capture(w),
                             window_testing::Enlarge(continuation_screen,
                                                     place.width / continuation_screen.width));
      },
      10s))
      << "no continuation screen after the answer; on the terminal: " << launcher.Output();
  EXPECT_EQ(launcher.Output().find("exit code"), std::string::npos)
      << "the question was asked on the terminal: " << launcher.Output();
}

}  // namespace
