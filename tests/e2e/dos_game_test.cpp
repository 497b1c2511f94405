// A DOS game run in DOSBox, headless (SDL's dummy drivers): it finds the launcher's screen as it
// was when the game started, byte for byte, and a game that runs too long is ended.
#include <gtest/gtest.h>
#include <unistd.h>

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
  const char* path = std::getenv("PATH");
  std::istringstream entries(path != nullptr ? path : "");
  for (std::string entry; std::getline(entries, entry, ':');) {
    if (!entry.empty() && access((std::filesystem::path(entry) / program).c_str(), X_OK) == 0)
      return true;
  }
  return false;
}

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
    std::vector<std::string> arguments = {"--frontend", "headless",
                                          "--dir",      game_.path().string(),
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

class DosScreenTest : public DosGameTest, public ::testing::WithParamInterface<ModeCase> {};

INSTANTIATE_TEST_SUITE_P(Modes, DosScreenTest,
                         ::testing::Values(ModeCase{"Cga", "a"}, ModeCase{"Mcga", "b"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(DosScreenTest, TheGameFindsTheLaunchersScreenAndItsExitCodeOneShowsTheContinuation) {
  testing_support::PutScreenProbe(game_.path());
  const ProgramResult result = Run(std::string(GetParam().menu_key) + ",k,c");
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");
  const auto expected = testing_support::ExpectedDosScreen(record_.path(), trace_);
  const auto found = ReadFileBytes(game_.path() / testing_support::kScreenProbeOutput);
  ASSERT_EQ(found.size(), expected.size());
  EXPECT_TRUE(found == expected) << "the game found another screen than the launcher left";
  EXPECT_TRUE(Has(trace_, "int21 ah=4d -> ax=0001"));
  EXPECT_TRUE(Has(trace_, "spin 1000")) << "no continuation screen";
}

// A game that never ends: headless, DOS or not, it is ended after the timeout, with one line,
// and the run goes on as after exit code 0, to the exit screen.
struct TimeoutCase {
  const char* name;
  std::vector<std::uint8_t> game;
};

void PrintTo(const TimeoutCase& c, std::ostream* out) {
  *out << c.name;
}

class GameTimeoutTest : public DosGameTest, public ::testing::WithParamInterface<TimeoutCase> {
 protected:
  void SetUp() override {
    if (GetParam().game.front() != '#') DosGameTest::SetUp();
  }
};

INSTANTIATE_TEST_SUITE_P(Games, GameTimeoutTest,
                         ::testing::Values(TimeoutCase{"DosLoopForEver", {0xEB, 0xFE}},  // jmp $
                                           TimeoutCase{
                                               "HostSleeping",
                                               {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n',
                                                's', 'l', 'e', 'e', 'p', ' ', '6', '0', '\n'}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(GameTimeoutTest, EndsAGameThatRunsLongerAndGoesOnAsAfterExitCodeZero) {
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
  EXPECT_LT(took, std::chrono::seconds(20));
}

}  // namespace
