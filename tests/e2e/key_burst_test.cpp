// Ten thousand keys typed ahead of the title menu, through the program: the menu reads the
// fifteen that the BIOS buffer keeps; the rest, menu choices all, are dropped.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using testing_support::ReadFileText;
using testing_support::RunLauncher;
using testing_support::ScratchDirectory;

TEST(KeyBurst, AtTheMenuOnlyFifteenAreRead) {
  ScratchDirectory game;
  ScratchDirectory out;
  std::string keys;
  // The episode's game, so that the folder is taken for an episode's and nothing is told.
  testing_support::WriteFileBytes(game.path() / "zk2.exe", {});
  for (int i = 0; i < 10000; ++i) keys += i < 15 ? "start:x," : "start:b,";
  keys += "esc";
  const auto trace_path = out.path() / "trace.txt";
  const auto result = RunLauncher({"--frontend", "headless", "--dir", game.path().string(),
                                   "--keys", keys, "--trace", trace_path.string()});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");

  std::vector<std::string> read;
  std::istringstream trace(ReadFileText(trace_path));
  const std::string prefix = "int21 ah=06 dl=ff -> zf=0 al=";
  bool graphics = false;
  for (std::string line; std::getline(trace, line);) {
    if (line.starts_with(prefix)) read.push_back(line.substr(prefix.size()));
    if (line == "int10 ah=00 al=13") graphics = true;
  }
  std::vector<std::string> expected(15, "78");
  expected.push_back("1b");
  EXPECT_EQ(read, expected);
  EXPECT_FALSE(graphics) << "a dropped b reached the menu";
}

}  // namespace
