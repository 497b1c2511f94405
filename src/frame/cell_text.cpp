/*
 * Turns a run of cells into terminal text by remembering the colours last written and emitting an
 * SGR sequence when a cell's colours differ. The remembered colours start empty, so the first cell
 * appended gets a sequence. Cells must be appended in the order the terminal receives them.
 */
#include "frame/cell_text.h"

#include "frame/cp437.h"

namespace host {

void CellText::Append(std::string& out, const Cell& cell) {
  if (cell.fg != fg_ || cell.bg != bg_) {
    if (colours_ == CellColours::TerminalOwn) {
      AppendWhole(out, cell);
    } else {
      std::string parameters;
      if (cell.fg != fg_) AppendColourParameters(parameters, cell.fg, true, encoding_);
      if (cell.bg != bg_) {
        if (!parameters.empty()) parameters += ';';
        AppendColourParameters(parameters, cell.bg, false, encoding_);
      }
      out += "\x1b[" + parameters + 'm';
    }
    fg_ = cell.fg;
    bg_ = cell.bg;
  }
  const bool hidden = colours_ == CellColours::TerminalOwn && cell.fg == cell.bg;
  AppendUtf8(out, hidden ? U' ' : cell.glyph);
}

// The leading 0 resets every attribute, so each sequence stands alone whatever came before.
void CellText::AppendWhole(std::string& out, const Cell& cell) const {
  const auto& palette = TextPalette();
  const Rgb black = palette[0];
  if (cell.fg == palette[7] && cell.bg == black) {
    out += "\x1b[0m";
    return;
  }
  out += "\x1b[0;";
  AppendColourParameters(out, cell.fg, true, encoding_);
  out += ';';
  if (cell.bg == black) {
    out += "49";
  } else {
    AppendColourParameters(out, cell.bg, false, encoding_);
  }
  out += 'm';
}

}  // namespace host
