// Host keys as the BIOS keyboard words that an IBM PC/AT keyboard interrupt stores for them
// (scan code in the high byte, character in the low byte).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

enum class Modifier : std::uint8_t { None, Shift, Ctrl, Alt };

enum class NamedKey : std::uint8_t {
  Esc, Enter, Space, Tab, Backspace,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home, End, PgUp, PgDn, Ins, Del, Up, Down, Left, Right,
};

// A named key with a modifier. Nothing for a combination the keyboard cannot make.
std::optional<std::uint16_t> BiosWordForNamedKey(NamedKey key, Modifier modifier);

// A printable character typed on a US layout; with Ctrl or Alt, the letter or digit key it is
// on. Nothing for a character the layout has no key for.
std::optional<std::uint16_t> BiosWordForCharacter(char character, Modifier modifier);

// A character that a terminal or console reports typed, shifted already: a printable ASCII
// character as BiosWordForCharacter gives it with Ctrl or Alt (Shift adds nothing to it); a
// character of another layout as the keyboard interrupt stores one entered on the keypad, its
// code page 437 byte (80h-FEh) with no scan code. Nothing for a character code page 437 lacks.
std::optional<std::uint16_t> BiosWordForTypedCharacter(char32_t character, Modifier modifier);

// The scan code of the key that types `character` (unshifted or shifted) on a US layout; for a
// front end that knows the character from the host layout and the key from its position.
std::optional<std::uint8_t> UsScanCodeForCharacter(char character);

std::optional<NamedKey> NamedKeyFromName(std::string_view name);

}  // namespace host
