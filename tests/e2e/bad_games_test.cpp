// Games that cannot start or end oddly, beyond the endings that the hand-off tests cover: a
// directory in the game's place, a game killed by SIGSEGV, a game that writes to the launcher's
// output, a DOS program where no DOSBox is installed, and a host game in a directory whose name
// holds blanks, quotes, a semicolon and a newline. Each: the run goes on to the exit screen, with
// the continuation screen only after exit code 1, and the user is told why a game did not run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using testing_support::Lines;
using testing_support::ReadFileText;
using testing_support::RunLauncher;
using testing_support::ScratchDirectory;
using testing_support::WriteFileBytes;

void PutScript(const std::filesystem::path& directory, const std::string& body) {
  const std::string script = "#!/bin/sh\n" + body + "\n";
  WriteFileBytes(directory / "zk2.exe", {script.begin(), script.end()});
  std::filesystem::permissions(directory / "zk2.exe", std::filesystem::perms::owner_all);
}

struct GameCase {
  const char* name;
  const char* directory_name;  // inside the scratch directory; "" for the scratch directory
  std::function<void(const std::filesystem::path& game)> put;
  std::vector<std::string> environment;
  const char* exec_answer;
  const char* return_code;
  bool continuation;
  // A line on standard error holds this, with {dir} for the game directory in whole; "" for no
  // line at all.
  const char* told;
  const char* printed;    // the launcher's standard output holds this
  bool relative = false;  // the game directory is given relative to the launcher's own
};

void PrintTo(const GameCase& c, std::ostream* out) {
  *out << c.name;
}

class BadGameTest : public ::testing::TestWithParam<GameCase> {};

INSTANTIATE_TEST_SUITE_P(
    Games, BadGameTest,
    ::testing::Values(
        GameCase{"ADirectory",
                 "",
                 [](const std::filesystem::path& game) {
                   std::filesystem::create_directory(game / "zk2.exe");
                 },
                 {},
                 "cf=1 ax=0002",
                 "ax=0000",
                 false,
                 "zk2.exe in {dir} is a directory, not a program",
                 ""},
        // Named in whole however it was given.
        GameCase{"NoneInADirectoryGivenRelatively",
                 "",
                 [](const std::filesystem::path& game) { WriteFileBytes(game / "dm96.c", {}); },
                 {},
                 "cf=1 ax=0002",
                 "ax=0000",
                 false,
                 "launcher: cannot start the game: no file zk2.exe in {dir}",
                 "",
                 true},
        // No core file: the game's own limit.
        GameCase{
            "KilledBySigsegv",
            "",
            [](const std::filesystem::path& game) {
              PutScript(game, "ulimit -c 0\nkill -SEGV $$");
            },
            {},
            "cf=0",
            "ax=0200",
            false,
            "launcher: zk2.exe was ended by signal 11 (Segmentation fault); taken as exit code 0",
            ""},
        GameCase{
            "WritesToTheLaunchersOutput",
            "",
            [](const std::filesystem::path& game) {
              PutScript(
                  game,
                  "echo the game on standard output\necho the game on standard error >&2\nexit 1");
            },
            {},
            "cf=0",
            "ax=0001",
            true,
            "the game on standard error",
            "the game on standard output\n"},
        // Bytes of machine code: mov ax,4C01h; int 21h.
        GameCase{"DosProgramWithoutDosBox",
                 "",
                 [](const std::filesystem::path& game) {
                   WriteFileBytes(game / "ZK2.EXE", {0xB8, 0x01, 0x4C, 0xCD, 0x21});
                 },
                 {"PATH=/nonexistent"},
                 "cf=1 ax=000b",
                 "ax=0000",
                 false,
                 "is a DOS program, and DOSBox, which runs it here, is not installed",
                 ""},
        GameCase{
            "HostGameInAStrangelyNamedDirectory",
            "a \"game\"; dir\nwith 'all' of it",
            [](const std::filesystem::path& game) { PutScript(game, "pwd -P > ran.txt\nexit 1"); },
            {},
            "cf=0",
            "ax=0001",
            true,
            "",
            ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_P(BadGameTest, TheRunGoesOnToTheExit) {
  const GameCase& c = GetParam();
  ScratchDirectory scratch;
  std::filesystem::path game = scratch.path();
  if (*c.directory_name != '\0') {
    game /= c.directory_name;
    std::filesystem::create_directory(game);
  }
  c.put(game);
  const auto trace_path = scratch.path() / "trace.txt";
  const auto result =
      RunLauncher({"--frontend", "headless", "--dir",
                   (c.relative ? std::filesystem::relative(game) : game).string(), "--keys",
                   c.continuation ? "a,k,c" : "a,k", "--trace", trace_path.string()},
                  c.environment);
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;

  const std::vector<std::string> trace = Lines(ReadFileText(trace_path));
  const auto has = [&](const std::string& line) {
    return std::find(trace.begin(), trace.end(), line) != trace.end();
  };
  EXPECT_TRUE(has(std::string("int21 ah=4b al=00 name=\"zk2.exe\" -> ") + c.exec_answer));
  EXPECT_TRUE(has(std::string("int21 ah=4d -> ") + c.return_code));
  EXPECT_EQ(has("spin 1000"), c.continuation) << "the continuation screen's pause";
  EXPECT_TRUE(has("int21 ah=4c al=00"));

  // Each notice is one line, whatever the directory's name holds; the pictures aside (there are
  // none here, or an empty one), only the game is told.
  std::vector<std::string> lines;
  for (const std::string& line : Lines(result.standard_error)) {
    if (line.starts_with("launcher: dm96.c: empty")) continue;
    if (line.find(": not found in ") != std::string::npos) {
      std::string shown = game.string();  // with its newline written as \n
      for (std::size_t at = 0; (at = shown.find('\n', at)) != std::string::npos; at += 2)
        shown.replace(at, 1, "\\n");
      EXPECT_TRUE(line.starts_with("launcher: dm9")) << line;
      EXPECT_TRUE(line.ends_with(": not found in " + shown)) << line;
    } else {
      lines.push_back(line);
    }
  }
  if (*c.told == '\0') {
    EXPECT_TRUE(lines.empty()) << result.standard_error;
  } else {
    std::string told = c.told;
    if (const auto at = told.find("{dir}"); at != std::string::npos) {
      told.replace(at, 5, std::filesystem::weakly_canonical(game).string());
    }
    ASSERT_EQ(lines.size(), 1u) << result.standard_error;
    EXPECT_NE(lines[0].find(told), std::string::npos) << lines[0];
  }
  EXPECT_EQ(result.standard_output, c.printed);
  if (std::string_view(c.name) == "HostGameInAStrangelyNamedDirectory") {
    EXPECT_EQ(ReadFileText(game / "ran.txt"), std::filesystem::canonical(game).string() + "\n");
  }
}

}  // namespace
