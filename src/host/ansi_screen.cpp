#include "host/ansi_screen.h"

#include <unistd.h>

#include <array>
#include <cstdint>

#include "host/cp437.h"

namespace host {
namespace {

// The attribute's colour numbers (blue first) in ANSI's order (red first).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

bool ShowsGlyph(std::uint8_t character) {
  return character != 0x00 && character != 0x20 && character != 0xFF;
}

// A cell that shows nothing on black: a blank, or a glyph in the background's own colour.
bool ShowsNothing(std::uint8_t character, std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  if (background != 0) return false;
  return !ShowsGlyph(character) || foreground == 0;
}

std::string Sgr(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  // Light grey on black is the terminal's own colours, as it was the PC's.
  if (attribute == 0x07) return "\x1b[0m";
  std::string sgr = "\x1b[0;";
  sgr += std::to_string((foreground >= 8 ? 90 : 30) + kAnsiColour[foreground & 7]);
  sgr += ';';
  sgr += background == 0 ? "49"
                         : std::to_string(40 + kAnsiColour[static_cast<std::size_t>(background)]);
  sgr += 'm';
  return sgr;
}

}  // namespace

std::string TextScreenAsAnsi(const pc::Machine& machine) {
  std::string out;
  if (machine.video().mode != pc::VideoMode::Text80x25) return out;
  const auto text = machine.memory().View(pc::kTextSegment, 0, pc::kTextMemoryBytes);
  for (std::size_t row = 0; row < 25; ++row) {
    std::size_t end = 80;
    while (end > 0 &&
           ShowsNothing(text[(row * 80 + end - 1) * 2], text[(row * 80 + end - 1) * 2 + 1])) {
      --end;
    }
    if (end == 0) continue;
    int current = -1;
    for (std::size_t column = 0; column < end; ++column) {
      const std::uint8_t character = text[(row * 80 + column) * 2];
      const std::uint8_t attribute = text[(row * 80 + column) * 2 + 1];
      // A glyph drawn in its background's colour is a blank of that background.
      const bool hidden = (attribute & 0x0F) == ((attribute >> 4) & 0x07);
      if (attribute != current) {
        out += Sgr(attribute);
        current = attribute;
      }
      if (hidden || !ShowsGlyph(character)) {
        out += ' ';
      } else {
        AppendUtf8(out, Cp437ToUnicode(character));
      }
    }
    out += "\x1b[0m\n";
  }
  return out;
}

bool StandardOutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

}  // namespace host
