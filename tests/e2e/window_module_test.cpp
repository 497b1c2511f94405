// The window front end is a module that the launcher loads only for a window: the program
// itself needs no SDL2, a run without a window goes without the module, and a missing or broken
// module is told in one line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using testing_support::RunLauncher;
using testing_support::RunProgram;
using testing_support::ScratchDirectory;

const std::vector<std::string> kUnreachableDisplay = {"DISPLAY=:239",
                                                      "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};

int LineCount(const std::string& text) {
  return static_cast<int>(testing_support::Lines(text).size());
}

TEST(WindowModule, TheProgramLinksNoSdl) {
  // The dynamic loader lists what the program needs instead of running it.
  const auto listed = RunLauncher({}, {"LD_TRACE_LOADED_OBJECTS=1"});
  ASSERT_EQ(listed.exit_status, 0) << listed.standard_error;
  EXPECT_NE(listed.standard_output.find("libc.so"), std::string::npos) << listed.standard_output;
  EXPECT_EQ(listed.standard_output.find("libSDL2"), std::string::npos) << listed.standard_output;
}

// Nor the terminal front end's libraries: a headless run or a window maps none of them.
TEST(TerminalModule, TheProgramLinksNoTerminalLibrary) {
  const auto listed = RunLauncher({}, {"LD_TRACE_LOADED_OBJECTS=1"});
  ASSERT_EQ(listed.exit_status, 0) << listed.standard_error;
  for (const char* library : {"libchafa", "libglib", "libtermkey", "libtinfo"}) {
    EXPECT_EQ(listed.standard_output.find(library), std::string::npos) << listed.standard_output;
  }
}

struct ModuleCase {
  const char* name;
  const char* module_bytes;  // nullptr: no module beside the program
  std::vector<const char*> told;
};

class WindowModuleTest : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(WindowModuleTest, AWindowWithoutAWorkingModuleIsOneLineAndHeadlessStillRuns) {
  ScratchDirectory folder;
  ScratchDirectory game;
  // The episode's game, so that the folder is taken for an episode's and nothing is told.
  testing_support::WriteFileBytes(game.path() / "zk2.exe", {});
  const std::filesystem::path program = folder.path() / "launcher";
  std::filesystem::copy_file(LAUNCHER_BINARY, program);
  if (GetParam().module_bytes != nullptr) {
    testing_support::WriteFileBytes(
        folder.path() / "launcher-window.so",
        std::vector<std::uint8_t>(GetParam().module_bytes,
                                  GetParam().module_bytes + std::strlen(GetParam().module_bytes)));
  }

  // The module is looked for only once a display is there to show the window on.
  const auto window = RunProgram(program, {"--frontend", "window", "--dir", game.path().string()},
                                 kUnreachableDisplay);
  EXPECT_EQ(window.exit_status, 1) << window.standard_error;
  EXPECT_EQ(LineCount(window.standard_error), 1) << window.standard_error;
  for (const char* words : GetParam().told) {
    EXPECT_NE(window.standard_error.find(words), std::string::npos) << window.standard_error;
  }

  const auto headless = RunProgram(
      program, {"--frontend", "headless", "--keys", "esc", "--dir", game.path().string()});
  EXPECT_EQ(headless.exit_status, 0) << headless.standard_error;
  EXPECT_EQ(headless.standard_error, "");
}

INSTANTIATE_TEST_SUITE_P(
    Modules, WindowModuleTest,
    ::testing::Values(
        ModuleCase{"Missing", nullptr, {"not installed", "launcher-window.so", "lib/launcher"}},
        ModuleCase{
            "NotAModule", "not a shared object\n", {"cannot be loaded", "launcher-window.so"}}),
    [](const ::testing::TestParamInfo<ModuleCase>& row) { return std::string(row.param.name); });

}  // namespace
