// A DOS game run in DOSBox, headless (SDL's dummy drivers): it finds the launcher's screen as it
// was when the game started, byte for byte, and the keys typed for it ahead in the BIOS keyboard
// buffer; the DOS demo runs to its end; a game that runs too long is ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/dos_screen.h"
#include "support/run_program.h"

namespace {

using testing_support::Lines;
using testing_support::ProgramResult;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;
using testing_support::RunLauncher;
using testing_support::ScratchDirectory;

bool OnPath(const char* program) {
  return testing_support::FindOnPath(program).has_value();
}

// Matches the start of a line only, so callers can leave out whatever the trace writes after the
// part they care about.
bool Has(const std::vector<std::string>& trace, std::string_view prefix) {
  for (const std::string& line : trace) {
    if (line.starts_with(prefix)) return true;
  }
  return false;
}

class DosGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("dosbox")) GTEST_SKIP() << "DOSBox is not installed here: no DOS game tests";
  }
  ProgramResult Run(const std::string& keys, std::vector<std::string> more = {}) {
    return RunIn(game_.path(), keys, std::move(more));
  }
  ProgramResult RunIn(const std::filesystem::path& game, const std::string& keys,
                      std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"--frontend", "headless",
                                          "--dir",      game.string(),
                                          "--keys",     keys,
                                          "--trace",    trace_path().string(),
                                          "--record",   record_.path().string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    ProgramResult result = RunLauncher(arguments);
    trace_ = Lines(ReadFileText(trace_path()));
    return result;
  }
  std::filesystem::path trace_path() const { return record_.path() / "trace.txt"; }

  ScratchDirectory game_;
  ScratchDirectory record_;
  std::vector<std::string> trace_;
};

struct ModeCase {
  const char* name;
  const char* menu_key;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << c.name;
}

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class DosScreenTest : public DosGameTest, public ::testing::WithParamInterface<ModeCase> {};

INSTANTIATE_TEST_SUITE_P(Modes, DosScreenTest,
                         ::testing::Values(ModeCase{"Cga", "a"}, ModeCase{"Mcga", "b"}),
                         [](const auto& test) { return std::string(test.param.name); });

// The probe saves the screen it finds to a file in the game directory and ends with code 1. The
// third key, "c", is for the continuation screen which that code brings.
TEST_P(DosScreenTest, TheGameFindsTheLaunchersScreenAndItsExitCodeOneShowsTheContinuation) {
  testing_support::PutScreenProbe(game_.path());
  const ProgramResult result = Run(std::string(GetParam().menu_key) + ",k,c");
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");
  // Built from the launcher's own snapshots and trace, so it needs the completed run above.
  const auto expected = testing_support::ExpectedDosScreen(record_.path(), trace_);
  const auto found = ReadFileBytes(game_.path() / testing_support::kScreenProbeOutput);
  ASSERT_EQ(found.size(), expected.size());
  // Comparing inside EXPECT_TRUE keeps GoogleTest from printing two whole screens of bytes on a
  // mismatch.
  EXPECT_TRUE(found == expected) << "the game found another screen than the launcher left";
  EXPECT_TRUE(Has(trace_, "int21 ah=4d -> ax=0001"));
  EXPECT_TRUE(Has(trace_, "spin 1000")) << "no continuation screen";
}

// Keys typed for the game before it starts (--keys game:K) wait in the BIOS keyboard buffer as
// keys typed ahead do: the game reads them in order, the first 15 of them; those that found the
// buffer full are dropped, as the BIOS drops them.
TEST_F(DosGameTest, KeysTypedForTheGameWaitInTheBiosBufferFifteenAtMost) {
  testing_support::PutDemoPictures(game_.path());
  std::filesystem::copy_file(FRAME_PROBE_PROGRAM, game_.path() / "ZK2.EXE");
  std::string keys = "b,k";
  for (const char key : std::string("1234567890abcdefg")) keys += std::string(",game:") + key;
  const ProgramResult result = Run(keys + ",c");
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");
  // A PC keyboard's scan codes (the digits 02h to 0Bh; a, b, c, d, e) and the characters.
  const std::vector<std::uint16_t> words = {0x0231, 0x0332, 0x0433, 0x0534, 0x0635,
                                            0x0736, 0x0837, 0x0938, 0x0A39, 0x0B30,
                                            0x1E61, 0x3062, 0x2E63, 0x2064, 0x1265};
  std::vector<std::uint8_t> expected;
  for (const std::uint16_t word : words) {
    expected.push_back(static_cast<std::uint8_t>(word & 0xFF));
    expected.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  EXPECT_EQ(ReadFileBytes(game_.path() / "KEYS.OUT"), expected);
  EXPECT_TRUE(Has(trace_, "spin 1000")) << "no continuation screen";
}

// The demo's DOS game directory, scripted: its stand-in reads the key typed for it, 1, and the
// continuation screen follows; the run takes seconds, not the headless game timeout.
TEST_F(DosGameTest, TheDosDemoRunsToItsEndWithTheKeyTypedForItsGame) {
  const auto start = std::chrono::steady_clock::now();
  const ProgramResult result =
      RunIn(std::filesystem::path(LAUNCHER_BUILD_DIR) / "demo-dos", "b,k,game:1,c");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");
  EXPECT_TRUE(Has(trace_, "int21 ah=4d -> ax=0001")) << "the game's exit code 1 did not come back";
  EXPECT_TRUE(Has(trace_, "spin 1000")) << "no continuation screen";
  EXPECT_LT(took, std::chrono::seconds(20));
}

// A game that never ends: headless, DOS or not, it is ended after the timeout, with one line,
// and the run goes on as after exit code 0, to the exit screen.
struct TimeoutCase {
  const char* name;
  // Written as it stands to zk2.exe. A first byte of '#' marks a host script; SetUp relies on
  // that, so the vector must not be empty.
  std::vector<std::uint8_t> game;
};

void PrintTo(const TimeoutCase& c, std::ostream* out) {
  *out << c.name;
}

class GameTimeoutTest : public DosGameTest, public ::testing::WithParamInterface<TimeoutCase> {
 protected:
  // A host script needs no DOSBox, so that case skips the base check and runs on machines without
  // it.
  void SetUp() override {
    if (GetParam().game.front() != '#') DosGameTest::SetUp();
  }
};

// The script sleeps for 60 s, far beyond the timeout of 2 s and the test's bound of 20 s, so it
// can't pass by ending on its own.
INSTANTIATE_TEST_SUITE_P(Games, GameTimeoutTest,
                         ::testing::Values(TimeoutCase{"DosLoopForEver", {0xEB, 0xFE}},  // jmp $
                                           TimeoutCase{
                                               "HostSleeping",
                                               {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n',
                                                's', 'l', 'e', 'e', 'p', ' ', '6', '0', '\n'}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(GameTimeoutTest, EndsAGameThatRunsLongerAndGoesOnAsAfterExitCodeZero) {
  // With pictures in place there are no notices about missing ones, and standard error can be
  // compared as a whole.
  testing_support::PutDemoPictures(game_.path());
  testing_support::WriteFileBytes(game_.path() / "zk2.exe", GetParam().game);
  std::filesystem::permissions(game_.path() / "zk2.exe", std::filesystem::perms::owner_all);
  const auto start = std::chrono::steady_clock::now();
  const ProgramResult result = Run("a,k", {"--game-timeout", "2"});
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(Lines(result.standard_error),
            std::vector<std::string>{"launcher: zk2.exe ran longer than 2 s (--game-timeout) and "
                                     "was ended; taken as exit code 0"});
  EXPECT_TRUE(Has(trace_, "int21 ah=4d -> ax=0000"));
  EXPECT_FALSE(Has(trace_, "spin 1000"));
  // Leaves ample time for DOSBox to start and be ended, yet stays well under the script's 60 s.
  EXPECT_LT(took, std::chrono::seconds(20));
}

// A DOSBox that fails says what it says into its log, never into the notice: one line that
// names the log, which is kept after the run. Of what is in the temporary directory, the run
// removes only the session directories that killed runs left in the launcher's own directory:
// marked as the launcher marks them, unlocked, and holding nothing the session did not write.
// Directories that only look like them, or that a running launcher holds, or that hold anything
// else, stay whole, and so does the game directory behind a left directory's drive C.
TEST_F(DosGameTest, AFailingDosBoxIsToldInOneLineAndOnlyLeftSessionDirectoriesGo) {
  ScratchDirectory temporary;
  const std::filesystem::path game = temporary.path() / "launcher-dosbox-mygame";
  std::filesystem::create_directory(game);
  testing_support::PutScreenProbe(game);
  testing_support::WriteFileBytes(game / "save.dat", {1, 2, 3});
  const std::filesystem::path fake_dosbox = record_.path() / "dosbox";
  const std::string script =
      "#!/bin/sh\nprintf '\\033[2J\\033[1;1Hsomething broke\\n\\033[0m'\nexit 3\n";
  testing_support::WriteFileBytes(fake_dosbox, {script.begin(), script.end()});
  std::filesystem::permissions(fake_dosbox, std::filesystem::perms::owner_all);

  // Look-alikes in the temporary directory itself, one as the launcher once named its own.
  const std::filesystem::path kept_copy = temporary.path() / "launcher-dosbox-AB12CD.keep";
  const std::filesystem::path old_style = temporary.path() / "launcher-dosbox-Old001";
  for (const auto& directory : {kept_copy, old_style}) {
    std::filesystem::create_directory(directory);
    testing_support::WriteFileBytes(directory / "notes.txt", {'n'});
    testing_support::WriteFileBytes(directory / "lock", {});
  }
  // The launcher's own directory, with what earlier runs left in it.
  const std::filesystem::path own = temporary.path() / ("launcher-" + std::to_string(geteuid()));
  std::filesystem::create_directory(own);
  std::filesystem::permissions(own, std::filesystem::perms::owner_all);
  const std::string marker =
      "Made by the launcher for one run of DOSBox, and removed by it when the run is over.\n";
  const auto session = [&](const char* name, bool marked) {
    const std::filesystem::path directory = own / name;
    std::filesystem::create_directories(directory / "d");
    testing_support::WriteFileBytes(directory / "lock", {});
    testing_support::WriteFileBytes(directory / "d" / "RUN.BAT", {'@'});
    testing_support::WriteFileBytes(directory / "dosbox.conf", {'#'});
    if (marked) {
      testing_support::WriteFileBytes(directory / "launcher-session",
                                      {marker.begin(), marker.end()});
    }
    return directory;
  };
  const std::filesystem::path left = session("dosbox-Left01", true);
  std::filesystem::create_directory_symlink(game, left / "c");
  const std::filesystem::path held = session("dosbox-Held01", true);
  const int held_lock = open((held / "lock").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held_lock, 0);
  ASSERT_EQ(flock(held_lock, LOCK_EX), 0);
  const std::filesystem::path foreign = session("dosbox-Alien1", true);
  testing_support::WriteFileBytes(foreign / "notes.txt", {'n'});
  // Its lock made but not yet taken: a launcher that is making it now.
  const std::filesystem::path unmarked = session("dosbox-Race01", false);

  std::vector<std::string> arguments = {"--frontend", "headless", "--dir",    game.string(),
                                        "--keys",     "a,k",      "--dosbox", fake_dosbox.string()};
  const ProgramResult result = RunLauncher(arguments, {"TMPDIR=" + temporary.path().string()});
  close(held_lock);
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  const auto lines = Lines(result.standard_error);
  ASSERT_EQ(lines.size(), 1u) << result.standard_error;
  const std::string prefix =
      "launcher: DOSBox ended (status 3) before ZK2.EXE did; taken as exit code 0; DOSBox's "
      "output is in ";
  ASSERT_TRUE(lines[0].starts_with(prefix)) << lines[0];
  const std::filesystem::path log = lines[0].substr(prefix.size());
  EXPECT_EQ(log.parent_path(), own);
  EXPECT_NE(ReadFileText(log).find("something broke"), std::string::npos);

  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_EQ(ReadFileBytes(game / "save.dat"), (std::vector<std::uint8_t>{1, 2, 3}));
  for (const auto& kept : {kept_copy, old_style, held, foreign, unmarked}) {
    EXPECT_TRUE(std::filesystem::exists(kept / "lock")) << kept;
  }
  EXPECT_TRUE(std::filesystem::exists(kept_copy / "notes.txt"));
  EXPECT_TRUE(std::filesystem::exists(foreign / "notes.txt"));
  std::vector<std::string> in_own;
  for (const auto& entry : std::filesystem::directory_iterator(own)) {
    in_own.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(in_own.size(), 4u) << "the run's own directory was not removed";
}

// Another user's directory where the launcher's own would be is never used: the game cannot
// start, in one line, and the run goes on.
TEST_F(DosGameTest, ADirectoryOthersMayEnterInPlaceOfTheLaunchersOwnIsNotUsed) {
  ScratchDirectory temporary;
  testing_support::PutScreenProbe(game_.path());
  const std::filesystem::path own = temporary.path() / ("launcher-" + std::to_string(geteuid()));
  std::filesystem::create_directory(own);
  std::filesystem::permissions(own, std::filesystem::perms::all);
  std::vector<std::string> arguments = {"--frontend",          "headless", "--dir",
                                        game_.path().string(), "--keys",   "a,k"};
  const ProgramResult result = RunLauncher(arguments, {"TMPDIR=" + temporary.path().string()});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(Lines(result.standard_error),
            std::vector<std::string>{"launcher: cannot start the game: " + own.string() +
                                     ": other users may open it"});
  EXPECT_TRUE(std::filesystem::is_empty(own));
}

}  // namespace
