/*
 * Finds translations in gettext MO catalogues and keeps the one catalogue in use for the whole
 * program. UseLanguages turns locale names into catalogue names and loads the first built-in
 * match; the lookups then read that catalogue and fall back to the English they were given.
 * Catalogue entries are views into a copy of the file's bytes that the catalogue holds. Finished
 * sentences from the core are matched against known patterns, taken apart, translated and put
 * together again.
 */
#include "frame/translation.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace host {

// Plural-Forms' expression ("plural=(n != 1);"), evaluated for a number as C would: the
// operators ?:, ||, &&, == !=, < <= > >=, + -, * / %, unary !, parentheses, n and numbers.
struct Catalogue::PluralRule {
  std::string expression;

  // The whole expression must be used up: anything left over after a valid beginning, as in "n 1",
  // makes the rule fail rather than give a number.
  std::optional<unsigned long> Evaluate(unsigned long n) const {
    Reader reader{expression, 0, n, true};
    const unsigned long value = reader.Ternary();
    reader.Space();
    if (!reader.ok || reader.at != expression.size()) return std::nullopt;
    return value;
  }

 private:
  // A recursive-descent parser that computes the value while it reads. A failure clears `ok`,
  // which stays false, so the numbers returned after that mean nothing and Evaluate drops them.
  struct Reader {
    std::string_view text;
    std::size_t at;
    unsigned long n;
    bool ok;
    int depth = 0;

    void Space() {
      while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
    }
    // Matches a bare prefix, so a caller must try "<=" before "<". Spaces are skipped even when
    // the token is not there.
    bool Take(std::string_view token) {
      Space();
      if (text.substr(at).starts_with(token)) {
        at += token.size();
        return true;
      }
      return false;
    }
    unsigned long Ternary() {
      // Both parentheses and the branches of ?: come through here, so this limits how deeply they
      // may nest.
      if (++depth > 64) ok = false;
      if (!ok) return 0;
      const unsigned long condition = Binary(0);
      if (Take("?")) {
        // Both branches must be read to move past them; the condition only chooses which value is
        // returned.
        const unsigned long yes = Ternary();
        if (!Take(":")) ok = false;
        const unsigned long no = Ternary();
        --depth;
        return condition != 0 ? yes : no;
      }
      --depth;
      return condition;
    }
    // Levels, loosest first: || && (== !=) (< <= > >=) (+ -) (* / %).
    unsigned long Binary(int level) {
      if (level == 6) return Unary();
      // Reads the tighter operators first, then loops, so that equal levels group from the left:
      // 10 - 3 - 2 is 5. For n = 21, "n % 10 == 1" has 21 % 10 = 1 on the left at the == level,
      // and gives 1.
      unsigned long left = Binary(level + 1);
      while (ok) {
        static constexpr std::string_view kOperators[6][4] = {
            {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
        std::string_view op;
        for (std::string_view candidate : kOperators[static_cast<std::size_t>(level)]) {
          // Unused places in a row are empty, and an empty token would match anywhere.
          if (candidate.empty()) break;
          if (Take(candidate)) {
            op = candidate;
            break;
          }
        }
        if (op.empty()) break;
        const unsigned long right = Binary(level + 1);
        if (op == "||") left = (left != 0 || right != 0) ? 1 : 0;
        if (op == "&&") left = (left != 0 && right != 0) ? 1 : 0;
        if (op == "==") left = left == right ? 1 : 0;
        if (op == "!=") left = left != right ? 1 : 0;
        if (op == "<=") left = left <= right ? 1 : 0;
        if (op == ">=") left = left >= right ? 1 : 0;
        if (op == "<") left = left < right ? 1 : 0;
        if (op == ">") left = left > right ? 1 : 0;
        if (op == "+") left += right;
        if (op == "-") left -= right;
        if (op == "*") left *= right;
        if (op == "/" || op == "%") {
          // Division by zero has no defined result in C++, so it fails the rule instead.
          if (right == 0) {
            ok = false;
            return 0;
          }
          left = op == "/" ? left / right : left % right;
        }
      }
      return left;
    }
    unsigned long Unary() {
      if (Take("!")) return Unary() == 0 ? 1 : 0;
      if (Take("(")) {
        const unsigned long value = Ternary();
        if (!Take(")")) ok = false;
        return value;
      }
      if (Take("n")) return n;
      Space();
      if (at >= text.size() || std::isdigit(static_cast<unsigned char>(text[at])) == 0) {
        ok = false;
        return 0;
      }
      unsigned long value = 0;
      while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
        value = value * 10 + static_cast<unsigned long>(text[at++] - '0');
      }
      return value;
    }
  };
};

namespace {

// The same four bytes read in either order: which of the two appears tells whether the file's
// numbers are little-endian or big-endian.
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;

// The header's field `name` ("Plural-Forms"), up to its line's end.
std::string_view HeaderField(std::string_view header, std::string_view name) {
  std::size_t at = 0;
  while (at < header.size()) {
    // The last line may lack a newline; the minimum turns "not found" into the header's end.
    const std::size_t end = std::min(header.find('\n', at), header.size());
    const std::string_view line = header.substr(at, end - at);
    // The colon must follow at once, so a longer field name with the same beginning does not
    // match.
    if (line.starts_with(name) && line.substr(name.size()).starts_with(":")) {
      return line.substr(name.size() + 1);
    }
    at = end + 1;
  }
  return {};
}

// The language is the built-in catalogue's name, and stays empty while English is in use.
struct InUse {
  std::optional<Catalogue> catalogue;
  std::string language;
};

// A static inside the function is built at the first call, so no order of start-up between files
// matters.
InUse& Current() {
  static InUse in_use;
  return in_use;
}

}  // namespace

// Reads a catalogue whole or not at all: a bad header number, or one string outside the bytes,
// gives nullopt. An unusable plural rule alone does not reject it.
std::optional<Catalogue> Catalogue::FromMo(std::span<const std::uint8_t> bytes) {
  auto word = [&](std::size_t at, bool swapped) -> std::optional<std::uint32_t> {
    // Subtracting after the first test avoids the overflow that at + 4 could have.
    if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      // Swapped files have the high byte first: for 00 00 00 05 the byte at index 3 becomes the
      // lowest, giving 5.
      const std::size_t index = at + static_cast<std::size_t>(swapped ? 3 - i : i);
      value |= static_cast<std::uint32_t>(bytes[index]) << (8 * i);
    }
    return value;
  };
  const auto magic = word(0, false);
  if (!magic || (*magic != kMagic && *magic != kMagicSwapped)) return std::nullopt;
  const bool swapped = *magic == kMagicSwapped;
  const auto revision = word(4, swapped);
  const auto count = word(8, swapped);
  const auto originals = word(12, swapped);
  const auto translations = word(16, swapped);
  if (!revision || !count || !originals || !translations) return std::nullopt;
  if ((*revision >> 16) > 1) return std::nullopt;  // a major revision this reader does not know

  Catalogue catalogue;
  // The views below point into this copy, not into the caller's bytes. Handing the shared pointer
  // to the catalogue at the end does not move the characters.
  auto owned = std::make_shared<std::vector<char>>(bytes.begin(), bytes.end());
  // A string of the table at `table`, entry `i`: within the bytes and ended by a zero.
  auto string_at = [&](std::uint32_t table, std::uint32_t i) -> std::optional<std::string_view> {
    // Each table entry is eight bytes, the length and then the offset: entry 2 of a table at 28
    // has them at 44 and 48.
    const std::size_t entry = static_cast<std::size_t>(table) + std::size_t{8} * i;
    const auto length = word(entry, swapped);
    const auto offset = word(entry + 4, swapped);
    if (!length || !offset) return std::nullopt;
    // One byte past the length must exist for the zero. In 100 bytes, offset 90 allows length 9
    // but not 10.
    if (*offset > owned->size() || owned->size() - *offset <= *length) return std::nullopt;
    if ((*owned)[std::size_t{*offset} + *length] != '\0') return std::nullopt;
    return std::string_view(owned->data() + *offset, *length);
  };
  // A table of that many entries could not fit in the file, so an absurd count is refused before
  // the loop.
  if (std::size_t{*count} > bytes.size() / 8) return std::nullopt;
  std::string_view header;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto original = string_at(*originals, i);
    const auto translation = string_at(*translations, i);
    if (!original || !translation) return std::nullopt;
    // The key of a plural entry is "singular\0plural": it is found by its singular.
    const std::string_view key = original->substr(0, original->find('\0'));
    // The empty msgid's translation is the catalogue's header, not a text to show.
    if (key.empty()) {
      header = *translation;
      continue;
    }
    // An untranslated entry is left out, so a lookup misses it and the English stays.
    if (!translation->empty()) catalogue.entries_.emplace(key, *translation);
  }
  const std::string_view plural_forms = HeaderField(header, "Plural-Forms");
  if (const auto forms_at = plural_forms.find("nplurals="); forms_at != std::string_view::npos) {
    unsigned long forms = 0;
    for (std::size_t at = forms_at + 9;
         at < plural_forms.size() && std::isdigit(static_cast<unsigned char>(plural_forms[at]));
         ++at) {
      // The cap keeps a long row of digits from overflowing.
      forms = std::min(forms * 10 + static_cast<unsigned long>(plural_forms[at] - '0'), 1000UL);
    }
    const auto rule_at = plural_forms.find("plural=", forms_at + 9);
    if (forms >= 1 && rule_at != std::string_view::npos) {
      std::string_view rule = plural_forms.substr(rule_at + 7);
      // From "nplurals=2; plural=(n != 1);" this leaves "(n != 1)", with forms at 2. Without a
      // semicolon the rest of the line is the rule.
      rule = rule.substr(0, rule.find(';'));
      auto parsed = std::make_shared<PluralRule>(PluralRule{std::string(rule)});
      // A trial with 0 and 1 finds a rule that cannot be read; it is then left unset, and
      // PluralIndex uses its own.
      if (parsed->Evaluate(0) && parsed->Evaluate(1)) {
        catalogue.plural_ = std::move(parsed);
        catalogue.plural_forms_ = forms;
      }
    }
  }
  catalogue.bytes_ = std::move(owned);
  return catalogue;
}

// The result works as a C string because FromMo checked the zero after each translation. It points
// into the catalogue's bytes and must not outlive them. For a plural entry it is the first form.
const char* Catalogue::Find(std::string_view msgid) const {
  const auto found = entries_.find(msgid);
  return found == entries_.end() ? nullptr : found->second.data();
}

// A missing rule, a failed evaluation or an index beyond the declared forms all fall back to two
// forms: 0 for one, 1 for any other number.
unsigned long Catalogue::PluralIndex(unsigned long n) const {
  if (plural_) {
    const auto index = plural_->Evaluate(n);
    if (index && *index < plural_forms_) return *index;
  }
  return n != 1 ? 1 : 0;
}

// The forms lie one after another with zeros between: for index 2 of "a\0b\0c" two are dropped and
// "c" is left. Too few forms, or an empty one, gives nullptr, so that the caller uses English.
const char* Catalogue::FindPlural(std::string_view singular, unsigned long n) const {
  const auto found = entries_.find(singular);
  if (found == entries_.end()) return nullptr;
  std::string_view forms = found->second;
  for (unsigned long index = PluralIndex(n); index > 0; --index) {
    const auto zero = forms.find('\0');
    if (zero == std::string_view::npos) return nullptr;
    forms.remove_prefix(zero + 1);
  }
  return forms.empty() || forms.front() == '\0' ? nullptr : forms.data();
}

// Gives the names to try, the most specific first: "sr_RS.UTF-8@latin" becomes sr_RS@latin, sr_RS,
// sr@latin, sr. The list is empty for the C and POSIX locales.
std::vector<std::string> CatalogueNames(std::string_view locale) {
  std::string name(locale);
  std::replace(name.begin(), name.end(), '-', '_');
  if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.") ||
      name.starts_with("C@")) {
    return {};
  }
  std::string modifier;
  // The modifier stands after the character set, so it must be saved before the cut at the dot,
  // which would drop it too.
  if (const auto at = name.find('@'); at != std::string::npos) {
    modifier = name.substr(at);
    name.erase(at);
  }
  name = name.substr(0, name.find('.'));
  const std::string language = name.substr(0, name.find('_'));
  std::vector<std::string> names;
  auto add = [&names](std::string candidate) {
    // A plain "de" is both the name and the language, and is listed once.
    if (!candidate.empty() && std::find(names.begin(), names.end(), candidate) == names.end()) {
      names.push_back(std::move(candidate));
    }
  };
  if (!modifier.empty()) add(name + modifier);
  add(name);
  if (!modifier.empty()) add(language + modifier);
  add(language);
  // The browser and Windows say "es_ES", "es"; the catalogues are named in lower case.
  for (std::string& candidate : names) {
    // Only the part before the underscore is lowered, so "ES-ES" becomes "es_ES".
    for (std::size_t i = 0; i < candidate.size() && candidate[i] != '_'; ++i) {
      candidate[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(candidate[i])));
    }
  }
  return names;
}

// Dropping the catalogue clears the language as well; setting one leaves the name to the caller.
void UseCatalogue(std::optional<Catalogue> catalogue) {
  Current().catalogue = std::move(catalogue);
  if (!Current().catalogue) Current().language.clear();
}

// Goes through the languages in order of preference. The first one with a built-in catalogue ends
// the search, even if that catalogue cannot be read, in which case English is used.
void UseLanguages(const std::vector<std::string>& languages) {
  for (const std::string& language : languages) {
    const std::vector<std::string> names = CatalogueNames(language);
    // English said outright is English, not a step to the next language.
    if (!names.empty() && (names.back() == "en")) break;
    for (const std::string& name : names) {
      for (const BuiltInCatalogue& built_in : BuiltInCatalogues()) {
        if (name != built_in.language) continue;
        UseCatalogue(Catalogue::FromMo(built_in.mo));
        // Set after UseCatalogue, and only if the bytes were accepted, so a name never stands
        // without its catalogue.
        if (Current().catalogue) Current().language = name;
        return;
      }
    }
  }
  UseCatalogue(std::nullopt);
}

std::string_view LanguageInUse() {
  return Current().language;
}

// Returns `msgid` itself when there is no translation, otherwise a pointer into the catalogue, to
// be used before another one replaces it.
const char* Translate(const char* msgid) {
  if (!Current().catalogue) return msgid;
  const char* found = Current().catalogue->Find(msgid);
  return found != nullptr ? found : msgid;
}

const char* TranslatePlural(const char* singular, const char* plural, unsigned long n) {
  if (Current().catalogue) {
    if (const char* found = Current().catalogue->FindPlural(singular, n)) return found;
  }
  // English has its own rule here, whatever the catalogue's: 0 takes the plural.
  return n == 1 ? singular : plural;
}

namespace {

// The core's sentences. `words` has a bit for each place (from the first, bit 0) that holds
// more of the core's words rather than a name: those are translated in their turn.
struct CoreSentence {
  const char* english;
  unsigned words;
};
// The first match from the top wins, so a sentence that also fits a looser pattern must stand
// above it. With 0b010 the second of three places is translated, and the names in the first and
// third are copied.
constexpr CoreSentence kCoreSentences[] = {
    // A picture file that could not be read, or was not whole.
    {N_("%s: not found in %s"), 0},
    {N_("%s: cannot be opened (%s)"), 0b10},
    {N_("%s: cannot be read (%s)"), 0b10},
    {N_("%s: %s; picture not shown (for the details: dmpic info %s)"), 0b010},
    {N_("%s: %s; cut there, the picture is shown (for the details: dmpic info %s)"), 0b010},
    // The same on the page, which has no picture tool to point to.
    {N_("%s: %s; picture not shown"), 0b10},
    {N_("%s: %s; cut there, the picture is shown"), 0b10},
    // What is wrong with a picture's header or data.
    {N_("empty: nothing decodes from it"), 0},
    {N_("no height (0 cells)"), 0},
    {N_("too tall: %s cells (at most %s)"), 0},
    {N_("no width (0 cells)"), 0},
    {N_("too wide: %s cells (at most %s)"), 0},
    {N_("no colours (a colour count of 0)"), 0},
    {N_("cut short: %s bytes decoded, where its size needs %s of header and %s of pixels"), 0},
    {N_("too long: %s bytes decoded (at most %s)"), 0},
    {N_("the stream has no end marker within the 41000 bytes that are read"), 0},
    {N_("the stream decodes to more than the 64000 bytes of the unpack buffer"), 0},
    // DOS's errors, in words.
    {N_("file not found"), 0},
    {N_("too many open files"), 0},
    {N_("access denied"), 0},
    {N_("invalid handle"), 0},
    {N_("invalid access code"), 0},
    {N_("DOS error"), 0},
    // The game.
    {N_("cannot start the game: %s"), 0b1},
    {N_("no file %s in %s"), 0},
    {N_("not enough memory for %s: the launcher still holds all of it"), 0},
    {N_("the game can be given only a copy of the launcher's environment"), 0},
    {N_("this machine runs no programs"), 0},
};

// Splits at each %s, so n places give n + 1 pieces, some perhaps empty: "%s: not found in %s"
// gives "", ": not found in " and "".
std::vector<std::string_view> Pieces(std::string_view sentence) {
  std::vector<std::string_view> pieces;
  std::size_t at = 0;
  while (true) {
    const std::size_t place = sentence.find("%s", at);
    pieces.push_back(sentence.substr(at, place == std::string_view::npos ? place : place - at));
    if (place == std::string_view::npos) return pieces;
    at = place + 2;
  }
}

// The names in `text` at the places of `sentence`, when it is that sentence.
std::optional<std::vector<std::string_view>> Match(std::string_view sentence,
                                                   std::string_view text) {
  const std::vector<std::string_view> pieces = Pieces(sentence);
  if (!text.starts_with(pieces.front())) return std::nullopt;
  if (pieces.size() == 1) {
    if (text.size() != pieces.front().size()) return std::nullopt;
    return std::vector<std::string_view>{};
  }
  // The ending is looked for only after the beginning, so the two cannot share characters.
  if (!text.substr(pieces.front().size()).ends_with(pieces.back())) return std::nullopt;
  std::vector<std::string_view> places;
  std::size_t at = pieces.front().size();
  const std::size_t end = text.size() - pieces.back().size();
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
    // Takes the leftmost occurrence, and stops short of the ending. With "%s: not found in %s",
    // "a.pic: not found in data" gives "a.pic" and "data".
    const std::size_t found = text.substr(0, end).find(pieces[i], at);
    if (found == std::string_view::npos) return std::nullopt;
    places.push_back(text.substr(at, found - at));
    at = found + pieces[i].size();
  }
  if (at > end) return std::nullopt;
  places.push_back(text.substr(at, end - at));
  return places;
}

// Declared ahead because it and TranslateWords call each other; `depth` grows by one with each
// place entered.
std::optional<std::string> TranslateSentence(std::string_view text, int depth);

// Words of the core in a place of a sentence: one sentence, or several joined by ", " (a
// picture's problems).
std::string TranslateWords(std::string_view text, int depth) {
  if (auto whole = TranslateSentence(text, depth)) return *whole;
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t comma = text.find(", ", at);
    parts.push_back(text.substr(at, comma == std::string_view::npos ? comma : comma - at));
    if (comma == std::string_view::npos) break;
    at = comma + 2;
  }
  // Neither a known sentence nor a list: the words stay as they came.
  if (parts.size() == 1) return std::string(text);
  std::string translated;
  for (std::size_t i = 0; i < parts.size();) {
    std::size_t taken = 1;
    std::string said(parts[i]);
    // Tries the longest run of parts first, since a sentence may itself contain ", ". In "no
    // height (0 cells), cut short: 10 bytes decoded, where its size needs ..." the first part
    // matches alone, and the other two only together.
    for (std::size_t j = parts.size(); j > i; --j) {
      // The parts are views into `text`, so their addresses give the run's place in it, separators
      // included.
      const std::size_t from = static_cast<std::size_t>(parts[i].data() - text.data());
      const std::size_t to =
          static_cast<std::size_t>(parts[j - 1].data() - text.data()) + parts[j - 1].size();
      if (auto one = TranslateSentence(text.substr(from, to - from), depth)) {
        // When no run matches, `said` is still the part itself, and goes out untranslated.
        said = *one;
        taken = j - i;
        break;
      }
    }
    translated += (i == 0 ? "" : ", ") + said;
    i += taken;
  }
  return translated;
}

std::optional<std::string> TranslateSentence(std::string_view text, int depth) {
  // Stops the mutual recursion; the words at that depth are then copied as they are.
  if (depth > 4) return std::nullopt;
  for (const CoreSentence& sentence : kCoreSentences) {
    const auto places = Match(sentence.english, text);
    if (!places) continue;
    const char* translated = Translate(sentence.english);
    const std::vector<std::string_view> pieces = Pieces(translated);
    // A translation with more or fewer places than the English cannot be filled, so the English
    // text is returned. Places are filled in their English order.
    if (pieces.size() != places->size() + 1) return std::string(text);
    std::string said(pieces.front());
    for (std::size_t i = 0; i < places->size(); ++i) {
      said += (sentence.words >> i & 1U) != 0 ? TranslateWords((*places)[i], depth + 1)
                                              : std::string((*places)[i]);
      said += pieces[i + 1];
    }
    return said;
  }
  return std::nullopt;
}

}  // namespace

std::string TranslateNotice(std::string_view text) {
  if (!Current().catalogue) return std::string(text);
  // A notice that matches no known sentence comes back unchanged.
  return TranslateSentence(text, 0).value_or(std::string(text));
}

}  // namespace host
