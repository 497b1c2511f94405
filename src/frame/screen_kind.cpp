/*
 * Tells the launcher's screens apart by their mode and, in text mode, by words looked for in fixed
 * rows of video memory.
 */
#include "frame/screen_kind.h"

#include <string>
#include <string_view>

#include "pc/memory.h"
#include "pc/video.h"

namespace host {
namespace {

bool TextRowHolds(const pc::Machine& machine, int row, std::string_view text) {
  const auto memory = machine.memory().View(pc::kTextSegment, 0, pc::kTextMemoryBytes);
  std::string characters;
  for (int column = 0; column < 80; ++column) {
    // Takes the character bytes and skips the attributes. Row 11 starts at byte 1760, and the text
    // may begin at any column.
    characters += static_cast<char>(memory[static_cast<std::size_t>(row * 160 + column * 2)]);
  }
  return characters.find(text) != std::string::npos;
}

}  // namespace

ScreenKind KindOfScreen(const pc::Machine& machine) {
  // Must come first, since the row tests read memory as text cells.
  if (machine.video().mode != pc::VideoMode::Text80x25) return ScreenKind::Picture;
  // The title screen's heading (row 1) and the continuation screen's line (row 11).
  if (TextRowHolds(machine, 1, "ZEBOR KASTRIN")) return ScreenKind::Title;
  if (TextRowHolds(machine, 11, "Continuara")) return ScreenKind::Continuation;
  return ScreenKind::OtherText;
}

}  // namespace host
