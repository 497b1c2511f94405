// The words a Windows program reads from its command line: the C runtime's rules, and the folder
// written with its last backslash inside quotes.
#include "os/command_line_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LineCase {
  const char* name;
  const char* line;
  std::vector<std::string> words;
};

void PrintTo(const LineCase& c, std::ostream* out) {
  *out << c.name;
}

class CommandLineWordsTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineWordsTest, SplitsAsAWindowsProgramReadsIt) {
  EXPECT_EQ(host::CommandLineWords(GetParam().line), GetParam().words) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineWordsTest,
    ::testing::Values(
        // The folder as Explorer's "Copy as path" and completion write it: the backslash is the
        // folder's, the quote ends it, and what follows is words of its own.
        LineCase{"FolderEndingInABackslash",
                 R"(launcher.exe "Z:\Mis Juegos\sin juego\")",
                 {"launcher.exe", R"(Z:\Mis Juegos\sin juego\)"}},
        LineCase{"FolderEndingInABackslashThenOptions",
                 R"(launcher.exe "Z:\Mis Juegos\sin juego\" --keys esc)",
                 {"launcher.exe", R"(Z:\Mis Juegos\sin juego\)", "--keys", "esc"}},
        LineCase{"DirEndingInABackslash",
                 "launcher.exe --dir \"C:\\\"\t--mute",
                 {"launcher.exe", "--dir", "C:\\", "--mute"}},
        LineCase{"BackslashDoubledBeforeTheQuote",
                 R"(launcher.exe "Z:\sin juego\\" x)",
                 {"launcher.exe", R"(Z:\sin juego\)", "x"}},
        // The runtime's own rules.
        LineCase{"UnquotedPathWithSpaces",
                 R"(launcher.exe Z:\Mis Juegos\Episodio)",
                 {"launcher.exe", R"(Z:\Mis)", R"(Juegos\Episodio)"}},
        LineCase{"QuotedProgramNameKeepsItsBackslashes",
                 R"("C:\Program Files\launcher\" --demo)",
                 {R"(C:\Program Files\launcher\)", "--demo"}},
        LineCase{"QuotesInsideAWord", R"(x a"b c"d "")", {"x", "ab cd", ""}},
        LineCase{
            "EscapedQuotes", R"(x \"a\" "b \"c\"" \\\"d)", {"x", R"("a")", R"(b "c")", R"(\"d)"}},
        LineCase{"TwoQuotesInsideAPartAreOne", R"(x "a""b" "")", {"x", R"(a"b)", ""}},
        LineCase{"BackslashesNotBeforeAQuote",
                 R"(x \\server\share\ a\\b)",
                 {"x", R"(\\server\share\)", R"(a\\b)"}},
        LineCase{"AQuotedPartRunsToTheEnd", R"(x "a b)", {"x", "a b"}},
        LineCase{"BlanksAround", "  x \t a  ", {"", "x", "a"}},
        LineCase{"LettersBeyondAscii",
                 "l.exe \"Mis Juegos\\Episodio \xc3\x91 \xe3\x82\xb2\"",
                 {"l.exe", "Mis Juegos\\Episodio \xc3\x91 \xe3\x82\xb2"}}));

}  // namespace
