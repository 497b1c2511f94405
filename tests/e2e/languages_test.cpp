// The launcher's own words in the user's language, as a whole headless run tells them: a usage
// error, a picture's notice, a game that cannot start. Spanish wherever the environment asks for
// it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as gettext reads them), whether or not the system has
// that locale installed; English for C and POSIX, and for a language without a catalogue. The
// episode's own screens are not in question here: they are the PC's bytes in every language.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "picture/picture_fixture.h"
#include "support/run_program.h"

namespace {

using testing_support::RunLauncher;
using testing_support::ScratchDirectory;
using testing_support::WriteFileBytes;

// The environment's words for a language, every other variable of the four cleared.
std::vector<std::string> Environment(const std::vector<std::string>& set) {
  std::vector<std::string> entries = {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG="};
  for (const std::string& entry : set) {
    for (std::string& cleared : entries) {
      if (cleared.substr(0, cleared.find('=')) == entry.substr(0, entry.find('='))) cleared = entry;
    }
  }
  return entries;
}

struct Language {
  const char* name;
  std::vector<std::string> environment;
  bool spanish;
};

const Language kLanguages[] = {
    {"LANG=es_ES.UTF-8", {"LANG=es_ES.UTF-8"}, true},
    {"LANG=C", {"LANG=C"}, false},
    {"LC_MESSAGES=es_MX over LANG=C", {"LANG=C", "LC_MESSAGES=es_MX.UTF-8"}, true},
    {"LC_ALL=C over LANG=es_ES", {"LANG=es_ES.UTF-8", "LC_ALL=C"}, false},
    // As gettext: LANGUAGE's list is read only when the locale is not C.
    {"LANGUAGE=es with LANG=C", {"LANG=C", "LANGUAGE=es"}, false},
    {"LANGUAGE=de:es with LANG=en_GB", {"LANG=en_GB.UTF-8", "LANGUAGE=de:es"}, true},
    {"LANG=de_DE (no catalogue)", {"LANG=de_DE.UTF-8"}, false},
};

class LanguagesTest : public ::testing::TestWithParam<Language> {};

TEST_P(LanguagesTest, AUsageErrorAPicturesNoticeAndAGameThatCannotStartAreInTheUsersLanguage) {
  const Language& language = GetParam();
  const std::vector<std::string> environment = Environment(language.environment);

  const auto usage = RunLauncher({"--frontend", "nada"}, environment);
  EXPECT_EQ(usage.exit_status, 2);
  EXPECT_EQ(
      usage.standard_error,
      language.spanish
          ? "launcher: --frontend: \"nada\" no es una interfaz; opciones válidas: auto, window, "
            "terminal o headless (ver launcher --help)\n"
          : "launcher: --frontend: \"nada\" is not a front end; use auto, window, terminal or "
            "headless (see launcher --help)\n");

  const auto mistyped = RunLauncher({"--dem"}, environment);
  EXPECT_EQ(mistyped.standard_error,
            language.spanish ? "launcher: opción desconocida \"--dem\"; ¿quería decir --demo?\n"
                             : "launcher: unknown option \"--dem\"; did you mean --demo?\n");

  // Picture 96 in MCGA, 30 cells tall where 25 fit; picture 97 not there; no game.
  ScratchDirectory game;
  const auto pixels = picture_testing::PlanarPixels(30, 1, [](int, int) { return 1; });
  WriteFileBytes(game.path() / "dm96.v", picture_testing::Encode(picture_testing::DecodedPicture(
                                             30, 1, picture_testing::ColourEntries(2, 3), pixels)));
  const std::string dir = game.path().string();
  const auto run = RunLauncher({"--frontend", "headless", "--keys", "b,x", dir}, environment);
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  const std::string expected =
      language.spanish
          ? "launcher: dm96.v: demasiado alta: 30 celdas (como máximo 25); la imagen no se muestra "
            "(para más detalles: dmpic info " +
                dir +
                "/dm96.v)\n"
                "launcher: dm97.v: no se encuentra en " +
                dir +
                "\n"
                "launcher: no se puede iniciar el juego: no existe el archivo zk2.exe en " +
                dir + "\n"
          : "launcher: dm96.v: too tall: 30 cells (at most 25); picture not shown (for the "
            "details: "
            "dmpic info " +
                dir +
                "/dm96.v)\n"
                "launcher: dm97.v: not found in " +
                dir +
                "\n"
                "launcher: cannot start the game: no file zk2.exe in " +
                dir + "\n";
  EXPECT_EQ(run.standard_error, expected);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguagesTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& param_info) {
                           std::string name;
                           for (const char c : std::string(param_info.param.name)) {
                             name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
                           }
                           return name;
                         });

}  // namespace
