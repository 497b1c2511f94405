/*
 * Lays out help text in fixed columns and turns command-line mistakes into one-line messages.
 * WrapText does the line breaking for HelpRows and for the formatter, whose overrides translate or
 * wrap what CLI11 supplies. ScanOptions walks the raw arguments and, at the first option it cannot
 * find, asks NearestOption for a suggestion; UnknownOptionLine words that result. UsageLine works
 * apart from the scan, on errors that CLI11 raises itself.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>

#include "frame/message_text.h"
#include "frame/translation.h"

namespace host {
namespace {

// Characters, not bytes: the bytes that begin a UTF-8 character.
std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // Continuation bytes have the form 10xxxxxx and are passed over, so "é" (C3 A9) counts once.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Spaces(std::size_t count) {
  return std::string(count, ' ');
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Through unsigned char, because tolower is undefined for a negative char, as bytes above 0x7F
  // can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Letters added, left out, changed, or two neighbours swapped, to turn `a` into `b`.
std::size_t Distance(std::string_view a, std::string_view b) {
  // d[i][j] is the cost of turning the first i letters of `a` into the first j of `b`; against an
  // empty text that is i or j.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      // Two neighbours swapped cost one step, not two changes: "ab" to "ba" gives d[0][0] + 1 = 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

std::string_view WithoutDashes(std::string_view name) {
  while (name.starts_with('-')) name.remove_prefix(1);
  return name;
}

const CLI::Option* FindOption(const CLI::App& command, const std::string& name) {
  for (const CLI::Option* option : command.get_options()) {
    if (option->nonpositional() && option->check_name(name)) return option;
  }
  return nullptr;
}

// The long options shown in --help, of the command and of the program.
std::vector<std::string> ShownOptions(const CLI::App& app, const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::App* from : {&command, &app}) {
    for (const CLI::Option* option : from->get_options()) {
      // CLI11 hides an option whose group is empty, so a hidden one is never suggested.
      if (!option->nonpositional() || option->get_group().empty()) continue;
      for (const std::string& name : option->get_lnames()) {
        if (std::find(names.begin(), names.end(), "--" + name) == names.end()) {
          names.push_back("--" + name);
        }
      }
    }
    // With no command named both pointers are the program, and one pass is enough.
    if (from == &app) break;
  }
  return names;
}

}  // namespace

std::string WrapText(std::string_view text, std::size_t width) {
  std::string wrapped;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view paragraph = text.substr(start, end - start);
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < paragraph.size()) {
      // Runs of spaces are skipped, so leading and repeated spaces in the text are not kept.
      if (paragraph[at] == ' ') {
        ++at;
        continue;
      }
      const std::size_t word_end = std::min(paragraph.find(' ', at), paragraph.size());
      const std::string_view word = paragraph.substr(at, word_end - at);
      const std::size_t length = Characters(word);
      // The 1 is the space before the word: at width 10, "hello world" needs 5 + 1 + 5 = 11 and
      // breaks. Testing `used` keeps an overlong word from leaving an empty line above it.
      if (used > 0 && used + 1 + length > width) {
        wrapped += '\n';
        used = 0;
      }
      if (used > 0) {
        wrapped += ' ';
        ++used;
      }
      wrapped += word;
      used += length;
      at = word_end;
    }
    if (end >= text.size()) break;
    wrapped += '\n';
    start = end + 1;
  }
  return wrapped;
}

std::string HelpRows(std::span<const std::pair<std::string, std::string>> rows) {
  std::string text;
  for (const auto& [term, description] : rows) {
    const std::string name = "  " + term;
    const std::size_t name_length = Characters(name);
    text += name;
    // At exactly 30 characters no space would be left before the description, so a term of 28
    // already moves it down; one of 27 leaves one space.
    if (name_length >= kHelpNameColumns) {
      text += "\n" + Spaces(kHelpNameColumns);
    } else {
      text += Spaces(kHelpNameColumns - name_length);
    }
    const std::string lines = WrapText(description, kHelpColumns - kHelpNameColumns);
    for (const char c : lines) {
      text += c;
      if (c == '\n') text += Spaces(kHelpNameColumns);
    }
    text += '\n';
  }
  return text;
}

HelpFormatter::HelpFormatter() {
  column_width(kHelpNameColumns);
  for (const char* word :
       {N_("Usage"), N_("OPTIONS"), N_("SUBCOMMAND"), N_("SUBCOMMANDS"), N_("Positionals"),
        N_("REQUIRED"), N_("Needs"), N_("Excludes"), N_("TEXT")}) {
    // CLI11 looks labels up by their English word. They are translated once, here, so the language
    // must be set before a formatter is made.
    label(word, _(word));
  }
}

std::string HelpFormatter::make_group(std::string group, bool is_positional,
                                      std::vector<const CLI::Option*> opts) const {
  // CLI11's own group names, and ours, in the user's words.
  static_cast<void>(N_("Options"));
  static_cast<void>(N_("Subcommands"));
  // The look-up goes by the name at run time, which the extraction of strings cannot see; the
  // marked literals above are there for it.
  return CLI::Formatter::make_group(_(group.c_str()), is_positional, std::move(opts));
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
  return WrapText(CLI::Formatter::make_option_desc(option), kHelpColumns - kHelpNameColumns);
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
  return WrapText(CLI::Formatter::make_description(app), kHelpColumns);
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const {
  const std::pair<std::string, std::string> row{command->get_display_name(true),
                                                command->get_description()};
  return HelpRows({&row, 1});
}

OptionScan ScanOptions(const CLI::App& app, std::span<char* const> arguments) {
  OptionScan scan;
  // Options are looked up in the program alone until a plain word names a command; after that,
  // later words cannot change the command.
  const CLI::App* command = &app;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string argument = arguments[i];
    if (argument == "--") break;
    const bool long_form = argument.starts_with("--") && argument.size() > 2;
    const bool short_form = !long_form && argument.size() >= 2 && argument[0] == '-' &&
                            std::isalpha(static_cast<unsigned char>(argument[1])) != 0;
    if (!long_form && !short_form) {
      if (command == &app) {
        // An empty filter makes CLI11 list all the subcommands; without an argument it would list
        // just the parsed ones, and nothing is parsed yet.
        for (const CLI::App* sub : app.get_subcommands({})) {
          if (sub->check_name(argument)) command = sub;
        }
      }
      continue;
    }
    std::string name = argument.substr(0, argument.find('='));
    bool value_given = name.size() < argument.size();
    if (short_form) {
      // -x, or -xVALUE; a word after one dash that is no short option is an unknown one.
      const std::string letter = argument.substr(0, 2);
      // When the letter is unknown the whole word stays the name, so "-dosbox" can still be
      // matched to --dosbox.
      if (FindOption(*command, letter) != nullptr || FindOption(app, letter) != nullptr) {
        value_given = argument.size() > 2;
        name = letter;
      }
    }
    const CLI::Option* option = FindOption(*command, name);
    if (option == nullptr) option = FindOption(app, name);
    if (option == nullptr) {
      // Only the first unknown option is kept, but the scan goes on, since a request for help may
      // follow it.
      if (scan.unknown.empty()) {
        scan.unknown = name;
        scan.nearest = NearestOption(name, ShownOptions(app, *command));
      }
      continue;
    }
    if (option == command->get_help_ptr() || option == command->get_help_all_ptr() ||
        option == app.get_help_ptr() || option == app.get_help_all_ptr()) {
      scan.help = true;
    }
    // Steps over the values the option must take, so that one beginning with a dash is not read as
    // an option. Flags need none, and a value given with "=" or joined to the letter is already in
    // this argument.
    if (!value_given) i += static_cast<std::size_t>(std::max(0, option->get_items_expected_min()));
  }
  return scan;
}

std::string NearestOption(std::string_view given, const std::vector<std::string>& known) {
  const std::string wanted = Lower(WithoutDashes(given));
  // Nothing but dashes: an empty text would count as the beginning of every option.
  if (wanted.empty()) return {};
  // Of the options it begins, the shortest when it begins all the others too (--dos: --dosbox,
  // not --dosbox-conf).
  std::vector<std::string_view> begun;
  for (const std::string& name : known) {
    if (WithoutDashes(name).starts_with(wanted)) begun.push_back(name);
  }
  if (!begun.empty()) {
    const std::string_view shortest = *std::min_element(
        begun.begin(), begun.end(), [](auto a, auto b) { return a.size() < b.size(); });
    if (std::all_of(begun.begin(), begun.end(),
                    [&](std::string_view name) { return name.starts_with(shortest); })) {
      return std::string(shortest);
    }
  }
  std::string nearest;
  std::size_t fewest = 0;
  for (const std::string& name : known) {
    const std::string_view letters = WithoutDashes(name);
    const std::size_t distance = Distance(wanted, letters);
    // A third of the longer name, but at least 1 so that very short names can match: "fulscreen"
    // against "fullscreen" allows 10 / 3 = 3 and is 1 away.
    const std::size_t limit = std::max<std::size_t>(1, std::max(wanted.size(), letters.size()) / 3);
    // On a tie the earlier name stays, which from ShownOptions means the command's options go
    // before the program's.
    if (distance <= limit && (nearest.empty() || distance < fewest)) {
      nearest = name;
      fewest = distance;
    }
  }
  return nearest;
}

std::string UnknownOptionLine(const OptionScan& scan, std::string_view program) {
  if (!scan.nearest.empty()) {
    return MessageText(_("unknown option \"%s\"; did you mean %s?"), scan.unknown.c_str(),
                       scan.nearest.c_str());
  }
  // The copy gives %s a terminated string, which a string_view need not be; it lives until the
  // call returns.
  return MessageText(_("unknown option \"%s\" (see %s --help)"), scan.unknown.c_str(),
                     std::string(program).c_str());
}

std::string UsageLine(const CLI::ParseError& error) {
  std::string what = error.what();
  // CLI11 puts the unexpected arguments after ": " in its message; without that mark the whole
  // message is quoted.
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    const auto colon = what.find(": ");
    const std::string given = colon == std::string::npos ? what : what.substr(colon + 2);
    return given.starts_with("-") ? MessageText(_("unknown option \"%s\""), given.c_str())
                                  : MessageText(_("unexpected argument \"%s\""), given.c_str());
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // Here the option's name comes before the first colon.
    const auto colon = what.find(':');
    const std::string option = colon == std::string::npos ? what : what.substr(0, colon);
    return MessageText(_("%s needs a value"), option.c_str());
  }
  // Other errors keep CLI11's own wording, untranslated.
  return what;
}

}  // namespace host
