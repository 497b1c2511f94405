// A Windows program is handed one line of text, not a list of words: each program splits it
// itself, by the rules of the C runtime. Those rules are plain text work, the same on every
// system, and are kept here apart from the system so that they can be tried anywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// The words of `line` (UTF-8) as a Windows program reads them: the program's name first, up to
// the next space or tab, or between quotes when it starts with one; then words between spaces and
// tabs, where a quote starts or ends a part with spaces in it, two quotes inside such a part are
// one quote, and backslashes count only before a quote (2n of them then stand for n and the quote
// starts or ends the part; 2n + 1 stand for n and a quote of the word's own).
//
// One case is read otherwise: a quoted part that ends in a backslash and its quote right before a
// space or the end of the line ("C:\Juegos\sin juego\"), as Explorer's "Copy as path" and a
// shell's completion of a folder write it. The runtime would take the backslash for the quote's
// escape, keep the quote in the word and run the part on to the end of the line; here the
// backslash stays the folder's and the quote ends the part, as the one who wrote it meant.
std::vector<std::string> CommandLineWords(std::string_view line);

}  // namespace host
