// The Windows build's launcher handing a DOS game to DOSBox for Windows, both under Wine with an
// X server of the test's own: the game (the screen probe) finds the launcher's screen as it was
// when the game started, byte for byte, its exit code 1 comes back and the continuation screen
// follows. Runs when LAUNCHER_WINDOWS_BINARY names the Windows launcher.exe and
// LAUNCHER_WINDOWS_DOSBOX a DOSBox.exe for Windows (scripts/test names both).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/rasteriser.h"  // before Xlib's macros
#include "sdl/x_session.h"
#include "support/dos_screen.h"
#include "support/run_program.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Lines;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;
using testing_support::ScratchDirectory;

const char* Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

bool Has(const std::vector<std::string>& trace, std::string_view prefix) {
  for (const std::string& line : trace) {
    if (line.starts_with(prefix)) return true;
  }
  return false;
}

struct HandOffCase {
  const char* name;
  const char* menu_key;
  // The game folder inside the scratch directory.
  const char* folder;
};

void PrintTo(const HandOffCase& c, std::ostream* out) {
  *out << c.name;
}

class WineDosGameTest : public ::testing::TestWithParam<HandOffCase> {};

INSTANTIATE_TEST_SUITE_P(
    Games, WineDosGameTest,
    ::testing::Values(HandOffCase{"Cga", "a", "game"}, HandOffCase{"Mcga", "b", "game"},
                      HandOffCase{"McgaInAFolderWithSpaces", "b", "My Games/Episode 2 (1996)"},
                      HandOffCase{"CgaInAUnicodeFolder", "a", "Juegos/Episodio Ñ"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_P(WineDosGameTest, TheGameFindsTheLaunchersScreenAndItsExitCodeOneShowsTheContinuation) {
  const char* windows_launcher = Named("LAUNCHER_WINDOWS_BINARY");
  const char* dosbox = Named("LAUNCHER_WINDOWS_DOSBOX");
  if (windows_launcher == nullptr || dosbox == nullptr) {
    GTEST_SKIP() << "no Windows build and DOSBox for Windows named (LAUNCHER_WINDOWS_BINARY, "
                    "LAUNCHER_WINDOWS_DOSBOX)";
  }
  if (!sdl_testing::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  ScratchDirectory scratch;
  ScratchDirectory record;
  const std::filesystem::path game = scratch.path() / GetParam().folder;
  std::filesystem::create_directories(game);
  testing_support::PutScreenProbe(game);

  sdl_testing::XvfbServer server(1024, 768);
  // Wine reads the paths as Z:, the drive of the whole file system.
  sdl_testing::ChildProcess launcher(
      {LAUNCHER_SOURCE_DIR "/scripts/wine-run", "--fresh-server", windows_launcher, "--frontend",
       "headless", "--dir", game.string(), "--keys", std::string(GetParam().menu_key) + ",k,c",
       "--record", record.path().string(), "--trace", (record.path() / "trace.txt").string(),
       "--dosbox", dosbox},
      server.environment());
  // Wine takes its time the first time round.
  const auto status = launcher.Wait(120s);
  ASSERT_TRUE(status.has_value()) << "the run did not end";
  EXPECT_EQ(*status, 0) << launcher.standard_error();
  // Wine's own sound drivers may complain about the missing sound card; the launcher must not.
  EXPECT_EQ(launcher.standard_error().find("launcher:"), std::string::npos)
      << launcher.standard_error();

  const std::vector<std::string> trace = Lines(ReadFileText(record.path() / "trace.txt"));
  const auto expected = testing_support::ExpectedDosScreen(record.path(), trace);
  const auto found = ReadFileBytes(game / testing_support::kScreenProbeOutput);
  ASSERT_EQ(found.size(), expected.size()) << launcher.standard_error();
  EXPECT_TRUE(found == expected) << "the game found another screen than the launcher left";
  EXPECT_TRUE(Has(trace, "int21 ah=4d -> ax=0001")) << "exit code 1 did not come back";
  EXPECT_TRUE(Has(trace, "spin 1000")) << "no continuation screen";
}

}  // namespace
