/*
 * Turns SDL's key and text events into BIOS keyboard words, each a scan code with a character. A
 * key press that settles its own word, such as a function key or Ctrl with a letter, types it at
 * once and marks awaiting_ so that text SDL sends for it is dropped. Other character keys leave
 * their scan code in awaiting_, and the text event that follows supplies the character as the
 * user's layout has it. The next key press flushes what still waits, typing its fallback word if
 * it has one. Events must therefore be given in SDL's order.
 */
#include "front_ends/window/sdl_keys.h"

#include <array>
#include <utility>

#include "frame/bios_keys.h"
#include "frame/cp437.h"

namespace host::window {
namespace {

// The scan code is the high byte: 0x1E with 'a' (0x61) makes 0x1E61.
constexpr std::uint16_t Word(std::uint8_t scan, std::uint8_t character) {
  return static_cast<std::uint16_t>(scan << 8 | character);
}

struct ScanEntry {
  SDL_Scancode scancode;
  std::uint8_t scan;
};

// Every key of the AT keyboard's main block and keypad, by position.
// clang-format off
constexpr auto kScanCodes = std::to_array<ScanEntry>({
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F}, {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},  // the 102nd key, left of Z on European keyboards
    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_INSERT, 0x52}, {SDL_SCANCODE_HOME, 0x47}, {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_DELETE, 0x53}, {SDL_SCANCODE_END, 0x4F}, {SDL_SCANCODE_PAGEDOWN, 0x51},
    {SDL_SCANCODE_RIGHT, 0x4D}, {SDL_SCANCODE_LEFT, 0x4B}, {SDL_SCANCODE_DOWN, 0x50},
    {SDL_SCANCODE_UP, 0x48},
    {SDL_SCANCODE_KP_DIVIDE, 0x35}, {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_ENTER, 0x1C},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_CAPSLOCK, 0x3A},
});
// clang-format on

struct NamedEntry {
  SDL_Scancode scancode;
  NamedKey key;
};

// clang-format off
constexpr auto kNamedKeys = std::to_array<NamedEntry>({
    {SDL_SCANCODE_ESCAPE, NamedKey::Esc}, {SDL_SCANCODE_RETURN, NamedKey::Enter},
    {SDL_SCANCODE_KP_ENTER, NamedKey::Enter}, {SDL_SCANCODE_TAB, NamedKey::Tab},
    {SDL_SCANCODE_BACKSPACE, NamedKey::Backspace}, {SDL_SCANCODE_F1, NamedKey::F1},
    {SDL_SCANCODE_F2, NamedKey::F2}, {SDL_SCANCODE_F3, NamedKey::F3},
    {SDL_SCANCODE_F4, NamedKey::F4}, {SDL_SCANCODE_F5, NamedKey::F5},
    {SDL_SCANCODE_F6, NamedKey::F6}, {SDL_SCANCODE_F7, NamedKey::F7},
    {SDL_SCANCODE_F8, NamedKey::F8}, {SDL_SCANCODE_F9, NamedKey::F9},
    {SDL_SCANCODE_F10, NamedKey::F10}, {SDL_SCANCODE_F11, NamedKey::F11},
    {SDL_SCANCODE_HOME, NamedKey::Home}, {SDL_SCANCODE_END, NamedKey::End},
    {SDL_SCANCODE_PAGEUP, NamedKey::PgUp}, {SDL_SCANCODE_PAGEDOWN, NamedKey::PgDn},
    {SDL_SCANCODE_INSERT, NamedKey::Ins}, {SDL_SCANCODE_DELETE, NamedKey::Del},
    {SDL_SCANCODE_UP, NamedKey::Up}, {SDL_SCANCODE_DOWN, NamedKey::Down},
    {SDL_SCANCODE_LEFT, NamedKey::Left}, {SDL_SCANCODE_RIGHT, NamedKey::Right},
});
// clang-format on

// The keypad's digit keys without Num Lock are the cursor keys.
struct KeypadEntry {
  SDL_Scancode scancode;
  std::optional<NamedKey> key;
};
// clang-format off
constexpr auto kKeypadDigits = std::to_array<KeypadEntry>({
    {SDL_SCANCODE_KP_0, NamedKey::Ins}, {SDL_SCANCODE_KP_1, NamedKey::End},
    {SDL_SCANCODE_KP_2, NamedKey::Down}, {SDL_SCANCODE_KP_3, NamedKey::PgDn},
    {SDL_SCANCODE_KP_4, NamedKey::Left}, {SDL_SCANCODE_KP_5, std::nullopt},
    {SDL_SCANCODE_KP_6, NamedKey::Right}, {SDL_SCANCODE_KP_7, NamedKey::Home},
    {SDL_SCANCODE_KP_8, NamedKey::Up}, {SDL_SCANCODE_KP_9, NamedKey::PgUp},
    {SDL_SCANCODE_KP_PERIOD, NamedKey::Del},
});
// clang-format on

std::optional<NamedKey> NamedKeyAt(SDL_Scancode scancode) {
  for (const NamedEntry& entry : kNamedKeys) {
    if (entry.scancode == scancode) return entry.key;
  }
  return std::nullopt;
}

// The result points into the static table. A null means another key, while a found entry may still
// have an empty key (the keypad's 5).
const KeypadEntry* KeypadDigitAt(SDL_Scancode scancode) {
  for (const KeypadEntry& entry : kKeypadDigits) {
    if (entry.scancode == scancode) return &entry;
  }
  return nullptr;
}

// A character that the US layout types with the key of this scan code, or 0.
char UsCharacterOnKey(std::uint8_t scan) {
  // The codes are tried upwards through printable ASCII, so if two characters share a key the
  // lower code is returned.
  for (int c = 0x20; c < 0x7F; ++c) {
    if (UsScanCodeForCharacter(static_cast<char>(c)) == scan) return static_cast<char>(c);
  }
  return 0;
}

bool IsCharacterKey(SDL_Scancode scancode) {
  // Relies on the order of SDL's scancodes: A to Z are followed by 1 to 9 and 0. Enter, Esc,
  // Backspace and Tab lie between the two ranges and are left out.
  return (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_0) ||
         (scancode >= SDL_SCANCODE_SPACE && scancode <= SDL_SCANCODE_SLASH) ||
         scancode == SDL_SCANCODE_NONUSBACKSLASH;
}

Modifier NamedKeyModifier(std::uint16_t mod) {
  // One modifier is passed on, so the order of the tests decides: Ctrl+Shift+F1 counts as Ctrl+F1.
  if (mod & KMOD_ALT) return Modifier::Alt;
  if (mod & KMOD_CTRL) return Modifier::Ctrl;
  if (mod & KMOD_SHIFT) return Modifier::Shift;
  return Modifier::None;
}

// One code point from UTF-8 text, advancing `at`; U+FFFD for a damaged sequence.
char32_t NextCodePoint(const unsigned char*& at) {
  const unsigned char lead = *at++;
  if (lead < 0x80) return lead;
  // The lead byte tells how many bytes follow; a continuation byte (0x80 to 0xBF) in its place is
  // damaged text.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // The mask keeps the lead's payload bits. For C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 is
  // 0xE9, the code point of é.
  char32_t cp = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // The byte that does not fit is left for the next call, and the closing zero fails this test
    // too, so reading stops at the end of the text.
    if ((*at & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (*at++ & 0x3Fu);
  }
  return cp;
}

}  // namespace

std::optional<std::uint8_t> AtScanCode(SDL_Scancode scancode) {
  for (const ScanEntry& entry : kScanCodes) {
    if (entry.scancode == scancode) return entry.scan;
  }
  return std::nullopt;
}

WindowKey KeyTranslator::Take(const SDL_Event& event, std::vector<std::uint16_t>& words) {
  if (event.type == SDL_TEXTINPUT) {
    TakeText(event.text.text, words);
    return WindowKey::None;
  }
  if (event.type != SDL_KEYDOWN) return WindowKey::None;
  const SDL_Keysym& keysym = event.key.keysym;
  // Window keys are caught before the scan code table, which also holds F12 and Enter. Flush runs
  // first so that a word still waiting is typed, and repeats are ignored so that holding the key
  // acts once.
  if (keysym.scancode == SDL_SCANCODE_F12 || keysym.scancode == SDL_SCANCODE_PRINTSCREEN) {
    Flush(words);
    return event.key.repeat ? WindowKey::None : WindowKey::Screenshot;
  }
  if ((keysym.scancode == SDL_SCANCODE_RETURN || keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
      (keysym.mod & KMOD_ALT)) {
    Flush(words);
    return event.key.repeat ? WindowKey::None : WindowKey::ToggleFullscreen;
  }
  TakeKeyDown(event.key, words);
  return WindowKey::None;
}

void KeyTranslator::TakeKeyDown(const SDL_KeyboardEvent& key, std::vector<std::uint16_t>& words) {
  // A key's text comes before the next key press, so what still waits will get none.
  Flush(words);
  const SDL_Scancode scancode = key.keysym.scancode;
  const std::uint16_t mod = key.keysym.mod;
  const auto scan = AtScanCode(scancode);
  if (!scan) return;

  if (const KeypadEntry* digit = KeypadDigitAt(scancode)) {
    const Modifier modifier = NamedKeyModifier(mod);
    if (modifier == Modifier::Alt) return;
    if (modifier == Modifier::Ctrl) {
      if (digit->key) words.push_back(*BiosWordForNamedKey(*digit->key, Modifier::Ctrl));
      return;
    }
    // With Num Lock on the layout types the digit; without it, the key is a cursor key.
    awaiting_ = {true, false, *scan, std::nullopt};
    // For the keypad's 4, a text of "4" makes 0x4B34; with no text, the next Flush types Left
    // instead. Shift makes no difference to this fallback.
    if (digit->key) awaiting_.without_text = BiosWordForNamedKey(*digit->key, Modifier::None);
    return;
  }
  if (scancode == SDL_SCANCODE_KP_DIVIDE || scancode == SDL_SCANCODE_KP_MULTIPLY ||
      scancode == SDL_SCANCODE_KP_MINUS || scancode == SDL_SCANCODE_KP_PLUS) {
    if (mod & (KMOD_CTRL | KMOD_ALT)) return;
    static constexpr std::array<char, 4> kSigns = {'/', '*', '-', '+'};
    // The signs follow the order of SDL's scancodes, in which these four keys are consecutive:
    // minus is 2 past divide, and kSigns[2] is '-'.
    const char sign = kSigns[static_cast<std::size_t>(scancode - SDL_SCANCODE_KP_DIVIDE)];
    words.push_back(Word(*scan, static_cast<std::uint8_t>(sign)));
    // The word is already typed, so the text SDL sends for the sign must be swallowed or it would
    // appear twice.
    awaiting_ = {true, true, *scan, std::nullopt};
    return;
  }
  if (const auto named = NamedKeyAt(scancode)) {
    if (const auto word = BiosWordForNamedKey(*named, NamedKeyModifier(mod))) {
      words.push_back(*word);
    }
    // Set even when this modifier gives no word, so that text from the key is dropped as well.
    awaiting_ = {true, true, *scan, std::nullopt};
    return;
  }
  if (!IsCharacterKey(scancode)) return;  // Shift, Ctrl, Alt, Caps Lock alone type nothing

  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool left_alt = (mod & KMOD_LALT) != 0;
  // AltGr may be reported as right Alt, as KMOD_MODE, or on Windows as Ctrl with right Alt. The
  // last matches neither branch below and goes on to the layout's text.
  const bool right_alt = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  const char us_character = UsCharacterOnKey(*scan);
  if (ctrl && !left_alt && !right_alt) {
    // Ctrl with a letter gives that letter's control code, as the layout names the letter.
    const SDL_Keycode letter = key.keysym.sym;
    // The letter is the layout's and the scan code the position's: on a French keyboard the key in
    // the US Q's place is A, so Ctrl gives 0x1001. A key whose symbol is no Latin letter falls
    // back to the US character.
    if (letter >= 'a' && letter <= 'z') {
      words.push_back(Word(*scan, static_cast<std::uint8_t>(letter - 'a' + 1)));
    } else if (us_character != 0) {
      if (const auto word = BiosWordForCharacter(us_character, Modifier::Ctrl))
        words.push_back(*word);
    }
    awaiting_ = {true, true, *scan, std::nullopt};
    return;
  }
  if (left_alt && !ctrl) {
    // Alt with a key gives the key's scan code alone, whatever the layout prints on it.
    if (us_character != 0) {
      if (const auto word = BiosWordForCharacter(us_character, Modifier::Alt))
        words.push_back(*word);
    }
    awaiting_ = {true, true, *scan, std::nullopt};
    return;
  }
  // Plain, shifted, or with AltGr: the layout's text decides the character.
  awaiting_ = {true, false, *scan, std::nullopt};
  // Where right Alt is a plain Alt no text follows, and the next Flush types the Alt word instead.
  // If text does come, TakeText discards this fallback.
  if (right_alt && !ctrl && us_character != 0) {
    awaiting_.without_text = BiosWordForCharacter(us_character, Modifier::Alt);
  }
}

void KeyTranslator::TakeText(const char* utf8, std::vector<std::uint16_t>& words) {
  const Awaiting key = std::exchange(awaiting_, Awaiting{});
  if (key.active && key.swallow) return;
  const auto* at = reinterpret_cast<const unsigned char*>(utf8);
  bool first = true;
  while (*at != 0) {
    const char32_t cp = NextCodePoint(at);
    const auto character = UnicodeToCp437(cp);
    // A character that code page 437 lacks is skipped without clearing first, so the next one that
    // fits can still take the key's scan code.
    if (!character) continue;
    std::uint8_t scan = 0;
    // Only the first typed character belongs to the key. An é from an input method has no key and
    // is not ASCII, so its scan code is 0 and the word 0x0082.
    if (first && key.active) {
      scan = key.scan;
    } else if (cp < 0x80) {
      // Text without a key (an input method, a composed sequence): the US key that types it.
      scan = UsScanCodeForCharacter(static_cast<char>(cp)).value_or(0);
    }
    first = false;
    words.push_back(Word(scan, *character));
  }
}

void KeyTranslator::Flush(std::vector<std::uint16_t>& words) {
  // A swallowing key has already typed what it had, and a key without a fallback types nothing. A
  // keypad cursor key pressed without Ctrl gets its word here, not at its press.
  if (awaiting_.active && !awaiting_.swallow && awaiting_.without_text) {
    words.push_back(*awaiting_.without_text);
  }
  awaiting_ = Awaiting{};
}

}  // namespace host::window
