/*
 * Maps a console key press to BIOS keyboard words in two steps: WordFor finds the one word, and
 * WordsForConsoleKey repeats it. Keys with a name are looked up by virtual-key code first, because
 * Enter, Tab and the like also type characters; the rest go by the character typed. A key without
 * a word gives an empty list.
 */
#include "front_ends/terminal/console_keys.h"

#include <algorithm>
#include <optional>

#include "frame/bios_keys.h"

namespace host::terminal {
namespace {

constexpr int kMostRepeats = 32;

std::optional<NamedKey> NamedKeyFor(std::uint16_t code) {
  namespace vk = virtual_key;
  if (code >= vk::kF1 && code <= vk::kF12) {
    // Needs NamedKey's F1 to F12 in unbroken order: 0x74 is F1 + 4, so F5.
    return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (code - vk::kF1));
  }
  switch (code) {
    case vk::kBackspace:
      return NamedKey::Backspace;
    case vk::kTab:
      return NamedKey::Tab;
    case vk::kEnter:
      return NamedKey::Enter;
    case vk::kEscape:
      return NamedKey::Esc;
    case vk::kPageUp:
      return NamedKey::PgUp;
    case vk::kPageDown:
      return NamedKey::PgDn;
    case vk::kEnd:
      return NamedKey::End;
    case vk::kHome:
      return NamedKey::Home;
    case vk::kLeft:
      return NamedKey::Left;
    case vk::kUp:
      return NamedKey::Up;
    case vk::kRight:
      return NamedKey::Right;
    case vk::kDown:
      return NamedKey::Down;
    case vk::kInsert:
      return NamedKey::Ins;
    case vk::kDelete:
      return NamedKey::Del;
    default:
      return std::nullopt;
  }
}

// The BIOS keeps one shift state per key: Alt wins over Ctrl, Ctrl over Shift.
Modifier ModifierOf(bool shift, bool ctrl, bool alt) {
  if (alt) return Modifier::Alt;
  if (ctrl) return Modifier::Ctrl;
  if (shift) return Modifier::Shift;
  return Modifier::None;
}

std::optional<std::uint16_t> WordFor(const ConsoleKey& key) {
  if (const auto named = NamedKeyFor(key.virtual_key)) {
    const auto word = BiosWordForNamedKey(*named, ModifierOf(key.shift, key.ctrl, key.alt));
    if (!word || *word == 0) return std::nullopt;  // a combination the keyboard makes nothing for
    return word;
  }
  // Ctrl with a letter or digit key types a control character, or none: the key's own letter
  // or digit says which it was.
  const bool letter_or_digit = (key.virtual_key >= 'A' && key.virtual_key <= 'Z') ||
                               (key.virtual_key >= '0' && key.virtual_key <= '9');
  // AltGr arrives as Ctrl and Alt together; without this test its characters would be looked up as
  // Alt combinations.
  const bool altgr = key.ctrl && key.alt;
  // A character of 0x20 or above is not a control character and is left to the typed-character
  // lookup below.
  if (key.ctrl && !altgr && letter_or_digit && key.character < 0x20) {
    // Letter keys have the codes of capitals, so C (0x43) becomes 'c' before the lookup with Ctrl.
    const auto plain = static_cast<char>(key.virtual_key >= 'A' && key.virtual_key <= 'Z'
                                             ? key.virtual_key - 'A' + 'a'
                                             : key.virtual_key);
    return BiosWordForCharacter(plain, ModifierOf(false, true, false));
  }
  // Shift, Ctrl or Alt pressed alone types nothing and ends here.
  if (key.character == 0) return std::nullopt;
  if (altgr) return BiosWordForTypedCharacter(key.character, Modifier::None);
  return BiosWordForTypedCharacter(key.character, ModifierOf(key.shift, key.ctrl, key.alt));
}

}  // namespace

std::vector<std::uint16_t> WordsForConsoleKey(const ConsoleKey& key) {
  const auto word = WordFor(key);
  if (!word) return {};
  // A repeat of 0 still gives one word, and 100 gives 32.
  return std::vector<std::uint16_t>(
      static_cast<std::size_t>(std::clamp(key.repeat, 1, kMostRepeats)), *word);
}

}  // namespace host::terminal
