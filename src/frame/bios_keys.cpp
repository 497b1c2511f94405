/*
 * Turns keys and characters into BIOS keyboard words through two constant tables, one for the
 * printable keys of a US layout and one for the named keys. Words for printable keys are worked
 * out from the scan code and the modifier, while named keys have their four words written out. A
 * typed character takes the printable path if it is ASCII and is looked up in code page 437
 * otherwise. No state is kept, so calls may come in any order.
 */
#include "frame/bios_keys.h"

#include <array>
#include <cctype>
#include <cstring>

#include "frame/cp437.h"

namespace host {
namespace {

// The shift is done in int, hence the cast back: scan code 1Eh with 'a' (61h) gives 1E61h.
constexpr std::uint16_t Word(std::uint8_t scan, std::uint8_t character) {
  return static_cast<std::uint16_t>(scan << 8 | character);
}

// US layout: the unshifted and shifted characters of each key, by scan code.
struct KeyCap {
  std::uint8_t scan;
  char plain;
  char shifted;
};
// Together the keys cover printable ASCII, 20h to 7Eh, with each character on one key only.
constexpr std::array<KeyCap, 48> kKeyCaps = {{
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'}, {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'}, {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'}, {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'}, {0x39, ' ', ' '},
}};

// Matches either character of a key, so '2' and '@' find the same entry. The pointer is into the
// constant table and stays valid; control characters and bytes above 7Eh give nullptr.
const KeyCap* FindKeyCap(char character) {
  for (const KeyCap& cap : kKeyCaps) {
    if (cap.plain == character || cap.shifted == character) return &cap;
  }
  return nullptr;
}

struct NamedKeyWords {
  std::string_view name;
  NamedKey key;
  std::uint16_t plain, shift, ctrl, alt;  // 0: the keyboard makes no word for it
};

// F11, F12 and the cursor keys with Ctrl or Alt give words above scan code 84h, which only the
// enhanced keyboard services hand over.
constexpr std::array<NamedKeyWords, 27> kNamedKeys = {{
    {"esc", NamedKey::Esc, 0x011B, 0x011B, 0x011B, 0x0100},
    {"enter", NamedKey::Enter, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    {"space", NamedKey::Space, 0x3920, 0x3920, 0x3920, 0x3920},
    {"tab", NamedKey::Tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {"backspace", NamedKey::Backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"f1", NamedKey::F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {"f2", NamedKey::F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"f3", NamedKey::F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {"f4", NamedKey::F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"f5", NamedKey::F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {"f6", NamedKey::F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {"f7", NamedKey::F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {"f8", NamedKey::F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"f9", NamedKey::F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {"f10", NamedKey::F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {"f11", NamedKey::F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {"f12", NamedKey::F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {"home", NamedKey::Home, 0x4700, 0x4700, 0x7700, 0x9700},
    {"end", NamedKey::End, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"pgup", NamedKey::PgUp, 0x4900, 0x4900, 0x8400, 0x9900},
    {"pgdn", NamedKey::PgDn, 0x5100, 0x5100, 0x7600, 0xA100},
    {"ins", NamedKey::Ins, 0x5200, 0x5200, 0x9200, 0xA200},
    {"del", NamedKey::Del, 0x5300, 0x5300, 0x9300, 0xA300},
    {"up", NamedKey::Up, 0x4800, 0x4800, 0x8D00, 0x9800},
    {"down", NamedKey::Down, 0x5000, 0x5000, 0x9100, 0xA000},
    {"left", NamedKey::Left, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {"right", NamedKey::Right, 0x4D00, 0x4D00, 0x7400, 0x9D00},
}};

}  // namespace

// Finds the key's row, then takes the column for the modifier: F1 gives 3B00h alone and 5E00h with
// Ctrl.
std::optional<std::uint16_t> BiosWordForNamedKey(NamedKey key, Modifier modifier) {
  for (const NamedKeyWords& entry : kNamedKeys) {
    if (entry.key != key) continue;
    switch (modifier) {
      case Modifier::None: return entry.plain;
      case Modifier::Shift: return entry.shift;
      case Modifier::Ctrl: return entry.ctrl;
      case Modifier::Alt: return entry.alt;
    }
  }
  return std::nullopt;
}

// With no modifier the character given is kept, so '@' gives 0340h. With one, only its key counts:
// '2' and '@' with Shift both give 0340h.
std::optional<std::uint16_t> BiosWordForCharacter(char character, Modifier modifier) {
  const KeyCap* cap = FindKeyCap(character);
  if (cap == nullptr) return std::nullopt;
  // Taken from the key's plain character, so 'a' and 'A' are treated alike below. The unsigned
  // char casts keep the value in the range that the cctype functions accept.
  const auto lower = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(cap->plain)));
  switch (modifier) {
    case Modifier::None:
      return Word(cap->scan, static_cast<std::uint8_t>(character));
    case Modifier::Shift:
      return Word(cap->scan, static_cast<std::uint8_t>(cap->shifted));
    case Modifier::Ctrl:
      // The low five bits of a letter are its control character: 'c' (63h) becomes 03h, and the
      // word 2E03h.
      if (std::isalpha(lower)) return Word(cap->scan, static_cast<std::uint8_t>(lower & 0x1F));
      // Besides the letters, only these keys give a word with Ctrl. Ctrl+[ carries the character
      // of Esc, 1Bh, but under its own scan code 1Ah.
      if (cap->plain == '2') return Word(0x03, 0x00);
      if (cap->plain == '6') return Word(0x07, 0x1E);
      if (cap->plain == '-') return Word(0x0C, 0x1F);
      if (cap->plain == '[') return Word(0x1A, 0x1B);
      if (cap->plain == ']') return Word(0x1B, 0x1D);
      if (cap->plain == '\\') return Word(0x2B, 0x1C);
      if (cap->plain == ' ') return Word(0x39, 0x20);
      return std::nullopt;
    case Modifier::Alt:
      // The character is 0, so a reader can tell the key by its scan code only: Alt+A is 1E00h.
      if (std::isalpha(lower)) return Word(cap->scan, 0x00);
      // Alt with the digit row gives scan codes 78h-83h.
      if (cap->scan >= 0x02 && cap->scan <= 0x0D) {
        // The key '1' (02h) becomes 78h and '=' (0Dh) becomes 83h.
        return Word(static_cast<std::uint8_t>(cap->scan + 0x76), 0x00);
      }
      if (cap->plain == ' ') return Word(0x39, 0x20);
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::uint16_t> BiosWordForTypedCharacter(char32_t character, Modifier modifier) {
  if (character >= 0x20 && character < 0x7F) {
    // Shift is dropped because the character has it already; kept, it would turn a '1' reported
    // with Shift into '!'.
    return BiosWordForCharacter(static_cast<char>(character),
                                modifier == Modifier::Shift ? Modifier::None : modifier);
  }
  // The modifier plays no part here: an é gives 0082h whatever is held. Bytes below 80h are
  // refused, so a symbol from the control range cannot pass for a control key.
  if (const auto byte = UnicodeToCp437(character); byte && *byte >= 0x80 && *byte < 0xFF) {
    return static_cast<std::uint16_t>(*byte);
  }
  return std::nullopt;
}

// Both characters of a key give its one code: 'a' and 'A' are 1Eh.
std::optional<std::uint8_t> UsScanCodeForCharacter(char character) {
  const KeyCap* cap = FindKeyCap(character);
  if (cap == nullptr) return std::nullopt;
  return cap->scan;
}

// The match is exact and the names are in lower case: "f1" is found, "F1" is not.
std::optional<NamedKey> NamedKeyFromName(std::string_view name) {
  for (const NamedKeyWords& entry : kNamedKeys) {
    if (entry.name == name) return entry.key;
  }
  return std::nullopt;
}

}  // namespace host
