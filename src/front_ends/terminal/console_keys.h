// A Windows console's keys as BIOS keyboard words. The console reports each key press as an input
// record: the key (its virtual-key code), the character it typed, the modifier keys held and how
// often it repeated. Those are plain numbers, the same on every system, so this is tried anywhere;
// the Windows front end fills a ConsoleKey from each record.
#pragma once

#include <cstdint>
#include <vector>

namespace host::terminal {

// Virtual-key codes, as Windows numbers them.
namespace virtual_key {
inline constexpr std::uint16_t kBackspace = 0x08, kTab = 0x09, kEnter = 0x0D, kShift = 0x10,
                               kEscape = 0x1B, kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23,
                               kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28,
                               kInsert = 0x2D, kDelete = 0x2E, kF1 = 0x70, kF5 = 0x74, kF12 = 0x7B;
}  // namespace virtual_key

struct ConsoleKey {
  std::uint16_t virtual_key = 0;
  char32_t character = 0;  // what the key typed (UTF-16 from the console, one unit); 0 for none
  bool shift = false;
  bool ctrl = false;  // either Ctrl key
  bool alt = false;   // either Alt key (AltGr reports the right one with the left Ctrl)
  int repeat = 1;     // the record's repeat count
};

// The words of a key press: one for each repeat (at most 32), none for a key the PC's keyboard
// makes nothing for (a modifier key alone, the Windows keys). A character typed with Ctrl and Alt
// held together is AltGr's: the character alone.
std::vector<std::uint16_t> WordsForConsoleKey(const ConsoleKey& key);

}  // namespace host::terminal
