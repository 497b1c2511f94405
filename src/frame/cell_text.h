// Cells as terminal text, one after another: each cell's glyph in UTF-8, after an SGR sequence
// wherever its colours differ from those of the cell before. The painter of the terminal front
// end writes its screens so, and the window writes its last screen to the terminal it was
// started from so; neither needs a terminal of its own to build the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frame/cell_grid.h"
#include "frame/terminal_colours.h"

namespace host {

// How the colours are written.
enum class CellColours : std::uint8_t {
  // Only the colours that changed: for a screen that the program draws whole.
  Changed,
  // Every change written whole, from a reset: for lines that scroll by among the shell's own.
  // The PC's black background is the terminal's own background and light grey on black the
  // terminal's own colours, and a glyph in its background's colour is a blank (the terminal's
  // background need not be black).
  TerminalOwn,
};

class CellText {
 public:
  CellText(ColourEncoding encoding, CellColours colours) : encoding_(encoding), colours_(colours) {}
  void Append(std::string& out, const Cell& cell);

 private:
  void AppendWhole(std::string& out, const Cell& cell) const;

  ColourEncoding encoding_;
  CellColours colours_;
  std::optional<Rgb> fg_;
  std::optional<Rgb> bg_;
};

}  // namespace host
