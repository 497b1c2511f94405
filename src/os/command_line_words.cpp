/*
 * Splits the line in one pass: the program's name first, then each further word, built up
 * character by character. One index runs through the whole line, and a flag for an open quoted
 * part decides whether a blank ends the word.
 */
#include "os/command_line_words.h"

namespace host {
namespace {

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> CommandLineWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::size_t n = line.size();
  // The program's name: no backslash in it is an escape.
  std::string name;
  if (n > 0 && line[0] == '"') {
    const std::size_t end = line.find('"', 1);
    name = line.substr(1, end == std::string_view::npos ? n - 1 : end - 1);
    i = end == std::string_view::npos ? n : end + 1;
  } else {
    while (i < n && !Blank(line[i])) name += line[i++];
  }
  // Pushed even when empty, so the result has at least one word.
  words.push_back(std::move(name));

  for (;;) {
    while (i < n && Blank(line[i])) ++i;
    if (i >= n) break;
    std::string word;
    bool quoted = false;
    while (i < n && (quoted || !Blank(line[i]))) {
      const char c = line[i];
      if (c == '\\') {
        std::size_t end = i;
        while (end < n && line[end] == '\\') ++end;
        // With three backslashes before a quote, the word usually gets one backslash and the
        // quote; with four it gets two, and the quote is left for the loop's next turn.
        const std::size_t count = end - i;
        if (end == n || line[end] != '"') {
          word.append(count, '\\');
          i = end;
        } else if (count % 2 == 0) {
          word.append(count / 2, '\\');
          i = end;  // the quote starts or ends a part
        } else if (quoted && (end + 1 == n || Blank(line[end + 1]))) {
          word.append(count, '\\');  // a folder's last backslash, and the part's end
          quoted = false;
          i = end + 1;
        } else {
          word.append(count / 2, '\\');
          word += '"';
          i = end + 1;
        }
      } else if (c == '"') {
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          word += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        word += c;
        ++i;
      }
    }
    // A bare "" gets here as an empty word and is kept.
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace host
