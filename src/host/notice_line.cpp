/*
 * Turns a message into one prefixed line, with its control bytes spelled out as escapes.
 */
#include "host/notice_line.h"

#include <cstdio>

namespace host {

std::string NoticeLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    // Unsigned, because where char is signed the UTF-8 bytes from 0x80 up would compare as
    // negative and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      line += c;
      continue;
    }
    switch (c) {
      case '\n':
        line += "\\n";
        break;
      case '\t':
        line += "\\t";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\x1B':
        line += "\\e";
        break;
      default: {
        // Byte 0x07 becomes the four characters \x07, which fit with their null.
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02X", byte);
        line += escape;
      }
    }
  }
  return line;
}

std::string FormatNotice(std::string_view text) {
  return "launcher: " + NoticeLine(text) + "\n";
}

}  // namespace host
