// What a user reads when a command line or the place it runs in is wrong: one line in plain
// words naming the option, what was given and what it takes; never the option library's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

using testing_support::RunLauncher;
using testing_support::ScratchDirectory;

int LineCount(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

TEST(UsageMessages, OptionAndKeyListErrorsAreOneLineInTheUsersWords) {
  ScratchDirectory game;
  const std::string dir = game.path().string();
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> words;  // each must appear in the line
  } cases[] = {
      {"unknown front end",
       {"--frontend", "foo"},
       {"--frontend", "\"foo\"", "auto, window, terminal or headless"}},
      {"a number for a front end", {"--frontend", "3"}, {"--frontend", "\"3\"", "not a front end"}},
      {"unknown colours", {"--colors", "99"}, {"--colors", "\"99\"", "24bit, 256, 16 or 8"}},
      {"a word for a number", {"--turn-us", "abc"}, {"--turn-us", "\"abc\"", "not a whole number"}},
      {"a number out of range", {"--turn-us", "0"}, {"--turn-us", "outside 1 to 1000000"}},
      {"an option without its value", {"--frontend"}, {"--frontend", "needs a value"}},
      {"an unknown option", {"--bogus"}, {"unknown option", "--bogus"}},
      // Told as a mistyped option, not as a game directory named by the value after it.
      {"a mistyped option with a value",
       {"--frontent", "sdl"},
       {"unknown option \"--frontent\"; did you mean --frontend?"}},
      {"the beginning of an option",
       {"--front", "sdl"},
       {"unknown option \"--front\"; did you mean --frontend?"}},
      {"another spelling of an option",
       {"--colour", "256"},
       {"unknown option \"--colour\"; did you mean --colors?"}},
      {"one dash for two", {"-frontend", "window"}, {"\"-frontend\"; did you mean --frontend?"}},
      {"a mistyped option with its value after =",
       {"--dosbox-config=x.conf"},
       {"\"--dosbox-config\"; did you mean --dosbox-conf?"}},
      {"an unknown option after the value of another", {"--keys", "a", "--kes"}, {"--keys?"}},
      {"a missing game directory", {"--dir", dir + "/none"}, {"--dir", "no directory"}},
      {"an empty item inside the key list", {"--keys", "a,,b"}, {"--keys", "item 2", "empty"}},
      {"an empty item at the end of the key list", {"--keys", "a,"}, {"--keys", "item 2", "empty"}},
      {"an unknown key", {"--keys", "a,f13"}, {"--keys", "f13"}},
      {"an empty record directory", {"--record", ""}, {"--record", "empty name"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"--frontend", "headless", "--dir", dir};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto result = RunLauncher(arguments);
    EXPECT_EQ(result.exit_status, 2) << c.name << ": " << result.standard_error;
    EXPECT_EQ(LineCount(result.standard_error), 1) << c.name << ": " << result.standard_error;
    for (const auto& word : c.words) {
      EXPECT_NE(result.standard_error.find(word), std::string::npos)
          << c.name << ": no \"" << word << "\" in: " << result.standard_error;
    }
    for (const char* internal : {"Check", "FAILED", "->", "not in range", "Try '"}) {
      EXPECT_EQ(result.standard_error.find(internal), std::string::npos)
          << c.name << ": " << result.standard_error;
    }
  }
}

// Help asked for is given whatever follows it, before any value is checked, within 80 columns,
// in English and in Spanish (whose words run longer); dmpic's and its commands' too.
TEST(UsageMessages, HelpIsGivenWhateverFollowsItWithin80Columns) {
  const struct {
    std::vector<std::string> environment;
    const char* usage;
  } languages[] = {{{"LANGUAGE=en"}, "Usage: "},
                   {{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=es_ES.UTF-8"}, "Uso: "}};
  const auto within_80 = [](const std::string& text) {
    for (const std::string& line : testing_support::Lines(text)) {
      std::size_t characters = 0;
      for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      EXPECT_LE(characters, 80u) << line;
    }
  };
  for (const auto& language : languages) {
    SCOPED_TRACE(language.usage);
    const auto help = RunLauncher({"--help"}, language.environment);
    const auto with_more = RunLauncher({"--help", "no-such-directory"}, language.environment);
    EXPECT_EQ(with_more.exit_status, 0) << with_more.standard_error;
    EXPECT_EQ(with_more.standard_error, "");
    EXPECT_NE(help.standard_output.find(std::string(language.usage) + "launcher"),
              std::string::npos);
    EXPECT_EQ(with_more.standard_output, help.standard_output);
    within_80(help.standard_output);
    for (const char* command : {"", "encode", "decode", "info", "show"}) {
      std::vector<std::string> arguments = {"--help"};
      if (*command != '\0') arguments.insert(arguments.begin(), command);
      const auto dmpic = testing_support::RunProgram(DMPIC_BINARY, arguments, language.environment);
      EXPECT_NE(dmpic.standard_output.find(std::string(language.usage) + "dmpic"),
                std::string::npos)
          << command;
      within_80(dmpic.standard_output);
    }
  }
}

TEST(UsageMessages, OutputThatCannotBeWrittenNamesTheOptionAndTheCause) {
  ScratchDirectory game;
  const struct {
    const char* option;
    std::string path;
    const char* cause;
  } cases[] = {{"--record", "/proc/launcher-test/x", "No such file or directory"},
               {"--trace", game.path().string(), "Is a directory"}};
  for (const auto& c : cases) {
    const auto result = RunLauncher({"--frontend", "headless", "--dir", game.path().string(),
                                     "--keys", "esc", c.option, c.path});
    EXPECT_EQ(result.exit_status, 1) << c.option << ": " << result.standard_error;
    EXPECT_EQ(LineCount(result.standard_error), 1) << result.standard_error;
    EXPECT_NE(result.standard_error.find(c.option), std::string::npos) << result.standard_error;
    EXPECT_NE(result.standard_error.find(c.cause), std::string::npos) << result.standard_error;
  }
}

// A folder with none of the episode's files is told first, by its whole path however it was
// given; the run goes on as the PC's would.
TEST(UsageMessages, AFolderWithoutTheEpisodeIsToldFirst) {
  ScratchDirectory game;
  const auto result = RunLauncher({"--frontend", "headless", "--keys", "a,k", "--dir",
                                   std::filesystem::relative(game.path()).string()});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  const std::vector<std::string> lines = testing_support::Lines(result.standard_error);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "launcher: no episode here: no dm96/dm97 pictures and no zk2.exe in " +
                          std::filesystem::weakly_canonical(game.path()).string() +
                          "; pick the episode's folder (launcher FOLDER)");
}

// A display that is named but has no server behind it (common after ssh or in a container).
TEST(UsageMessages, AnUnreachableDisplayIsFoundOutBeforeTheRun) {
  ScratchDirectory game;
  // SDL's desktop libraries keep what they allocate: not the launcher's leaks.
  const std::vector<std::string> no_display = {
      "DISPLAY=:239", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "ASAN_OPTIONS=detect_leaks=0"};
  // "sdl", the window's older name, still chooses it.
  const auto window = RunLauncher({"--frontend", "sdl", "--dir", game.path().string()}, no_display);
  EXPECT_EQ(window.exit_status, 1) << window.standard_error;
  EXPECT_EQ(LineCount(window.standard_error), 1) << window.standard_error;
  EXPECT_NE(window.standard_error.find("DISPLAY=:239 cannot be reached"), std::string::npos)
      << window.standard_error;

  // auto goes on without the window, saying why; with no terminal here it runs headless, whose
  // first key wait then finds no keys.
  const auto automatic =
      RunLauncher({"--frontend", "auto", "--dir", game.path().string()}, no_display);
  EXPECT_EQ(automatic.exit_status, 3) << automatic.standard_error;
  EXPECT_NE(automatic.standard_error.find("DISPLAY=:239 cannot be reached"), std::string::npos)
      << automatic.standard_error;
  EXPECT_NE(automatic.standard_error.find("running headless"), std::string::npos)
      << automatic.standard_error;
}

}  // namespace
