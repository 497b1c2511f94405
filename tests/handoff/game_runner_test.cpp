// The host's game runner: a game still running when the launcher has to end is ended with it.
#include "handoff/game_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/run_program.h"

namespace {

using Clock = std::chrono::steady_clock;

void PutScript(const std::filesystem::path& path, const std::string& text) {
  testing_support::WriteFileBytes(path, {text.begin(), text.end()});
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(GameRunnerTest, AGameStillRunningEndsWithTheRunner) {
#ifdef _WIN32
  GTEST_SKIP() << "a shell script is no Windows program: game_runner_windows_test.cpp";
#endif
  testing_support::ScratchDirectory game;
  const auto program = game.path() / "zk2.exe";
  // One that does not end on SIGTERM, either.
  PutScript(program, "#!/bin/sh\ntrap '' TERM\nwhile :; do sleep 1; done\n");
  const auto started = Clock::now();
  {
    host::GameRunner runner(host::GameRunnerSettings{});
    ASSERT_FALSE(runner.Start(program, {}).has_value());
    EXPECT_FALSE(runner.WaitForEnd(std::chrono::milliseconds(100)).has_value());
  }
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(10));
}

}  // namespace
