// A browser's key press (KeyboardEvent: the layout's `key`, the key's position as `code`, the
// modifiers) as the BIOS keyboard word that an AT keyboard interrupt stores for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host::web {

struct BrowserKey {
  std::string_view key;   // what the layout types ("a", "A", "ñ") or the key's name ("Escape")
  std::string_view code;  // where the key is ("KeyA", "Digit1", "Numpad8")
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// Nothing for a key that types nothing on the PC: a modifier alone, a key the AT keyboard lacks,
// a character that code page 437 has no byte for.
std::optional<std::uint16_t> BiosWordForBrowserKey(const BrowserKey& key);

}  // namespace host::web
