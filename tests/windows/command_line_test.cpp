// The launcher's command line as Windows writes it: a folder in quotes with its last backslash
// inside them (Explorer's "Copy as path", a shell's completion), a folder dropped on the program,
// a file of an episode's folder dropped on it, and a name with spaces left without quotes; the
// same line typed in a console, which starts launcher.com, and its refusal in Spanish.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace {

using testing_support::Lines;
using testing_support::ScratchDirectory;

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

struct LineCase {
  const char* name;
  // The command line after the program's name; FOLDER stands for the folder with no episode,
  // EPISODE for the episode's.
  const char* line;
  int exit_status;
  // The first line said: the folder with no episode named as the run took it, nothing, or a part
  // of a refusal.
  enum class Said { NoEpisodeInFolder, Nothing, Refusal } said;
  const char* refusal = "";
  // Started as a console starts `launcher`: launcher.com, which hands the line to launcher.exe.
  bool through_launcher_com = false;
  // LANG for the run, when its words are not the English ones.
  const char* lang = nullptr;
};

void PrintTo(const LineCase& c, std::ostream* out) {
  *out << c.name;
}

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

std::string Replaced(std::string text, const std::string& mark, const std::string& by) {
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    text.replace(at, mark.size(), by);
    at += by.size();
  }
  return text;
}

TEST_P(CommandLineTest, NamesTheFolderMeant) {
  ScratchDirectory scratch;
  const std::filesystem::path games = scratch.path() / u8"Mis Juegos";
  const std::filesystem::path folder = games / u8"sin juego \u00d1";
  const std::filesystem::path episode = games / u8"Episodio 2";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(episode);
  std::filesystem::copy_file(std::filesystem::path(LAUNCHER_BUILD_DIR) / "demo" / "dm96.c",
                             episode / "DM96.C");
  testing_support::WriteFileBytes(folder / "notas.txt", {'h', 'o', 'l', 'a'});
  const std::string line =
      Replaced(Replaced(GetParam().line, "FOLDER", Utf8(folder)), "EPISODE", Utf8(episode));

  std::vector<std::string> environment;
  if (GetParam().lang != nullptr) environment.push_back(std::string("LANG=") + GetParam().lang);
  const auto result = testing_support::RunLauncherWithCommandLine(line, environment,
                                                                  GetParam().through_launcher_com);
  EXPECT_EQ(result.exit_status, GetParam().exit_status) << line << "\n" << result.standard_error;
  const std::vector<std::string> said = Lines(result.standard_error);
  switch (GetParam().said) {
    case LineCase::Said::NoEpisodeInFolder:
      ASSERT_FALSE(said.empty()) << line;
      EXPECT_EQ(said[0], "launcher: no episode here: no dm96/dm97 pictures and no zk2.exe in " +
                             Utf8(folder) + "; pick the episode's folder (launcher FOLDER)")
          << line;
      break;
    case LineCase::Said::Nothing:
      EXPECT_EQ(result.standard_error, "") << line;
      break;
    case LineCase::Said::Refusal:
      ASSERT_EQ(said.size(), 1u) << line << "\n" << result.standard_error;
      EXPECT_NE(said[0].find(GetParam().refusal), std::string::npos) << said[0];
      break;
  }
}

using Said = LineCase::Said;
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        LineCase{"QuotedWithItsLastBackslash", R"(--frontend headless --keys esc "FOLDER\")", 0,
                 Said::NoEpisodeInFolder},
        LineCase{"QuotedWithItsLastBackslashBeforeOptions",
                 R"("FOLDER\" --frontend headless --keys esc)", 0, Said::NoEpisodeInFolder},
        LineCase{"DirQuotedWithItsLastBackslash",
                 R"(--dir "FOLDER\" --frontend headless --keys esc)", 0, Said::NoEpisodeInFolder},
        LineCase{"ItsLastBackslashDoubled", R"(--frontend headless --keys esc "FOLDER\\")", 0,
                 Said::NoEpisodeInFolder},
        LineCase{"AFolderDropped", R"(--frontend headless --keys esc "EPISODE")", 0, Said::Nothing},
        LineCase{"APictureOfAnEpisodeDropped", R"(--frontend headless --keys esc "EPISODE\DM96.C")",
                 0, Said::Nothing},
        LineCase{"AFileBesideNoEpisodeDropped",
                 R"(--frontend headless --keys esc "FOLDER\notas.txt")", 2, Said::Refusal,
                 "is a file, and no episode is beside it"},
        LineCase{"SpacesWithoutQuotes", R"(--frontend headless --keys esc FOLDER)", 2,
                 Said::Refusal, "put a name with spaces in quotes"},
        LineCase{"QuotedWithItsLastBackslashThroughLauncherCom",
                 R"(--frontend headless --keys esc "FOLDER")", 0, Said::NoEpisodeInFolder, "",
                 true},
        LineCase{"SpacesWithoutQuotesThroughLauncherCom",
                 R"(--frontend headless --keys esc FOLDER)", 2, Said::Refusal,
                 "put a name with spaces in quotes", true},
        LineCase{"SpacesWithoutQuotesInSpanish", R"(--frontend headless --keys esc FOLDER)", 2,
                 Said::Refusal, "poner entre comillas un nombre con espacios", true,
                 "es_ES.UTF-8"}));

}  // namespace
