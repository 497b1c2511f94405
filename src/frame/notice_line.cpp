#include "frame/notice_line.h"

#include <cstdio>

namespace host {

namespace {

void Escape(std::string& line, unsigned char byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  line += escape;
}

// The length of the UTF-8 sequence that starts `text`, or 0 when it is not one (a stray byte,
// an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Utf8Length(std::string_view text) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  }
  return length;
}

// The code point of the UTF-8 sequence of `length` bytes that starts `text`.
char32_t CodePoint(std::string_view text, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[0]);
  char32_t cp = length == 2 ? (lead & 0x1Fu) : length == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
  for (std::size_t i = 1; i < length; ++i) {
    cp = cp << 6 | (static_cast<unsigned char>(text[i]) & 0x3Fu);
  }
  return cp;
}

// Characters that reorder or break the line around them although they show nothing: the
// direction marks, embeddings, overrides and isolates, and the line and paragraph separators.
// A name holding one could make the rest of the line read as something else.
bool Invisible(char32_t cp) {
  return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string NoticeLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      // Characters pass as they are; a byte that is no part of one, and the C1 controls
      // (U+0080-U+009F, which a terminal may obey as it does ESC [), are escaped.
      const std::size_t length = Utf8Length(text.substr(i));
      const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
      if (length == 0 || c1) {
        Escape(line, byte);
        ++i;
        if (c1) Escape(line, static_cast<unsigned char>(text[i++]));
      } else if (const char32_t cp = CodePoint(text.substr(i), length); Invisible(cp)) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(cp));
        line += escape;
        i += length;
      } else {
        line.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    ++i;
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
      default:
        Escape(line, byte);
    }
  }
  return line;
}

std::string FormatNotice(std::string_view text) {
  return "launcher: " + NoticeLine(text) + "\n";
}

}  // namespace host
