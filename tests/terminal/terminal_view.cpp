/*
 * Interprets the bytes sent to a terminal and paints what they would show into an RGB image that
 * tests can inspect. Feed splits the stream into escape sequences and characters and passes each
 * to a handler; the handlers share the cursor, the current colours, the palette and the screen
 * image. Cells and sixel images are painted into the screen at once, while kitty images stay in a
 * list and are laid over it when Pixels is called. The free functions crop and resample images,
 * measure colour differences in OKLab, and rasterise a picture drawn by the launcher's own code on
 * a test machine.
 */
#include "terminal/terminal_view.h"

#include <sixel/sixel.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "frame/console_font.h"
#include "launcher/picture_show.h"
#include "picture/picture_display.h"
#include "support/test_front_end.h"

namespace testing_support {
namespace {

using host::Image;
using host::Rgb;

// ANSI's colour order (red before blue) against the text palette's (blue before red).
constexpr std::array<int, 8> kTextOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// Splits at each semicolon; an empty or unreadable field counts as 0, so "5;;7" gives 5, 0, 7. The
// result has at least one element, which Control relies on when it reads numbers[0].
std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers;
  if (parameters.empty()) return {0};
  while (true) {
    // find returns npos after the last semicolon, and min turns that into the end of the text.
    const std::size_t end = std::min(parameters.find(';'), parameters.size());
    int value = 0;
    std::from_chars(parameters.data(), parameters.data() + end, value);
    numbers.push_back(value);
    if (end >= parameters.size()) break;
    parameters.remove_prefix(end + 1);
  }
  return numbers;
}

// How much of a cell a block element covers at pixel (x, y) of a `w` x `h` cell; nothing for a
// character that is none.
std::optional<bool> Covers(char32_t glyph, int x, int y, int w, int h) {
  // Doubling the coordinate avoids a rounded half: with w = 8 the left half is x = 0 to 3, with w
  // = 9 it is x = 0 to 4.
  const bool left = 2 * x < w, top = 2 * y < h;
  switch (glyph) {
    case U' ':
      return false;
    case U'\u2580':
      return top;
    case U'\u2588':
      return true;
    case U'\u2590':
      return !left;
    case U'\u2594':
      // The upper eighth: with h = 16, rows 0 and 1.
      return 8 * y < h;
    case U'\u2595':
      return 8 * x >= 7 * w;
    case U'\u2596':
      return left && !top;
    case U'\u2597':
      return !left && !top;
    case U'\u2598':
      return left && top;
    case U'\u2599':
      // The shapes of three quadrants are written as the negation of the quadrant they leave
      // blank, here the upper right.
      return !(top && !left);
    case U'\u259A':
      // Equal flags mean upper left or lower right, one diagonal; the unequal flags of U+259E give
      // the other.
      return left == top;
    case U'\u259B':
      return !(!top && !left);
    case U'\u259C':
      return !(!top && left);
    case U'\u259D':
      return !left && top;
    case U'\u259E':
      return left != top;
    case U'\u259F':
      return !(top && left);
    default:
      break;
  }
  if (glyph >= U'\u2581' && glyph <= U'\u2587') {  // lower one to seven eighths
    const int eighths = static_cast<int>(glyph - U'\u2580');
    // Measured from the bottom edge: U+2584 is four eighths, so with h = 16 it covers y = 8 to 15.
    return 8 * (h - y) <= eighths * h;
  }
  if (glyph >= U'\u2589' && glyph <= U'\u258F') {  // left seven eighths to one eighth
    // The code points run from wide to narrow, hence the subtraction: U+2589 gives 7 eighths,
    // U+258F gives 1.
    const int eighths = 8 - static_cast<int>(glyph - U'\u2588');
    return 8 * x < eighths * w;
  }
  // Distinct from false: Glyph counts such a character as unknown, and paints its cell in the
  // background colour.
  return std::nullopt;
}

// Collects six bits per character and emits a byte as soon as eight are there. "TW" gives 19 and
// 22, so 12 bits holding 1238; shifted right by 4 that is 77, the letter M.
std::string Base64Decode(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  int bits = 0, buffer = 0;
  for (const char c : text) {
    const int v = value(c);
    // Padding and any other character outside the alphabet is skipped, and leftover bits short of
    // a byte are dropped at the end.
    if (v < 0) continue;
    buffer = (buffer << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Bits already emitted remain in the buffer above the pending ones; the mask cuts them off.
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace

// The default colour of a palette index, which must be 0 to 255: 16 text colours, then a 6 x 6 x 6
// cube, then 24 greys. Index 124 is 108 into the cube, so its levels are 3, 0, 0 and the colour is
// (175, 0, 0).
Rgb Colour256(int index) {
  if (index < 16) {
    // The low three bits are reordered and the bright half keeps its offset of 8: index 1 becomes
    // text colour 4, index 9 becomes 12.
    const int text = kTextOfAnsi[static_cast<std::size_t>(index & 7)] + (index >= 8 ? 8 : 0);
    return host::TextPalette()[static_cast<std::size_t>(text)];
  }
  if (index < 232) {
    constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
    const int i = index - 16;
    return {static_cast<std::uint8_t>(kLevels[static_cast<std::size_t>(i / 36)]),
            static_cast<std::uint8_t>(kLevels[static_cast<std::size_t>(i / 6 % 6)]),
            static_cast<std::uint8_t>(kLevels[static_cast<std::size_t>(i % 6)])};
  }
  // From 8 for index 232 to 238 for index 255, so the ramp holds neither black nor white.
  const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
  return {grey, grey, grey};
}

// The size is given in cells and the image is held in pixels: 80 x 25 cells of 8 x 16 make 640 x
// 400. The screen starts black with the cursor's colours at their defaults.
TerminalView::TerminalView(int columns, int rows, int cell_width, int cell_height)
    : columns_(columns),
      rows_(rows),
      cell_width_(cell_width),
      cell_height_(cell_height),
      fg_(Colour256(7)),
      bg_(Colour256(0)) {
  for (int i = 0; i < 256; ++i) palette_[static_cast<std::size_t>(i)] = Colour256(i);
  screen_.width = columns * cell_width;
  screen_.height = rows * cell_height;
  screen_.rgb.assign(static_cast<std::size_t>(screen_.width * screen_.height) * 3, 0);
}

// Clips to the screen on all four sides. Control depends on this, as it passes the full screen
// width from the cursor's column and lets the excess fall away.
void TerminalView::Fill(int x, int y, int width, int height, Rgb colour) {
  for (int j = std::max(y, 0); j < std::min(y + height, screen_.height); ++j) {
    for (int i = std::max(x, 0); i < std::min(x + width, screen_.width); ++i) {
      const std::size_t at =
          (static_cast<std::size_t>(j) * static_cast<std::size_t>(screen_.width) +
           static_cast<std::size_t>(i)) *
          3;
      screen_.rgb[at] = colour.r;
      screen_.rgb[at + 1] = colour.g;
      screen_.rgb[at + 2] = colour.b;
    }
  }
}

// Parses one piece of output from start to end. No parser state survives the call, so an escape
// sequence has to lie whole within `bytes`: one that is cut off ends the parse and its remaining
// bytes are not drawn. The cursor, colours and palette do carry over to the next call.
void TerminalView::Feed(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1b && i + 1 < bytes.size()) {
      const char kind = bytes[i + 1];
      if (kind == '[') {
        // Parameters run up to the first byte from 0x40 to 0x7E, which ends the sequence and
        // selects its function.
        std::size_t end = i + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        if (end >= bytes.size()) return;
        Control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      if (kind == ']') {
        // An operating system command, up to the string terminator or BEL.
        std::size_t end = bytes.find("\x1b\\", i);
        // Whichever terminator comes first ends the command. npos is the largest value, so the
        // comparison also works when one of the two is absent.
        const std::size_t bell = bytes.find('\a', i);
        // The terminator's length, to be skipped with the body: 2 for ESC \, 1 for BEL.
        std::size_t terminator = 2;
        if (bell < end) {
          end = bell;
          terminator = 1;
        }
        if (end == std::string_view::npos) return;
        Command(bytes.substr(i + 2, end - i - 2));
        i = end + terminator;
        continue;
      }
      if (kind == 'P' || kind == '_') {
        const std::size_t end = bytes.find("\x1b\\", i);
        if (end == std::string_view::npos) return;
        // Sixel gets the sequence with its introducer and terminator, as libsixel parses them
        // itself; KittyCommand gets just the text after the G. Other strings starting with ESC _
        // are skipped.
        if (kind == 'P') {
          Sixel(bytes.substr(i, end + 2 - i));
        } else if (end > i + 2 && bytes[i + 2] == 'G') {
          KittyCommand(bytes.substr(i + 3, end - i - 3));
        }
        i = end + 2;
        continue;
      }
      i += 2;  // ESC = and ESC > and the like change nothing seen
      continue;
    }
    if (byte == '\n') {
      NewLine();
    } else if (byte == '\r') {
      column_ = 0;
    } else if (byte == '\a' || byte < 0x20) {
    } else {
      // UTF-8
      char32_t glyph = byte;
      // The lead byte tells how many continuation bytes follow, each adding six bits: E2 96 80
      // gives 2, then 0x96, then 0x2580, the upper half block.
      int more = 0;
      if (byte >= 0xF0) {
        glyph = byte & 0x07u;
        more = 3;
      } else if (byte >= 0xE0) {
        glyph = byte & 0x0Fu;
        more = 2;
      } else if (byte >= 0xC0) {
        glyph = byte & 0x1Fu;
        more = 1;
      }
      // Leaves i on the character's last byte, so that the shared increment below steps to the
      // next one.
      for (int k = 0; k < more && i + 1 < bytes.size(); ++k) {
        ++i;
        glyph = (glyph << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3Fu);
      }
      Glyph(glyph);
    }
    ++i;
  }
}

// Moves down one row and leaves the column alone; a return to column 0 takes a separate carriage
// return. On the last row the picture scrolls instead and row_ stays.
void TerminalView::NewLine() {
  if (row_ + 1 < rows_) {
    ++row_;
    return;
  }
  // Scrolls: the cells move up one row.
  ++scrolled_;
  // The bytes in one row of cells: 640 pixels x 3 x 16 lines = 30720 on a screen of 80 columns of
  // 8 x 16.
  const std::size_t line =
      static_cast<std::size_t>(screen_.width) * 3 * static_cast<std::size_t>(cell_height_);
  // The ranges overlap, which a forward copy allows because the destination starts before the
  // source.
  std::copy(screen_.rgb.begin() + static_cast<std::ptrdiff_t>(line), screen_.rgb.end(),
            screen_.rgb.begin());
  Fill(0, (rows_ - 1) * cell_height_, screen_.width, cell_height_, Colour256(0));
}

void TerminalView::Control(std::string_view parameters, char final_byte) {
  // Private sequences, such as ?25h for showing the cursor, change no cell.
  if (!parameters.empty() && (parameters[0] == '?' || parameters[0] == '>')) return;
  const std::vector<int> numbers = Numbers(parameters);
  switch (final_byte) {
    case 'H': {
      // Positions count from 1, and a missing or zero value means 1. "20;1" sets row_ to 19 and
      // column_ to 0; values past the edge are clamped to the screen.
      row_ = std::clamp((numbers.empty() ? 1 : std::max(numbers[0], 1)) - 1, 0, rows_ - 1);
      column_ = std::clamp((numbers.size() < 2 ? 1 : std::max(numbers[1], 1)) - 1, 0, columns_ - 1);
      return;
    }
    case 'J':
      if (numbers[0] == 2) {
        // Clears the cells but leaves the cursor where it is and the kitty images in their list.
        Fill(0, 0, screen_.width, screen_.height, Colour256(0));
      } else if (numbers[0] == 0) {
        // First the rest of the cursor's line, then every row below it.
        Fill(column_ * cell_width_, row_ * cell_height_, screen_.width, cell_height_, bg_);
        Fill(0, (row_ + 1) * cell_height_, screen_.width, screen_.height, bg_);
      }
      return;
    case 'K':
      Fill(column_ * cell_width_, row_ * cell_height_, screen_.width, cell_height_, bg_);
      return;
    case 'm':
      Sgr(parameters);
      return;
    default:
      return;
  }
}

// Handles the palette commands: 4 sets entries, 104 restores them. Pixels already painted hold
// their final colours, so a change shows only in what is drawn or selected afterwards.
void TerminalView::Command(std::string_view body) {
  const auto number = [](std::string_view text) {
    // from_chars leaves the value untouched when it finds no digits, so an empty field gives -1
    // and cannot be mistaken for colour 0.
    int value = -1;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  };
  std::vector<std::string_view> fields;
  // An empty body still yields one empty field, so fields[0] exists.
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(body.find(';', start), body.size());
    fields.push_back(body.substr(start, end - start));
    if (end >= body.size()) break;
    start = end + 1;
  }
  if (fields[0] == "104") {
    // Without numbers, every colour.
    const bool all = fields.size() == 1 || (fields.size() == 2 && fields[1].empty());
    for (int i = 0; i < 256; ++i) {
      bool named = all;
      for (std::size_t k = 1; k < fields.size(); ++k) named = named || number(fields[k]) == i;
      if (named) palette_[static_cast<std::size_t>(i)] = Colour256(i);
    }
    return;
  }
  if (fields[0] != "4") return;
  // Index and colour come in pairs, and one command may hold several. A query has "?" in place of
  // the colour and is passed over by the check for "rgb:".
  for (std::size_t k = 1; k + 1 < fields.size(); k += 2) {
    const int index = number(fields[k]);
    std::string_view colour = fields[k + 1];
    if (index < 0 || index > 255 || !colour.starts_with("rgb:")) continue;
    colour.remove_prefix(4);
    std::array<std::uint8_t, 3> levels{};
    for (std::size_t c = 0; c < 3; ++c) {
      const std::size_t end = std::min(colour.find('/'), colour.size());
      unsigned value = 0;
      std::from_chars(colour.data(), colour.data() + end, value, 16);
      // Scales a level of one to four hex digits to 0 to 255, rounded: "f" is 15 of 15 and gives
      // 255, "cdcd" is 52685 of 65535 and gives 205. An empty level has most == 0, which would
      // otherwise divide by zero.
      const unsigned most = (1u << (4 * end)) - 1;
      levels[c] = static_cast<std::uint8_t>(most == 0 ? 0 : (value * 255 + most / 2) / most);
      // No slash follows the last level, so the removal is limited to what is left.
      colour.remove_prefix(std::min(end + 1, colour.size()));
    }
    palette_[static_cast<std::size_t>(index)] = {levels[0], levels[1], levels[2]};
  }
}

// Applies the parameters from left to right, a later one overriding an earlier one. An empty list
// arrives from Numbers as a single 0 and resets everything.
void TerminalView::Sgr(std::string_view parameters) {
  const std::vector<int> n = Numbers(parameters);
  for (std::size_t i = 0; i < n.size(); ++i) {
    const int p = n[i];
    if (p == 0) {
      // The defaults come from Colour256 and not from palette_, so a palette command does not
      // alter them.
      fg_ = Colour256(7);
      bg_ = Colour256(0);
      bold_ = reverse_ = fg_indexed_low_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 22) {
      bold_ = false;
    } else if (p == 7) {
      reverse_ = true;
    } else if (p == 27) {
      reverse_ = false;
    } else if (p >= 30 && p <= 37) {
      // Kept as an index rather than a colour because bold selects the bright variant. Glyph
      // resolves it, so "1;31" and "31;1" both draw in palette entry 9.
      fg_indexed_low_ = true;
      fg_low_index_ = p - 30;
    } else if (p == 39) {
      fg_indexed_low_ = false;
      fg_ = Colour256(7);
    } else if (p >= 40 && p <= 47) {
      bg_ = palette_[static_cast<std::size_t>(p - 40)];
    } else if (p == 49) {
      bg_ = Colour256(0);
    } else if (p >= 90 && p <= 97) {
      // These already name the bright entries 8 to 15, so bold must not shift them again.
      fg_indexed_low_ = false;
      fg_ = palette_[static_cast<std::size_t>(p - 90 + 8)];
    } else if (p >= 100 && p <= 107) {
      bg_ = palette_[static_cast<std::size_t>(p - 100 + 8)];
    } else if ((p == 38 || p == 48) && i + 1 < n.size()) {
      Rgb colour;
      if (n[i + 1] == 5 && i + 2 < n.size()) {
        colour = palette_[static_cast<std::size_t>(std::clamp(n[i + 2], 0, 255))];
        // Steps over the arguments, which would otherwise be read as codes of their own: the 1 in
        // "38;5;1" would switch bold on.
        i += 2;
      } else if (n[i + 1] == 2 && i + 4 < n.size()) {
        colour = {static_cast<std::uint8_t>(n[i + 2]), static_cast<std::uint8_t>(n[i + 3]),
                  static_cast<std::uint8_t>(n[i + 4])};
        i += 4;
      }
      if (p == 38) {
        fg_indexed_low_ = false;
        fg_ = colour;
      } else {
        bg_ = colour;
      }
    }
  }
}

// Paints one cell and advances the cursor. Wrapping waits for the next character: after the last
// column column_ equals columns_, so filling the bottom right cell does not scroll the screen.
void TerminalView::Glyph(char32_t glyph) {
  if (column_ >= columns_) {
    column_ = 0;
    NewLine();
  }
  Rgb fg =
      fg_indexed_low_ ? palette_[static_cast<std::size_t>(fg_low_index_ + (bold_ ? 8 : 0))] : fg_;
  Rgb bg = bg_;
  // Swapped after bold has chosen the foreground, so reversed bold text has the bright colour as
  // its background.
  if (reverse_) std::swap(fg, bg);
  const int x0 = column_ * cell_width_, y0 = row_ * cell_height_;
  // One probe is enough, since whether a character is known depends on the glyph and not on the
  // pixel.
  if (!Covers(glyph, 0, 0, cell_width_, cell_height_)) ++unknown_glyphs_;
  for (int y = 0; y < cell_height_; ++y) {
    for (int x = 0; x < cell_width_; ++x) {
      Fill(x0 + x, y0 + y, 1, 1,
           Covers(glyph, x, y, cell_width_, cell_height_).value_or(false) ? fg : bg);
    }
  }
  ++column_;
}

// Decodes the image with libsixel and paints it with its top left corner at the cursor's cell. A
// sequence that cannot be decoded throws instead of leaving the area blank.
void TerminalView::Sixel(std::string_view sequence) {
  sixel_allocator_t* allocator = nullptr;
  if (SIXEL_FAILED(sixel_allocator_new(&allocator, nullptr, nullptr, nullptr, nullptr))) {
    throw std::runtime_error("no sixel allocator");
  }
  // The decoder takes a pointer to non-const bytes, so it works on a copy.
  std::string bytes(sequence);
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  const SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &pixels, &width,
                                              &height, &palette, &colours, allocator);
  if (SIXEL_FAILED(status)) {
    sixel_allocator_unref(allocator);
    throw std::runtime_error("libsixel cannot decode the sixel image");
  }
  ++sixel_images_;
  const int x0 = column_ * cell_width_, y0 = row_ * cell_height_;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The decoder returns one palette index per pixel, and the palette has three bytes per
      // entry.
      const int index = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)];
      const unsigned char* entry = palette + static_cast<std::size_t>(index) * 3;
      Fill(x0 + x, y0 + y, 1, 1, Rgb{entry[0], entry[1], entry[2]});
    }
  }
  sixel_allocator_free(allocator, pixels);
  sixel_allocator_free(allocator, palette);
  sixel_allocator_unref(allocator);
  // As a terminal with sixel scrolling does: the cursor to the line below the image.
  const int rows_down = (height + cell_height_ - 1) / cell_height_;
  // Partial rows round up: with cells 16 high, 384 lines move the cursor 24 rows and 385 move it
  // 25. This comes after painting, so any scrolling carries the image up too.
  for (int k = 0; k < rows_down; ++k) NewLine();
}

// Takes comma-separated keys, then optionally a semicolon and a base64 payload. A transfer may
// span several calls: keys and decoded bytes gather in kitty_control_ and kitty_payload_ until a
// chunk comes without m=1.
void TerminalView::KittyCommand(std::string_view body) {
  const std::size_t semicolon = body.find(';');
  const std::string_view control = body.substr(0, semicolon);
  const std::string_view payload =
      semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
  auto key = [](std::string_view keys, std::string_view name) -> std::optional<std::string> {
    std::size_t at = 0;
    while (at < keys.size()) {
      const std::size_t end = std::min(keys.find(',', at), keys.size());
      const std::string_view pair = keys.substr(at, end - at);
      // The equals sign is part of the comparison, so a key matches only by its whole name.
      if (pair.substr(0, name.size() + 1) == std::string(name) + "=") {
        return std::string(pair.substr(name.size() + 1));
      }
      at = end + 1;
    }
    return std::nullopt;
  };
  if (key(control, "a") == "d") {
    const auto which = key(control, "d").value_or("a");
    if (which == "A" || which == "a") {
      kitty_.clear();
    } else if (which == "I" || which == "i") {
      const int id = std::stoi(key(control, "i").value_or("0"));
      std::erase_if(kitty_, [id](const Kitty& image) { return image.id == id; });
    }
    return;
  }
  if (key(control, "a")) kitty_control_ = control;  // the first chunk carries the keys
  kitty_payload_ += Base64Decode(payload);          // each chunk is padded on its own
  if (key(control, "m").value_or("0") == "1") return;

  // Both buffers are emptied before the action is looked at, so a transfer that shows nothing
  // leaves no bytes for the next one.
  const std::string data = std::exchange(kitty_payload_, {});
  const std::string keys = std::exchange(kitty_control_, {});
  if (key(keys, "a") != "T") return;
  Kitty image;
  image.id = std::stoi(key(keys, "i").value_or("0"));
  const int format = std::stoi(key(keys, "f").value_or("32"));
  image.image.width = std::stoi(key(keys, "s").value_or("0"));
  image.image.height = std::stoi(key(keys, "v").value_or("0"));
  image.columns = std::stoi(key(keys, "c").value_or("0"));
  image.rows = std::stoi(key(keys, "r").value_or("0"));
  image.column = column_;
  image.row = row_;
  // Format 24 has three bytes per pixel; anything else is read as four, the fourth being dropped.
  const int channels = format == 24 ? 3 : 4;
  const std::size_t count =
      static_cast<std::size_t>(image.image.width) * static_cast<std::size_t>(image.image.height);
  // Checked before the copy, which would otherwise read past the data: 320 x 200 pixels of four
  // bytes need 256000.
  if (data.size() < count * static_cast<std::size_t>(channels)) {
    throw std::runtime_error("kitty image payload too short");
  }
  image.image.rgb.resize(count * 3);
  for (std::size_t p = 0; p < count; ++p) {
    for (std::size_t c = 0; c < 3; ++c) {
      image.image.rgb[p * 3 + c] =
          static_cast<std::uint8_t>(data[p * static_cast<std::size_t>(channels) + c]);
    }
  }
  // A new image replaces an older one of the same id. Id 0 stands for no id, so such images pile
  // up.
  if (image.id != 0) {
    std::erase_if(kitty_, [&](const Kitty& other) { return other.id == image.id; });
  }
  kitty_.push_back(std::move(image));
  // The front end sends C=1: the cursor stays.
}

// Lays the kitty images over a copy of the cells, in the order they arrived, later ones on top.
// screen_ itself is untouched, so a deleted image uncovers the text beneath it.
Image TerminalView::Pixels() const {
  Image out = screen_;
  for (const Kitty& image : kitty_) {
    // A size given in cells scales the image to fill them; without one it keeps its own size in
    // pixels.
    const int width = (image.columns > 0 ? image.columns * cell_width_ : image.image.width);
    const int height = (image.rows > 0 ? image.rows * cell_height_ : image.image.height);
    const Image scaled = Resample(image.image, width, height);
    const int x0 = image.column * cell_width_, y0 = image.row * cell_height_;
    for (int y = 0; y < height && y0 + y < out.height; ++y) {
      for (int x = 0; x < width && x0 + x < out.width; ++x) {
        const Rgb pixel = scaled.At(x, y);
        const std::size_t at =
            (static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(out.width) +
             static_cast<std::size_t>(x0 + x)) *
            3;
        out.rgb[at] = pixel.r;
        out.rgb[at + 1] = pixel.g;
        out.rgb[at + 2] = pixel.b;
      }
    }
  }
  return out;
}

// The top left part of the composed screen. The part must fit within the screen, as the row copies
// are not clipped.
Image TerminalView::Pixels(int columns, int rows) const {
  const Image whole = Pixels();
  Image part;
  part.width = columns * cell_width_;
  part.height = rows * cell_height_;
  part.rgb.resize(static_cast<std::size_t>(part.width * part.height) * 3);
  for (int y = 0; y < part.height; ++y) {
    // Source and destination rows have different lengths, so each offset uses its own image's
    // width.
    std::copy_n(whole.rgb.begin() + (static_cast<std::ptrdiff_t>(y) * whole.width) * 3,
                part.width * 3,
                part.rgb.begin() + (static_cast<std::ptrdiff_t>(y) * part.width) * 3);
  }
  return part;
}

// Keeps the top left corner; the width and height asked for must not exceed the image's.
Image Crop(const Image& image, int width, int height) {
  Image part{width, height, {}};
  part.rgb.reserve(static_cast<std::size_t>(width * height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = image.At(x, y);
      part.rgb.insert(part.rgb.end(), {c.r, c.g, c.b});
    }
  }
  return part;
}

// Averages by area: each output pixel covers a rectangle of the source, and each source pixel
// counts by its overlap. From 3 pixels to 2, the first output pixel spans 0 to 1.5 and takes
// source 0 with weight 1 and source 1 with weight 0.5. Doubling the size simply repeats pixels.
Image Resample(const Image& image, int width, int height) {
  Image out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height) * 3)};
  for (int y = 0; y < height; ++y) {
    const double top = static_cast<double>(y) * image.height / height;
    const double bottom = static_cast<double>(y + 1) * image.height / height;
    for (int x = 0; x < width; ++x) {
      const double left = static_cast<double>(x) * image.width / width;
      const double right = static_cast<double>(x + 1) * image.width / width;
      double sum[3] = {0, 0, 0}, total = 0;
      for (int sy = static_cast<int>(top);
           sy < std::min(image.height, static_cast<int>(std::ceil(bottom))); ++sy) {
        const double wy = std::min(bottom, sy + 1.0) - std::max(top, static_cast<double>(sy));
        for (int sx = static_cast<int>(left);
             sx < std::min(image.width, static_cast<int>(std::ceil(right))); ++sx) {
          const double w =
              wy * (std::min(right, sx + 1.0) - std::max(left, static_cast<double>(sx)));
          const Rgb p = image.At(sx, sy);
          sum[0] += w * p.r;
          sum[1] += w * p.g;
          sum[2] += w * p.b;
          total += w;
        }
      }
      for (std::size_t c = 0; c < 3; ++c) {
        // Dividing by the summed weights keeps the brightness independent of the scale.
        out.rgb[(static_cast<std::size_t>(y * width + x)) * 3 + c] =
            static_cast<std::uint8_t>(std::lround(total > 0 ? sum[c] / total : 0));
      }
    }
  }
  return out;
}

namespace {

struct Lab {
  double l, a, b;
};
Lab LabOf(double r, double g, double b);

// Undoes the sRGB transfer curve. Levels up to 10 (10 / 255 = 0.039) fall on its straight part, 11
// and above on the power curve.
double Linear(std::uint8_t level) {
  const double v = level / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Expects linear light from 0 to 1, not sRGB levels. White (1, 1, 1) gives a lightness of about 1
// with a and b about 0.
Lab LabOf(double r, double g, double b) {
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Linear light, blurred 3 x 3, then OKLab.
std::vector<Lab> BlurredLab(const Image& image, int radius) {
  // The window is 2 * radius + 1 pixels on a side: 3 for radius 1, while radius 0 leaves the image
  // unblurred.
  std::vector<Lab> out(static_cast<std::size_t>(image.width * image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      double sum[3] = {0, 0, 0};
      int count = 0;
      for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
          const int sx = x + dx, sy = y + dy;
          // Neighbours outside the image are left out and not counted, so edges do not darken:
          // with radius 1 a corner averages 4 pixels.
          if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
          const Rgb p = image.At(sx, sy);
          sum[0] += Linear(p.r);
          sum[1] += Linear(p.g);
          sum[2] += Linear(p.b);
          ++count;
        }
      }
      out[static_cast<std::size_t>(y * image.width + x)] =
          LabOf(sum[0] / count, sum[1] / count, sum[2] / count);
    }
  }
  return out;
}

}  // namespace

Oklab ToOklab(Rgb colour) {
  const Lab lab = LabOf(Linear(colour.r), Linear(colour.g), Linear(colour.b));
  return {lab.l, lab.a, lab.b};
}

// Averages in linear light, as neighbouring dots blend to the eye, and converts only the mean to
// OKLab.
Oklab MeanColour(const std::vector<Rgb>& colours) {
  double sum[3] = {0, 0, 0};
  for (const Rgb& c : colours) {
    sum[0] += Linear(c.r);
    sum[1] += Linear(c.g);
    sum[2] += Linear(c.b);
  }
  // An empty list divides by 1 and so gives black instead of 0 / 0.
  const double n = colours.empty() ? 1.0 : static_cast<double>(colours.size());
  const Lab lab = LabOf(sum[0] / n, sum[1] / n, sum[2] / n);
  return {lab.l, lab.a, lab.b};
}

// The mean distance between corresponding pixels, times 100, so black against white is about 100.
// With a blur, a dithered area is compared by its local mean rather than dot by dot. Images of
// different sizes throw.
double MeanOklabDistance(const Image& a, const Image& b, int blur_radius) {
  if (a.width != b.width || a.height != b.height || a.width == 0) {
    throw std::invalid_argument("images of different sizes");
  }
  const std::vector<Lab> la = BlurredLab(a, blur_radius), lb = BlurredLab(b, blur_radius);
  double sum = 0;
  for (std::size_t i = 0; i < la.size(); ++i) {
    sum += std::sqrt((la[i].l - lb[i].l) * (la[i].l - lb[i].l) +
                     (la[i].a - lb[i].a) * (la[i].a - lb[i].a) +
                     (la[i].b - lb[i].b) * (la[i].b - lb[i].b));
  }
  return 100.0 * sum / static_cast<double>(la.size());
}

host::Image PictureShownByLauncher(const std::filesystem::path& game_directory,
                                   launcher::GraphicsMode mode, std::uint8_t number) {
  pc::MachineOptions options;
  options.game_directory = game_directory;
  TestMachine pc(options);
  // On the heap: the launcher's picture buffers are large for a stack frame.
  auto shower = std::make_unique<launcher::Launcher>(pc.machine);
  // The mode has to be in the state first, since SetGraphicsMode is passed no mode of its own;
  // only then is the picture drawn.
  shower->pictures.state.graphics_mode = mode;
  picture::SetGraphicsMode(shower->pictures);
  launcher::ShowPicture(*shower, number);
  // Rasterised straight from the machine, so no terminal encoding has touched the result.
  return host::Rasterise(pc.machine, host::ConsoleFont{});
}

}  // namespace testing_support
