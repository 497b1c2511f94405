// The program's catalogues: the compiled form read whole or not at all, plural forms chosen by
// the catalogue's own rule, the languages the system names, and the core's English notices
// rebuilt in the user's language. A catalogue that is damaged is no catalogue: every word stays
// English, and nothing is said about it.
#include "frame/translation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A compiled catalogue as GNU gettext's format lays it out: the 28-byte header (magic, revision,
// count, the two tables' offsets, no hash table), the tables of (length, offset) pairs, then the
// strings, each ended by a zero. Entries in the order given (sorted, as msgfmt writes them).
Bytes MakeMo(const std::vector<std::pair<std::string, std::string>>& entries,
             bool big_endian = false) {
  Bytes mo;
  auto put = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      const int shift = 8 * (big_endian ? 3 - i : i);
      mo[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> shift);
    }
  };
  const auto count = static_cast<std::uint32_t>(entries.size());
  const std::uint32_t originals = 28;
  const std::uint32_t translations = originals + 8 * count;
  mo.resize(translations + 8 * count);
  put(0, 0x950412de);
  put(4, 0);
  put(8, count);
  put(12, originals);
  put(16, translations);
  put(20, 0);
  put(24, translations + 8 * count);
  for (int side = 0; side < 2; ++side) {
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::string& text = side == 0 ? entries[i].first : entries[i].second;
      put((side == 0 ? originals : translations) + 8 * i, static_cast<std::uint32_t>(text.size()));
      put((side == 0 ? originals : translations) + 8 * i + 4,
          static_cast<std::uint32_t>(mo.size()));
      mo.insert(mo.end(), text.begin(), text.end());
      mo.push_back(0);
    }
  }
  return mo;
}

const std::string kHeader =
    "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=(n != 1);\n";

std::vector<std::pair<std::string, std::string>> SpanishEntries() {
  return {
      {"", kHeader},
      {"%s: %s; picture not shown (for the details: dmpic info %s)",
       "%s: %s; la imagen no se muestra (detalles: dmpic info %s)"},
      {"%s: not found in %s", "%s: no se encuentra en %s"},
      {"cannot start the game: %s", "no se puede iniciar el juego: %s"},
      {"cut short: %s bytes decoded, where its size needs %s of header and %s of pixels",
       "incompleta: %s bytes, cuando hacen falta %s de cabecera y %s de píxeles"},
      {"no file %s in %s", "no existe el archivo %s en %s"},
      {std::string("one file\0%d files", 17), std::string("un archivo\0%d archivos", 22)},
      {"too tall: %s cells (at most %s)", "demasiado alta: %s celdas (como máximo %s)"},
  };
}

class TranslationTest : public ::testing::Test {
 protected:
  void TearDown() override { host::UseCatalogue(std::nullopt); }
};

TEST_F(TranslationTest, ADamagedCatalogueIsNoneAndEveryWordStaysEnglish) {
  const Bytes good = MakeMo(SpanishEntries());
  ASSERT_TRUE(host::Catalogue::FromMo(good));
  const auto damaged = [&](auto change) {
    Bytes bytes = good;
    change(bytes);
    return bytes;
  };
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 20)},
      {"cut inside the strings", Bytes(good.begin(), good.end() - 10)},
      {"no magic number", damaged([](Bytes& b) { b[0] = 0x12; })},
      {"a revision this reader does not know", damaged([](Bytes& b) { b[6] = 2; })},
      {"more entries than the bytes hold", damaged([](Bytes& b) { b[11] = 0x40; })},
      {"a table outside the bytes", damaged([](Bytes& b) { b[15] = 0x7f; })},
      {"a string's offset outside the bytes", damaged([](Bytes& b) { b[28 + 8 + 7] = 0x7f; })},
      {"a string's length past its zero", damaged([](Bytes& b) { b[28 + 8] += 1; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(host::Catalogue::FromMo(c.bytes));
    host::UseCatalogue(host::Catalogue::FromMo(c.bytes));
    EXPECT_STREQ(host::Translate("cannot start the game: %s"), "cannot start the game: %s");
    EXPECT_STREQ(host::TranslatePlural("one file", "%d files", 3), "%d files");
    EXPECT_EQ(host::TranslateNotice("cannot start the game: no file zk2.exe in /juegos"),
              "cannot start the game: no file zk2.exe in /juegos");
  }
}

TEST_F(TranslationTest, ACatalogueOfEitherByteOrderIsReadTheSame) {
  for (const bool big_endian : {false, true}) {
    host::UseCatalogue(host::Catalogue::FromMo(MakeMo(SpanishEntries(), big_endian)));
    EXPECT_STREQ(host::Translate("%s: not found in %s"), "%s: no se encuentra en %s");
    // A word the catalogue lacks is the English one.
    EXPECT_STREQ(host::Translate("the window was closed"), "the window was closed");
  }
}

TEST_F(TranslationTest, PluralFormsFollowTheCataloguesRule) {
  // One form for 1, 21, 31...; another for 2-4, 22-24...; the third for the rest (as Slavic
  // languages count), and no rule at all: n != 1, as gettext takes it.
  const std::string slavic =
      "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
      "(n%100<10 || n%100>=20) ? 1 : 2);\n";
  const auto three = host::Catalogue::FromMo(
      MakeMo({{"", slavic}, {std::string("one file\0%d files", 17), std::string("A\0B\0C", 5)}}));
  ASSERT_TRUE(three);
  const std::pair<unsigned long, const char*> counts[] = {
      {1, "A"},  {2, "B"},  {4, "B"},  {5, "C"},   {11, "C"},
      {12, "C"}, {21, "A"}, {22, "B"}, {111, "C"}, {0, "C"}};
  for (const auto& [n, form] : counts) EXPECT_STREQ(three->FindPlural("one file", n), form) << n;

  const auto plain = host::Catalogue::FromMo(MakeMo(
      {{"", "Content-Type: text/plain; charset=UTF-8\n"},
       {std::string("one file\0%d files", 17), std::string("un archivo\0%d archivos", 22)}}));
  ASSERT_TRUE(plain);
  EXPECT_STREQ(plain->FindPlural("one file", 1), "un archivo");
  EXPECT_STREQ(plain->FindPlural("one file", 0), "%d archivos");
  EXPECT_STREQ(plain->FindPlural("one file", 7), "%d archivos");
  // A rule that is no expression is taken as none.
  const auto broken = host::Catalogue::FromMo(MakeMo(
      {{"", "Plural-Forms: nplurals=2; plural=n +;\n"},
       {std::string("one file\0%d files", 17), std::string("un archivo\0%d archivos", 22)}}));
  ASSERT_TRUE(broken);
  EXPECT_STREQ(broken->FindPlural("one file", 2), "%d archivos");
}

TEST_F(TranslationTest, TheCoresNoticesAreRebuiltFromTheirTranslatedSentences) {
  host::UseCatalogue(host::Catalogue::FromMo(MakeMo(SpanishEntries())));
  const struct {
    const char* english;
    const char* translated;
  } cases[] = {
      // Names stay as they are, whatever they hold.
      {"dm96.v: not found in /juegos/a: b", "dm96.v: no se encuentra en /juegos/a: b"},
      {"cannot start the game: no file zk2.exe in /juegos, 2",
       "no se puede iniciar el juego: no existe el archivo zk2.exe en /juegos, 2"},
      // A picture's problems, one of them with a comma of its own, each translated.
      {"dm96.v: too tall: 30 cells (at most 25), cut short: 9 bytes decoded, where its size needs "
       "3 of header and 480 of pixels; picture not shown (for the details: dmpic info /j/DM96.V)",
       "dm96.v: demasiado alta: 30 celdas (como máximo 25), incompleta: 9 bytes, cuando hacen "
       "falta 3 de cabecera y 480 de píxeles; la imagen no se muestra (detalles: dmpic info "
       "/j/DM96.V)"},
      // A problem the catalogue does not know stays English inside the translated sentence.
      {"dm96.v: no width (0 cells); picture not shown (for the details: dmpic info /j/DM96.V)",
       "dm96.v: no width (0 cells); la imagen no se muestra (detalles: dmpic info /j/DM96.V)"},
      // A game's own words after the core's, as the host layer gave them.
      {"cannot start the game: zk2.exe: ya traducido",
       "no se puede iniciar el juego: zk2.exe: ya traducido"},
      // Text that is none of the core's sentences.
      {"ended by signal 15 (SIGTERM)", "ended by signal 15 (SIGTERM)"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::TranslateNotice(c.english), c.translated);
}

TEST_F(TranslationTest, TheSystemsLanguagesChooseACatalogue) {
  const struct {
    const char* locale;
    std::vector<std::string> names;
  } names[] = {
      {"es_ES.UTF-8@euro", {"es_ES@euro", "es_ES", "es@euro", "es"}},
      {"es-419", {"es_419", "es"}},
      {"ES_mx", {"es_mx", "es"}},
      {"es", {"es"}},
      {"C", {}},
      {"C.UTF-8", {}},
      {"POSIX", {}},
      {"", {}},
  };
  for (const auto& c : names) EXPECT_EQ(host::CatalogueNames(c.locale), c.names) << c.locale;

  const struct {
    std::vector<std::string> languages;
    const char* chosen;
  } choices[] = {
      {{"es_AR.UTF-8"}, "es"},
      {{"de_DE", "es"}, "es"},  // the first that has a catalogue
      {{"en_GB", "es"}, ""},    // English asked for first
      {{"C"}, ""},
      {{}, ""},
  };
  for (const auto& c : choices) {
    host::UseLanguages(c.languages);
    EXPECT_EQ(host::LanguageInUse(), c.chosen);
  }
}

}  // namespace
