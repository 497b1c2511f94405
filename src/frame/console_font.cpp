/*
 * Turns the bytes of a PSF font into 256 glyphs ordered by code page 437 byte. The two header
 * forms are first reduced to the same few numbers, which are checked against the data before a
 * glyph is read. A Unicode table, when there is one, becomes a map from code point to glyph index.
 * Each code page byte is then translated to Unicode and looked up in that map, and the rows of the
 * glyph found are copied into the font.
 */
#include "frame/console_font.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "frame/cp437.h"
#include "frame/message_text.h"
#include "frame/translation.h"

namespace host {
namespace {

// The caller makes sure that four bytes exist at the offset. The top byte is widened to unsigned
// before its shift, as a value of 0x80 or more would run into the sign bit of an int.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) |
         static_cast<std::uint32_t>(b[at + 3]) << 24;
}

}  // namespace

ConsoleFont ConsoleFont::FromPsf(std::span<const std::uint8_t> b, const std::string& name) {
  // Counts and offsets as the file gives them; each is checked against the file's size, by
  // division so that no product wraps, before a glyph is taken.
  std::size_t glyph_count = 0, glyph_bytes = 0, header = 0, height = 0;
  bool has_table = false;
  bool psf2 = false;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    glyph_count = (b[2] & 0x01) ? 512 : 256;
    has_table = (b[2] & 0x06) != 0;
    height = b[3];
    glyph_bytes = b[3];
    header = 4;
  } else if (b.size() >= 32 && Le32(b, 0) == 0x864AB572u) {
    psf2 = true;
    header = Le32(b, 8);
    has_table = (Le32(b, 12) & 1) != 0;
    glyph_count = Le32(b, 16);
    glyph_bytes = Le32(b, 20);
    height = Le32(b, 24);
    if (Le32(b, 28) != 8)
      throw std::runtime_error(
          MessageText(_("%s: the console font is not 8 dots wide"), name.c_str()));
    if (header < 32) {
      throw std::runtime_error(MessageText(_("%s: the console font's glyphs are said to start at "
                                             "byte %s, inside its 32-byte header"),
                                           name.c_str(), std::to_string(header).c_str()));
    }
  } else {
    throw std::runtime_error(MessageText(_("%s: not a PSF console font"), name.c_str()));
  }
  // At 8 dots wide a row is one byte, so a glyph takes as many bytes as it has rows. The lower
  // limit of 8 also keeps the division below from dividing by zero.
  if (height < 8 || height > 32 || glyph_bytes != height) {
    throw std::runtime_error(
        MessageText(_("%s: the console font is damaged or of an unusual size"), name.c_str()));
  }
  // The header is compared first so that the subtraction cannot wrap. For example, 256 glyphs of
  // 16 bytes need 4096 bytes after the header.
  if (glyph_count == 0 || header > b.size() || glyph_count > (b.size() - header) / glyph_bytes) {
    throw std::runtime_error(MessageText(
        _("%s: the console font is cut short: it says it has %s glyphs of %s bytes from byte %s, "
          "and it is %s bytes long"),
        name.c_str(), std::to_string(glyph_count).c_str(), std::to_string(glyph_bytes).c_str(),
        std::to_string(header).c_str(), std::to_string(b.size()).c_str()));
  }
  // Without a table, glyph n is the character of code page 437 byte n.
  if (!has_table && glyph_count < 256) {
    throw std::runtime_error(MessageText(
        P_("%s: the console font has %lu glyph and no Unicode table; code page 437 needs 256",
           "%s: the console font has %lu glyphs and no Unicode table; code page 437 needs 256",
           static_cast<unsigned long>(glyph_count)),
        name.c_str(), static_cast<unsigned long>(glyph_count)));
  }

  // Unicode code point -> glyph index, from the font's table (or the identity without one).
  std::map<char32_t, std::size_t> by_unicode;
  if (has_table) {
    std::size_t at = header + glyph_count * glyph_bytes;
    for (std::size_t glyph = 0; glyph < glyph_count && at < b.size(); ++glyph) {
      bool in_sequence = false;
      // Reads one glyph's entry up to its terminator, 0xFF in PSF2 or 0xFFFF in PSF1.
      while (at < b.size()) {
        if (psf2) {
          const std::uint8_t lead = b[at];
          if (lead == 0xFF) {
            ++at;
            break;
          }
          // What follows this mark, up to the terminator, is combinations of several characters.
          // They are read past but not entered in the map, since one byte shows one character.
          if (lead == 0xFE) {
            in_sequence = true;
            ++at;
            continue;
          }
          char32_t cp = 0;
          std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
          if (at + len > b.size()) break;
          // The shift leaves the payload bits of the lead byte: for C3 A9 the length is 2, the
          // mask 0x1F, and the result 3 << 6 | 0x29, which is U+00E9.
          cp = len == 1 ? lead : static_cast<char32_t>(lead & (0x7F >> len));
          for (std::size_t i = 1; i < len; ++i) cp = cp << 6 | (b[at + i] & 0x3Fu);
          at += len;
          // emplace keeps the first glyph listed for a code point and ignores later ones.
          if (!in_sequence) by_unicode.emplace(cp, glyph);
        } else {
          if (at + 2 > b.size()) {
            at = b.size();
            break;
          }
          const char32_t cp = static_cast<char32_t>(b[at] | b[at + 1] << 8);
          at += 2;
          if (cp == 0xFFFF) break;
          if (cp == 0xFFFE) {
            in_sequence = true;
            continue;
          }
          if (!in_sequence) by_unicode.emplace(cp, glyph);
        }
      }
    }
  }

  ConsoleFont font;
  font.height_ = static_cast<int>(height);
  font.glyphs_.assign(256 * glyph_bytes, 0);
  for (std::size_t byte = 0; byte < 256; ++byte) {
    std::size_t glyph = byte;
    if (has_table) {
      // Byte 0 is blank on screen, so it is looked up as a space. A character the font lacks falls
      // back to '?', the no-break space to an ordinary space before that.
      const char32_t cp = byte == 0 ? U' ' : Cp437ToUnicode(static_cast<std::uint8_t>(byte));
      auto it = by_unicode.find(cp);
      if (it == by_unicode.end() && cp == 0x00A0) it = by_unicode.find(U' ');
      if (it == by_unicode.end()) it = by_unicode.find(U'?');
      if (it == by_unicode.end()) continue;  // stays blank
      glyph = it->second;
    }
    std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(header + glyph * glyph_bytes), glyph_bytes,
                font.glyphs_.begin() + static_cast<std::ptrdiff_t>(byte * glyph_bytes));
  }
  return font;
}

}  // namespace host
