#include "front_ends/web/web_keys.h"

#include <array>

#include "frame/bios_keys.h"
#include "frame/cp437.h"

namespace host::web {
namespace {

struct ScanEntry {
  std::string_view code;
  std::uint8_t scan;
};

// The keys of the AT keyboard's main block and keypad that type characters, by position.
// clang-format off
constexpr auto kScanCodes = std::to_array<ScanEntry>({
    {"KeyA", 0x1E}, {"KeyB", 0x30}, {"KeyC", 0x2E}, {"KeyD", 0x20}, {"KeyE", 0x12},
    {"KeyF", 0x21}, {"KeyG", 0x22}, {"KeyH", 0x23}, {"KeyI", 0x17}, {"KeyJ", 0x24},
    {"KeyK", 0x25}, {"KeyL", 0x26}, {"KeyM", 0x32}, {"KeyN", 0x31}, {"KeyO", 0x18},
    {"KeyP", 0x19}, {"KeyQ", 0x10}, {"KeyR", 0x13}, {"KeyS", 0x1F}, {"KeyT", 0x14},
    {"KeyU", 0x16}, {"KeyV", 0x2F}, {"KeyW", 0x11}, {"KeyX", 0x2D}, {"KeyY", 0x15},
    {"KeyZ", 0x2C},
    {"Digit1", 0x02}, {"Digit2", 0x03}, {"Digit3", 0x04}, {"Digit4", 0x05}, {"Digit5", 0x06},
    {"Digit6", 0x07}, {"Digit7", 0x08}, {"Digit8", 0x09}, {"Digit9", 0x0A}, {"Digit0", 0x0B},
    {"Space", 0x39}, {"Minus", 0x0C}, {"Equal", 0x0D}, {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B}, {"Backslash", 0x2B}, {"Semicolon", 0x27}, {"Quote", 0x28},
    {"Backquote", 0x29}, {"Comma", 0x33}, {"Period", 0x34}, {"Slash", 0x35},
    {"IntlBackslash", 0x56},  // the 102nd key, left of Z on European keyboards
    {"NumpadDivide", 0x35}, {"NumpadMultiply", 0x37}, {"NumpadSubtract", 0x4A},
    {"NumpadAdd", 0x4E}, {"Numpad1", 0x4F}, {"Numpad2", 0x50}, {"Numpad3", 0x51},
    {"Numpad4", 0x4B}, {"Numpad5", 0x4C}, {"Numpad6", 0x4D}, {"Numpad7", 0x47},
    {"Numpad8", 0x48}, {"Numpad9", 0x49}, {"Numpad0", 0x52}, {"NumpadDecimal", 0x53},
});
// clang-format on

struct NamedEntry {
  std::string_view key;
  NamedKey named;
};

// clang-format off
constexpr auto kNamedKeys = std::to_array<NamedEntry>({
    {"Escape", NamedKey::Esc}, {"Enter", NamedKey::Enter}, {"Tab", NamedKey::Tab},
    {"Backspace", NamedKey::Backspace},
    {"F1", NamedKey::F1}, {"F2", NamedKey::F2}, {"F3", NamedKey::F3}, {"F4", NamedKey::F4},
    {"F5", NamedKey::F5}, {"F6", NamedKey::F6}, {"F7", NamedKey::F7}, {"F8", NamedKey::F8},
    {"F9", NamedKey::F9}, {"F10", NamedKey::F10}, {"F11", NamedKey::F11},
    {"F12", NamedKey::F12},
    {"Home", NamedKey::Home}, {"End", NamedKey::End}, {"PageUp", NamedKey::PgUp},
    {"PageDown", NamedKey::PgDn}, {"Insert", NamedKey::Ins}, {"Delete", NamedKey::Del},
    {"ArrowUp", NamedKey::Up}, {"ArrowDown", NamedKey::Down}, {"ArrowLeft", NamedKey::Left},
    {"ArrowRight", NamedKey::Right},
});
// clang-format on

std::optional<std::uint8_t> ScanCodeAt(std::string_view code) {
  for (const ScanEntry& entry : kScanCodes) {
    if (entry.code == code) return entry.scan;
  }
  return std::nullopt;
}

// The one code point of `text`, or nothing when it holds more or fewer (or broken UTF-8).
std::optional<char32_t> SingleCodePoint(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 0;
  if (length == 0 || text.size() != length) return std::nullopt;
  char32_t cp = length == 1 ? lead : static_cast<char32_t>(lead & (0x7F >> length));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = cp << 6 | (next & 0x3Fu);
  }
  return cp;
}

// The character that the US layout types on the key of this scan code, unshifted, or 0.
char UsCharacterOnKey(std::uint8_t scan) {
  for (int c = 0x20; c < 0x7F; ++c) {
    if (UsScanCodeForCharacter(static_cast<char>(c)) == scan) return static_cast<char>(c);
  }
  return 0;
}

Modifier ModifierOf(const BrowserKey& key) {
  if (key.alt) return Modifier::Alt;
  if (key.ctrl) return Modifier::Ctrl;
  if (key.shift) return Modifier::Shift;
  return Modifier::None;
}

}  // namespace

std::optional<std::uint16_t> BiosWordForBrowserKey(const BrowserKey& key) {
  for (const NamedEntry& entry : kNamedKeys) {
    if (entry.key == key.key) return BiosWordForNamedKey(entry.named, ModifierOf(key));
  }
  const auto cp = SingleCodePoint(key.key);
  if (!cp) return std::nullopt;  // Shift, Control, Dead, Unidentified...
  const auto scan = ScanCodeAt(key.code);
  if (key.ctrl || key.alt) {
    // With Ctrl or Alt the key counts, not the character: a letter as the layout names it,
    // any other key as the US key in its place.
    char base = 0;
    if (*cp < 0x80 && ((*cp >= 'a' && *cp <= 'z') || (*cp >= 'A' && *cp <= 'Z'))) {
      base = static_cast<char>(*cp | 0x20);
    } else if (scan) {
      base = UsCharacterOnKey(*scan);
    }
    if (base == 0) return std::nullopt;
    return BiosWordForCharacter(base, key.alt ? Modifier::Alt : Modifier::Ctrl);
  }
  const auto byte = UnicodeToCp437(*cp);
  if (!byte) return std::nullopt;
  std::uint8_t scan_code = scan.value_or(0);
  if (!scan && *cp < 0x80) scan_code = UsScanCodeForCharacter(static_cast<char>(*cp)).value_or(0);
  return static_cast<std::uint16_t>(scan_code << 8 | *byte);
}

}  // namespace host::web
