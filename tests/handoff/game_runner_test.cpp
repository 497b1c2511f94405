// The host's game runner: a game still running when the launcher has to end is ended with it.
#include "handoff/game_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/run_program.h"
#include "support/test_front_end.h"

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

// A game of this system starts as a DOS game does, on the launcher's screen: it is given a screen
// file (mode, colour select, cursor row, column, start and end line, the 768 DAC levels, then the
// mode's memory) and where the launcher's window is; the file goes when the game has ended.
TEST(GameRunnerTest, AGameOfThisSystemIsHandedTheScreenAndTheWindowsPlace) {
#ifdef _WIN32
  GTEST_SKIP() << "a shell script is no Windows program";
#endif
  testing_support::TestMachine pc;
  pc.machine.SetVideoMode(0x13);
  const std::vector<std::uint8_t> levels = {63, 0, 0, 0, 63, 0};
  pc.machine.SetDacBlock(1, 2, levels);
  for (std::uint16_t offset = 0; offset < 64000; ++offset) {
    pc.machine.memory().Write8(pc::kVgaSegment, offset, static_cast<std::uint8_t>(offset % 3));
  }
  std::vector<std::uint8_t> expected = {0x13,
                                        pc.machine.video().cga_color_select,
                                        pc.machine.video().cursor_row,
                                        pc.machine.video().cursor_column,
                                        pc.machine.video().cursor.start_line,
                                        pc.machine.video().cursor.end_line};
  expected.insert(expected.end(), pc.machine.video().dac.begin(), pc.machine.video().dac.end());
  EXPECT_EQ(std::vector<std::uint8_t>(expected.begin() + 9, expected.begin() + 15), levels);
  for (int offset = 0; offset < 64000; ++offset) {
    expected.push_back(static_cast<std::uint8_t>(offset % 3));
  }
  expected.push_back(0);  // no keys typed ahead

  testing_support::ScratchDirectory game;
  PutScript(game.path() / "zk2.exe",
            "#!/bin/sh\ncp \"$LAUNCHER_SCREEN\" screen.copy\n"
            "printf %s \"$LAUNCHER_SCREEN\" > screen.name\n"
            "printf %s \"$LAUNCHER_WINDOW\" > window.txt\n");
  struct PlacedWindow : host::DesktopWindow {
    std::optional<host::WindowPlace> Place() const override {
      return host::WindowPlace{10, 20, 640, 480, false};
    }
  } window;
  host::GameRunnerSettings settings;
  settings.stage.watched = true;
  settings.stage.window = &window;
  host::GameRunner runner(std::move(settings));
  runner.Attach(pc.machine);
  ASSERT_FALSE(runner.Start(game.path() / "zk2.exe", {}).has_value());
  std::optional<pc::ChildExit> exit;
  for (int i = 0; i < 100 && !exit; ++i) exit = runner.WaitForEnd(std::chrono::milliseconds(100));
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(testing_support::ReadFileText(game.path() / "window.txt"), "10,20,640,480");
  EXPECT_TRUE(testing_support::ReadFileBytes(game.path() / "screen.copy") == expected);
  const std::filesystem::path handed = testing_support::ReadFileText(game.path() / "screen.name");
  EXPECT_FALSE(handed.empty());
  EXPECT_FALSE(std::filesystem::exists(handed)) << "the screen file outlived the game";
}

}  // namespace
