// The stand-in game asks where the player is looking: in the window front end in a window of its
// own, even when the launcher was started from a terminal, and not a word of it on the terminal.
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

class StandInWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    // Wide enough for the whole of the stand-in's window: X gives no pixels of a window that
    // reaches past the screen's edge.
    server_ = std::make_unique<XvfbServer>(1280, 1024);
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
                                           Answer{"Zero", XK_0, 0}, Answer{"Escape", XK_Escape, 0},
                                           Answer{"CloseButton", 0, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(StandInAnswerTest, AsksInItsWindowFromATerminalAndEndsWithTheAnswer) {
  std::vector<std::string> environment = server_->environment();
  environment.emplace_back("LAUNCHER_FRONTEND=window");
  TerminalRun game({ZK2_STAND_IN}, environment);
  const Window window = QuestionWindow(game);
  ASSERT_NE(window, 0u);
  if (GetParam().key == 0) {
    server_->Close(window);
  } else {
    server_->Focus(window);
    server_->PressKey(GetParam().key);
  }
  const auto status = game.Wait(10s);
  ASSERT_TRUE(status.has_value()) << "the answer did not end the stand-in";
  EXPECT_EQ(*status, GetParam().exit_code);
  EXPECT_EQ(game.Output().find("exit code"), std::string::npos)
      << "the question was asked on the terminal too: " << game.Output();
}

// As a user starts it: the launcher from a terminal, the window front end; the stand-in asks in
// its window, and its answer brings back the launcher's window with the continuation screen.
TEST_F(StandInWindowTest, TheLauncherStartedFromATerminalHasItsGameAskInAWindow) {
  ScratchDirectory game, record;
  testing_support::PutDemoPictures(game.path());
  std::filesystem::copy_file(ZK2_STAND_IN, game.path() / "zk2.exe");
  const auto trace_path = record.path() / "trace.txt";
  const auto headless = testing_support::RunLauncher(
      {"--frontend", "headless", "--dir", game.path().string(), "--keys", "a,k,c", "--record",
       record.path().string(), "--trace", trace_path.string()},
      {"ZK2_EXIT_CODE=1"});
  ASSERT_EQ(headless.exit_status, 0) << headless.standard_error;
  const std::string continuation = testing_support::ContinuationSnapshot(
      testing_support::Lines(testing_support::ReadFileText(trace_path)));
  ASSERT_FALSE(continuation.empty()) << "the headless run showed no continuation screen";
  const host::Image continuation_screen =
      window_testing::ReadPng(record.path() / (continuation + ".png"));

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
  server_->Focus(window);
  server_->PressKey(XK_a);
  std::this_thread::sleep_for(500ms);
  server_->PressKey(XK_k);

  const Window question = QuestionWindow(launcher);
  ASSERT_NE(question, 0u);
  server_->Focus(question);
  server_->PressKey(XK_1);
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] {
        launcher.Output();
        const Window w = server_->FindWindow("launcher");
        if (w == 0) return false;
        // On this wide screen the window is the screen enlarged a whole number of times.
        const host::Image shown = server_->Capture(w);
        const int factor = std::max(shown.width / continuation_screen.width, 1);
        return window_testing::SameImage(shown,
                                         window_testing::Enlarge(continuation_screen, factor));
      },
      10s))
      << "no continuation screen after the answer; on the terminal: " << launcher.Output();
  EXPECT_EQ(launcher.Output().find("exit code"), std::string::npos)
      << "the question was asked on the terminal: " << launcher.Output();
}

}  // namespace
