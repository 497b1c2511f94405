/*
 * Prepares text for the console font and draws it into RGB images. Cp437Text turns UTF-8 into one
 * byte per character, which lets WrapText and DrawTextBox count columns by counting bytes.
 * DrawTextBox paints background, border and glyphs into a new image, and DrawOver copies such an
 * image onto another, enlarged if asked. Both draw through Put, which does the clipping.
 */
#include "frame/font_text.h"

#include <algorithm>
#include <cstddef>

#include "frame/cp437.h"

namespace host {
namespace {

constexpr int kGlyphWidth = 8;

// The code point that starts `text` and the number of bytes it takes; 0 bytes when the bytes
// there are no UTF-8 character.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The text must have at least one byte; Cp437Text calls this only while bytes remain.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  // C0 and C1 could only begin overlong forms, and lead bytes above F4 only values beyond
  // U+10FFFF, so neither starts a character.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return {0, 0};
  }
  if (text.size() < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return {0, 0};
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  // Overlong forms, surrogates and what lies beyond Unicode are no characters.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // The table is indexed by length: E0 80 80 decodes to 0, below the 0x800 that three bytes must
  // reach, and is refused.
  if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    return {0, 0};
  }
  return {code, length};
}

// Points outside the image are dropped, so callers may pass negative or too large coordinates.
void Put(Image& image, int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)) *
                        3;
  image.rgb[i] = c.r;
  image.rgb[i + 1] = c.g;
  image.rgb[i + 2] = c.b;
}

}  // namespace

std::string Cp437Text(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [code, length] = DecodeUtf8(utf8.substr(i));
    // Moves on by at least one byte even when nothing was decoded, so the loop ends and each bad
    // byte gives its own '?'.
    i += std::max<std::size_t>(length, 1);
    const std::optional<std::uint8_t> byte =
        length == 0 || code < 0x20 || code == 0x7F ? std::nullopt : UnicodeToCp437(code);
    text += byte ? static_cast<char>(*byte) : '?';
  }
  return text;
}

std::vector<std::string> WrapText(std::string_view text, int columns, int max_lines) {
  std::vector<std::string> lines;
  if (columns <= 0 || max_lines <= 0) return lines;
  const auto width = static_cast<std::size_t>(columns);
  while (!text.empty() && static_cast<int>(lines.size()) < max_lines) {
    // Only reached with text left over for the last line. With 10 columns, up to 7 characters stay
    // before the dots; with 2 columns, the line is just "..".
    if (static_cast<int>(lines.size()) == max_lines - 1 && text.size() > width) {
      // The last line there is room for: as much as fits before the "...".
      std::string_view kept = text.substr(0, width > 3 ? width - 3 : 0);
      while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
      lines.push_back(std::string(kept) + std::string("...").substr(0, width));
      break;
    }
    std::size_t cut = std::min(width, text.size());
    if (cut < text.size()) {
      // After the last blank within the line, when the line has one.
      const std::size_t blank = text.substr(0, width + 1).rfind(' ');
      if (blank != std::string_view::npos && blank > 0) cut = blank;
    }
    std::string_view line = text.substr(0, cut);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    lines.emplace_back(line);
    // The cut is at least 1, so the text gets shorter on each pass. Blanks at the break are
    // dropped and do not indent the next line.
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}

Image DrawTextBox(const ConsoleFont& font, std::span<const std::string> lines, int columns,
                  const TextBoxStyle& style) {
  const int glyph_height = font.height();
  Image box;
  // Ten columns with a margin of 4 give 10 * 8 + 2 * 4 = 88 dots.
  box.width = std::max(columns, 0) * kGlyphWidth + 2 * style.margin;
  box.height = static_cast<int>(lines.size()) * glyph_height + 2 * style.margin;
  box.rgb.resize(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height) * 3);
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) Put(box, x, y, style.background);
  }
  // Goes over the background but under the text, so with no margin glyph dots can overwrite the
  // border.
  if (style.border) {
    for (int x = 0; x < box.width; ++x) {
      Put(box, x, 0, *style.border);
      Put(box, x, box.height - 1, *style.border);
    }
    for (int y = 0; y < box.height; ++y) {
      Put(box, 0, y, *style.border);
      Put(box, box.width - 1, y, *style.border);
    }
  }
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const int top = style.margin + static_cast<int>(row) * glyph_height;
    const std::string& line = lines[row];
    // Characters beyond the box's columns are left out, as they would run into the margin.
    for (std::size_t column = 0; column < line.size() && static_cast<int>(column) < columns;
         ++column) {
      const int left = style.margin + static_cast<int>(column) * kGlyphWidth;
      const auto character = static_cast<std::uint8_t>(line[column]);
      for (int y = 0; y < glyph_height; ++y) {
        const std::uint8_t bits = font.Row(character, y);
        for (int x = 0; x < kGlyphWidth; ++x) {
          // Bit 7 is the leftmost dot. Clear bits draw nothing and leave the background showing.
          if ((bits & (0x80 >> x)) != 0) Put(box, left + x, top + y, style.text);
        }
      }
    }
  }
  return box;
}

void DrawOver(Image& image, const Image& over, int x, int y, int scale) {
  // A scale of zero or less is drawn at actual size.
  scale = std::max(scale, 1);
  for (int oy = 0; oy < over.height; ++oy) {
    for (int ox = 0; ox < over.width; ++ox) {
      const Rgb c = over.At(ox, oy);
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) Put(image, x + ox * scale + dx, y + oy * scale + dy, c);
      }
    }
  }
}

}  // namespace host
