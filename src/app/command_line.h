// What the command lines of the launcher and of dmpic share: --help laid out within 80 columns
// whatever the language of its words, and a mistyped option told as one, with the option meant.
#pragma once

#include <CLI/CLI.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

inline constexpr std::size_t kHelpColumns = 80;
inline constexpr std::size_t kHelpNameColumns = 30;  // where the descriptions begin

// `text` broken at spaces into lines of at most `width` characters (counted as characters, not
// bytes), joined by '\n'; a line break in `text` stays one, and a word longer than a line
// stands on a line of its own.
std::string WrapText(std::string_view text, std::size_t width);

// Terms and their descriptions, laid out as --help lays out options: the term from the third
// column, its description from column 31, wrapped; a longer term has its description below it.
std::string HelpRows(std::span<const std::pair<std::string, std::string>> rows);

// CLI11's help, each description wrapped to fit 80 columns. The footer is shown as it is given
// (made with WrapText and HelpRows).
class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter();  // its labels (Usage, OPTIONS, ...) in the user's language
  std::string make_group(std::string group, bool is_positional,
                         std::vector<const CLI::Option*> opts) const override;
  std::string make_option_desc(const CLI::Option* option) const override;
  std::string make_description(const CLI::App* app) const override;
  std::string make_subcommand(const CLI::App* command) const override;
};

// What the command line holds, read before CLI11 parses it: whether it asks for help, and the
// first option that neither the program nor the command named before it has. Arguments after
// "--", and the values that known options take, are not looked at.
struct OptionScan {
  bool help = false;
  std::string unknown;  // as given, without any "=VALUE"
  std::string nearest;  // the known option it most likely means, if one is near enough
};
OptionScan ScanOptions(const CLI::App& app, std::span<char* const> arguments);

// The known long option (--name) nearest to `given`, in any case: the one it is the beginning of
// (of several, the shortest when that begins the others too), or else the one fewest letters away
// (added, left out, changed or swapped), if that is at most a third of the letters. Empty when
// none is that near.
std::string NearestOption(std::string_view given, const std::vector<std::string>& known);

// The line that tells an unknown option: with the one meant when there is one, otherwise with
// where to look (`program` --help).
std::string UnknownOptionLine(const OptionScan& scan, std::string_view program);

// A parse error of CLI11 as one line in the user's words (no "Run with --help").
std::string UsageLine(const CLI::ParseError& error);

}  // namespace host
