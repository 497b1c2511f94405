// The game runner on Windows: a Windows program started by its full path in its own folder,
// with no arguments and the launcher's environment, its exit code handed back; a DOS program
// for DOSBox; what Windows cannot run, told.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "handoff/game_runner.h"
#include "handoff/program_kind.h"
#include "os/wide_text_windows.h"
#include "support/run_program.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::ReadFileText;
using testing_support::ScratchDirectory;
using testing_support::WriteFileBytes;

// A folder with a name of the kind a user gives one: spaces, a letter beyond ASCII.
std::filesystem::path GameFolder(const ScratchDirectory& scratch) {
  const auto folder = scratch.path() / u8"Juegos" / u8"Episodio \u00d1 y m\u00e1s";
  std::filesystem::create_directories(folder);
  return folder;
}

// Copies the probe in under the name a test wants. copy_file throws if that name is already in the
// folder, so each name can be put there once.
std::filesystem::path PutProbe(const std::filesystem::path& folder, const char* name) {
  const auto program = folder / name;
  std::filesystem::copy_file(GAME_PROBE_BINARY, program);
  return program;
}

// Waits in slices of 50 ms until the runner reports an end, for at most 60 seconds. No value means
// the game had not ended by then, so a game that hangs fails its test instead of blocking the
// whole run.
std::optional<pc::ChildExit> RunToEnd(host::GameRunner& runner) {
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < deadline) {
    if (auto exit = runner.WaitForEnd(std::chrono::milliseconds(50))) return exit;
  }
  return std::nullopt;
}

TEST(WindowsProgramRunner, RunsTheGameInItsFolderWithNoArgumentsAndGivesItsExitCodeBack) {
  ScratchDirectory scratch;
  const auto folder = GameFolder(scratch);
  const auto program = PutProbe(folder, "ZK2.EXE");
  // Set in this process, because neither the settings nor Start is given an environment: the probe
  // sees these values only if it inherits them. It ends with the 2 and writes the note as its
  // third line.
  SetEnvironmentVariableW(L"PROBE_EXIT_CODE", L"2");
  SetEnvironmentVariableW(L"PROBE_NOTE", L"from the launcher");

  host::GameRunner runner(host::GameRunnerSettings{});
  const auto failure = runner.Start(program, {});
  ASSERT_FALSE(failure.has_value()) << failure->message;
  const auto exit = RunToEnd(runner);
  // A null value deletes the variable; an empty string would not be the same request.
  SetEnvironmentVariableW(L"PROBE_EXIT_CODE", nullptr);
  SetEnvironmentVariableW(L"PROBE_NOTE", nullptr);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->ending, pc::ChildEnding::Normal);
  EXPECT_EQ(exit->exit_code, 2);
  // The probe writes its folder as UTF-8 and in binary mode, so the text is compared byte for byte
  // with plain "\n" ends. The "1" is its argument count: the program's name and nothing after it.
  const std::u8string expected_folder = folder.u8string();
  EXPECT_EQ(
      ReadFileText(folder / "probe.txt"),
      std::string(expected_folder.begin(), expected_folder.end()) + "\n1\nfrom the launcher\n");
}

TEST(WindowsProgramRunner, AGameStillRunningEndsWithTheRunner) {
  ScratchDirectory scratch;
  const auto folder = GameFolder(scratch);
  const auto program = PutProbe(folder, "zk2.exe");
  // Has to be there before Start: the probe looks for it once its notes are written, and loops for
  // as long as it finds it. Nothing removes it during the test, so the probe does not end by
  // itself.
  WriteFileBytes(folder / "hang.txt", {'1'});
  const auto started = Clock::now();
  {
    // The inner scope destroys the runner before the checks below, which are about what its
    // destructor leaves behind. The 200 ms wait with no result shows that the game was still
    // running at that point.
    host::GameRunner runner(host::GameRunnerSettings{});
    ASSERT_FALSE(runner.Start(program, {}).has_value());
    EXPECT_FALSE(runner.WaitForEnd(std::chrono::milliseconds(200)).has_value());
  }
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(10));
  // The program is gone: its file can be removed.
  std::error_code error;
  EXPECT_TRUE(std::filesystem::remove(program, error)) << error.message();
}

// Zeros but for the "MZ" mark and the offset, stored low byte first at 0x3C to 0x3F: 0x1234
// becomes 34 12 00 00. The size must be at least 0x40, or the writes run past the end.
std::vector<std::uint8_t> MzHeader(std::uint32_t new_header_offset, std::size_t size) {
  std::vector<std::uint8_t> bytes(size, 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[0x3C + i] = static_cast<std::uint8_t>(new_header_offset >> (8 * i));
  }
  return bytes;
}

TEST(WindowsProgramRunner, ADosGameWithoutDosBoxSaysWhereDosBoxWasLookedFor) {
  ScratchDirectory scratch;
  const auto folder = GameFolder(scratch);
  WriteFileBytes(folder / "ZK2.EXE", MzHeader(0, 0x200));
  // The call returns the length without the closing null, and resize cuts the buffer to it.
  const std::wstring saved_path = [] {
    std::wstring value(32768, L'\0');
    value.resize(GetEnvironmentVariableW(L"PATH", value.data(), 32768));
    return value;
  }();
  // With PATH cut down to the scratch folder, a DOSBox installed on the machine is not found
  // through it. The old value goes back before the first ASSERT, which may leave the test early.
  SetEnvironmentVariableW(L"PATH", scratch.path().wstring().c_str());
  host::GameRunner runner(host::GameRunnerSettings{});
  const auto failure = runner.Start(folder / "ZK2.EXE", {});
  SetEnvironmentVariableW(L"PATH", saved_path.c_str());
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->message.find("is a DOS program, and DOSBox"), std::string::npos)
      << failure->message;
  EXPECT_NE(failure->message.find("DOSBox*"), std::string::npos) << failure->message;
  EXPECT_NE(failure->message.find("nor on PATH; name one with --dosbox PATH"), std::string::npos)
      << failure->message;
}

}  // namespace
