// The program as a user runs it headless: the title screen, ESC, the exit screen; usage errors;
// a run whose keys run out.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/expected_screens.h"
#include "support/run_program.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::Lines;
using testing_support::ReadFileText;
using testing_support::RunLauncher;
using testing_support::ScratchDirectory;

TEST(HeadlessRun, EscShowsTheTitleThenLeavesThroughTheExitScreen) {
  ScratchDirectory game;
  // The episode's game, so that the folder is taken for an episode's and nothing is told.
  testing_support::WriteFileBytes(game.path() / "zk2.exe", {});
  ScratchDirectory out;
  const auto record = out.path() / "record";
  const auto trace = out.path() / "trace.txt";
  const auto result = RunLauncher({"--frontend", "headless", "--dir", game.path().string(),
                                   "--keys", "esc", "--record", record.string(), "--trace",
                                   trace.string()});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_error, "");

  EXPECT_EQ(testing_support::DescribeDifferences(testing_support::ExpectedTitleScreen(),
                                                 ReadFileBytes(record / "001-text.bin")),
            "");
  EXPECT_EQ(testing_support::DescribeDifferences(testing_support::ExpectedExitScreen(),
                                                 ReadFileBytes(record / "002-text.bin")),
            "");
  EXPECT_TRUE(std::filesystem::exists(record / "001.png"));
  EXPECT_TRUE(std::filesystem::exists(record / "002.png"));
  EXPECT_FALSE(std::filesystem::exists(record / "003-text.bin"));

  // Text mode only, no sound, no file: the whole conversation with the PC.
  const std::vector<std::string> expected = {
      "int10 ah=00 al=03",
      "snapshot 001 text key-wait",
      "int21 ah=06 dl=ff -> zf=0 al=1b",
      "int10 ah=00 al=03",
      "cli",
      "peek 0040:001a -> 20",
      "poke 0040:001c 20",
      "sti",
      "int21 ah=4c al=00",
      "snapshot 002 text end",
  };
  EXPECT_EQ(Lines(ReadFileText(trace)), expected);
}

// An extended key counts as its scan code at the menu: F7 (41h) is A, F8 (42h) is B.
TEST(HeadlessRun, FunctionKeysChooseTheGraphicsModeAsTheirScanCodes) {
  const struct {
    const char* key;
    const char* mode_set;
    const char* picture;
  } cases[] = {{"f8", "int10 ah=00 al=13", "name=\"dm96.v\""},
               {"f7", "int10 ah=00 al=04", "name=\"dm96.c\""},
               {"ctrl+f5", "int10 ah=00 al=13", "name=\"dm96.v\""},
               {"ctrl+f4", "int10 ah=00 al=04", "name=\"dm96.c\""}};
  for (const auto& c : cases) {
    ScratchDirectory game;
    const auto trace = game.path() / "trace.txt";
    // After the choice, the first key wait is the one after picture 96; no key is left for it.
    const auto result = RunLauncher({"--frontend", "headless", "--dir", game.path().string(),
                                     "--keys", c.key, "--trace", trace.string()});
    EXPECT_EQ(result.exit_status, 3) << c.key << ": " << result.standard_error;
    const std::string text = ReadFileText(trace);
    EXPECT_NE(text.find(c.mode_set), std::string::npos) << c.key << "\n" << text;
    EXPECT_NE(text.find(c.picture), std::string::npos) << c.key << "\n" << text;
  }
}

TEST(HeadlessRun, StopsWithStatus3NamingTheScreenWhenTheKeysRunOut) {
  ScratchDirectory game;
  const auto result =
      RunLauncher({"--frontend", "headless", "--dir", game.path().string(), "--keys", "x,ctrl+c"});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_NE(result.standard_error.find("title screen"), std::string::npos) << result.standard_error;
}

TEST(HeadlessRun, UnknownKeyNameIsAUsageError) {
  const auto result = RunLauncher({"--frontend", "headless", "--keys", "a,f13"});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.standard_error.find("f13"), std::string::npos) << result.standard_error;
}

}  // namespace
