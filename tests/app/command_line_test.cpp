// The command lines' shared rules: help wrapped by characters, whatever the language, and the
// option a mistyped one most likely means.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

TEST(WrapText, CountsCharactersNotBytesAndKeepsLineBreaks) {
  // Ten characters a line: "año señal" is 9 characters, in 11 bytes.
  EXPECT_EQ(host::WrapText("año señal tú", 10), "año señal\ntú");
  EXPECT_EQ(host::WrapText("one two\nthree", 20), "one two\nthree");
  // A word longer than a line stands alone, uncut.
  EXPECT_EQ(host::WrapText("a abcdefghij b", 5), "a\nabcdefghij\nb");
}

TEST(HelpRows, DescriptionsBeginAtColumn31AndLinesEndBy80) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"short", std::string(30, 'x') + " " + std::string(30, 'y')},
      {"a term longer than the name column", "below"},
  };
  const std::vector<std::string> lines = Lines(host::HelpRows(rows));
  const std::vector<std::string> expected = {
      "  short" + std::string(23, ' ') + std::string(30, 'x'),
      std::string(30, ' ') + std::string(30, 'y'),
      "  a term longer than the name column",
      std::string(30, ' ') + "below",
      "",
  };
  EXPECT_EQ(lines, expected);
}

TEST(NearestOption, TheBeginningOrTheFewestLettersAway) {
  const std::vector<std::string> known = {"--frontend", "--dir",         "--demo",
                                          "--dosbox",   "--dosbox-conf", "--colors"};
  const struct {
    const char* given;
    const char* nearest;
  } cases[] = {
      {"--frontent", "--frontend"},  // one letter changed
      {"--fronted", "--frontend"},   // one left out
      {"--frontned", "--frontend"},  // two swapped
      {"--FRONTEND", "--frontend"},  // in another case
      {"--front", "--frontend"},     // its beginning
      {"-frontend", "--frontend"},   // one dash
      {"--dos", "--dosbox"},         // the beginning of two, one of which begins the other
      {"--de", "--demo"},
      {"--colour", "--colors"},  // two letters of six
      {"--d", ""},               // the beginning of four, none of which begins the others
      {"--bogus", ""},
      {"--", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::NearestOption(c.given, known), c.nearest) << c.given;
  }
}

}  // namespace
