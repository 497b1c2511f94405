// Host keys of the window as the BIOS keyboard words of an IBM PC/AT: the key from where it sits
// on the keyboard (its scan code), the character from the desktop's layout (text input), so a
// French or German keyboard types what is printed on its keys.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace host::window {

// What a key asks of the window itself; such keys never reach the model PC.
enum class WindowKey : std::uint8_t { None, Screenshot, ToggleFullscreen };

class KeyTranslator {
 public:
  // Takes one event. Words it completes are appended to `words`.
  WindowKey Take(const SDL_Event& event, std::vector<std::uint16_t>& words);
  // The end of a batch of events: a key whose character never came gives the word it makes
  // without one (a keypad key with Num Lock off); a dead key gives nothing.
  void Flush(std::vector<std::uint16_t>& words);
  void Reset() { awaiting_ = Awaiting{}; }

 private:
  struct Awaiting {
    bool active = false;   // the last key down may still receive its character
    bool swallow = false;  // that key's word was already made; its text is dropped
    std::uint8_t scan = 0;
    std::optional<std::uint16_t> without_text;
  };
  void TakeKeyDown(const SDL_KeyboardEvent& key, std::vector<std::uint16_t>& words);
  void TakeText(const char* utf8, std::vector<std::uint16_t>& words);

  Awaiting awaiting_;
};

// The PC/AT scan code (set 1) of the key at an SDL scancode's position; nothing for keys the
// AT keyboard does not have.
std::optional<std::uint8_t> AtScanCode(SDL_Scancode scancode);

}  // namespace host::window
