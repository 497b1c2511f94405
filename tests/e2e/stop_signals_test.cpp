// SIGINT, SIGTERM and SIGHUP sent to the headless program while the game runs: the run ends
// cleanly, the game is ended too, and the program ends by the signal it was sent, without a core.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "support/child_process.h"
#include "support/run_program.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::ReadFileText;
using testing_support::ScratchDirectory;
using testing_support::WriteFileBytes;

struct SignalCase {
  const char* name;
  int signal;
  bool game_ignores_it;  // the game has to be killed outright
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class StopSignalTest : public ::testing::TestWithParam<SignalCase> {
 protected:
  // A game that notes its process number and waits far longer than any test.
  void PutGame(bool ignores_stop_signals) {
    const std::string script =
        std::string("#!/bin/sh\n") + (ignores_stop_signals ? "trap '' INT TERM HUP\n" : "") +
        "echo $$ > game.pid.new && mv game.pid.new game.pid\nexec sleep 60\n";
    WriteFileBytes(game_.path() / "zk2.exe", {script.begin(), script.end()});
    std::filesystem::permissions(game_.path() / "zk2.exe", std::filesystem::perms::owner_all);
  }
  // The game's process number, once it runs.
  pid_t WaitForGame() const {
    const auto pid_file = game_.path() / "game.pid";
    for (int i = 0; i < 1000 && !std::filesystem::exists(pid_file); ++i)
      std::this_thread::sleep_for(10ms);
    const std::string text = ReadFileText(pid_file);
    return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
  }
  static bool Gone(pid_t pid) {
    for (int i = 0; i < 100; ++i) {
      if (kill(pid, 0) != 0 && errno == ESRCH) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  ScratchDirectory game_;
};

INSTANTIATE_TEST_SUITE_P(
    WhileTheGameRuns, StopSignalTest,
    ::testing::Values(SignalCase{"Sigint", SIGINT, false}, SignalCase{"Sigterm", SIGTERM, false},
                      SignalCase{"Sighup", SIGHUP, false},
                      SignalCase{"SigtermToAGameThatIgnoresIt", SIGTERM, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_P(StopSignalTest, EndsTheRunAndTheGame) {
  const SignalCase& c = GetParam();
  PutGame(c.game_ignores_it);
  ChildProcess launcher(
      {LAUNCHER_BINARY, "--frontend", "headless", "--dir", game_.path().string(), "--keys", "b,k"});
  const pid_t game = WaitForGame();
  ASSERT_GT(game, 0) << "the game did not start: " << launcher.standard_error();
  ASSERT_EQ(kill(launcher.pid(), c.signal), 0);

  // The game is asked to end and, if it will not, killed after a grace of two seconds.
  const auto status = launcher.WaitStatus(10s);
  ASSERT_TRUE(status.has_value()) << "the launcher did not end";
  EXPECT_TRUE(WIFSIGNALED(*status)) << "exit status " << WEXITSTATUS(*status);
  if (WIFSIGNALED(*status)) {
    EXPECT_EQ(WTERMSIG(*status), c.signal);
    EXPECT_FALSE(WCOREDUMP(*status));
  }
  EXPECT_TRUE(Gone(game)) << "the game is still running";
  if (!Gone(game)) kill(game, SIGKILL);

  const std::string error = launcher.standard_error();
  const std::string told = "launcher: ended by signal " + std::to_string(c.signal);
  const auto at = error.find(told);
  EXPECT_NE(at, std::string::npos) << error;
  EXPECT_EQ(error.find(told, at + 1), std::string::npos) << error;
}

}  // namespace
