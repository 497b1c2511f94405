// The program's own words in the user's language: GNU gettext's catalogues (po/LANG.po, compiled
// by msgfmt into the .mo form and built into the program), looked up by the English text. The
// PC's screens are the episode's own bytes and never pass through here.
//
// A word of ours is written _("...") where it is used, N_("...") where it is only listed (and
// translated later with _), and P_("one ...", "%d ...", n) where a number is said. xgettext
// finds all three (po/CMakeLists.txt). Without a catalogue for the user's language, or with one
// that is damaged, every word is the English one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One compiled catalogue (the .mo form: little- or big-endian, revision 0 or 1). The bytes are
// checked whole when it is made: any table or string that lies outside them, or a string without
// its terminating zero, and it is not made.
class Catalogue {
 public:
  static std::optional<Catalogue> FromMo(std::span<const std::uint8_t> bytes);

  // The translation of `msgid`, or nullptr when the catalogue has none (or an empty one).
  const char* Find(std::string_view msgid) const;
  // The form for `n` of the translation of `singular`, or nullptr.
  const char* FindPlural(std::string_view singular, unsigned long n) const;
  // Which plural form the catalogue's Plural-Forms give `n` (n != 1 when it gives none).
  unsigned long PluralIndex(unsigned long n) const;

 private:
  struct PluralRule;
  std::shared_ptr<const std::vector<char>> bytes_;
  std::map<std::string_view, std::string_view> entries_;  // msgid (its singular) -> msgstr
  std::shared_ptr<const PluralRule> plural_;
  unsigned long plural_forms_ = 2;
};

// The catalogue's names to try for a locale or language as the system spells it, most fitting
// first: "es_ES.UTF-8@euro" gives es_ES@euro, es_ES, es@euro, es; "es-ES" (Windows, the
// browser) is read as es_ES. None for C and POSIX, whose words are the English ones.
std::vector<std::string> CatalogueNames(std::string_view locale);

// The words of the first of `languages` (as CatalogueNames reads them) for which the program
// has a catalogue; English when none has one, or when the first that has one is damaged.
void UseLanguages(const std::vector<std::string>& languages);
// The same with a catalogue given whole (the tests', or the page's).
void UseCatalogue(std::optional<Catalogue> catalogue);
// The language of the words in use ("es"), or "" for English.
std::string_view LanguageInUse();

// The compiled catalogues built into the program: language and .mo bytes.
struct BuiltInCatalogue {
  const char* language;
  std::span<const std::uint8_t> mo;
};
std::span<const BuiltInCatalogue> BuiltInCatalogues();

const char* Translate(const char* msgid) __attribute__((format_arg(1)));
const char* TranslatePlural(const char* singular, const char* plural, unsigned long n)
    __attribute__((format_arg(1))) __attribute__((format_arg(2)));

// A notice of the model PC, the launcher or its pictures, whose words the core writes in
// English (a picture's problems, a DOS error, a game that cannot start), in the user's language:
// the text is matched against the core's sentences, each with places for the names in it, and
// rebuilt from the translated sentence. Text that matches none stays as it is.
std::string TranslateNotice(std::string_view text);

}  // namespace host

// gettext's own names for the marks, which xgettext and every translator know.
#define _(text) ::host::Translate(text)  // NOLINT(bugprone-reserved-identifier)
#define N_(text) text
#define P_(singular, plural, n) ::host::TranslatePlural(singular, plural, n)
