// A notice for the user as one line of text, whatever the names in it hold: a game directory
// whose name has a newline or a terminal's control codes in it must not break the line or
// steer the terminal.
#pragma once

#include <string>
#include <string_view>

namespace host {

// `text` with each control character (below 20h, and 7Fh) written as a C-style escape: \n, \t,
// \r, \e, or \xHH; the C1 controls (U+0080-U+009F in UTF-8) and every byte that is not part of
// a UTF-8 character are written as \xHH too; the characters that reorder or break a line
// unseen (bidirectional marks, embeddings, overrides and isolates, U+2028 and U+2029) as \uHHHH.
// Other characters stay as they are.
std::string NoticeLine(std::string_view text);

// A notice or a message of the program as every front end writes it to standard error:
// "launcher: TEXT\n", the text made one line by NoticeLine.
std::string FormatNotice(std::string_view text);

}  // namespace host
