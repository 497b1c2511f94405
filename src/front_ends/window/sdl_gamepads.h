// Game controllers in the window, through SDL's game controller API: any controller that SDL's
// mapping database (or SDL_GAMECONTROLLERCONFIG) knows, opened as it comes and closed as it goes,
// with no setup. Its buttons type the BIOS keyboard words that the launcher's screen asks for:
// at the title one button chooses CGA and one MCGA, elsewhere any face button or Start is the
// key a wait asks for; Back is Esc, the D-pad and the left stick are the arrow keys. What the
// launcher waits for is told from the screen the model PC shows (the menu while the title is up),
// so the launcher never learns of controllers. The controller's buttons never type two keys at
// once: a press types only while no other input that typed is still held.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/screen_kind.h"
#include "front_ends/window/sdl_handles.h"

namespace host::window {

// The inputs of a controller that the launcher's screens use, by SDL's names (A is the lower
// face button, B the right one, X the left one, Y the upper one).
enum class GamepadInput : std::uint8_t { A, B, X, Y, Back, Start, Up, Down, Left, Right };

// The word `input` types while `screen` is up; nothing for an input that screen has no use for.
std::optional<std::uint16_t> GamepadWord(GamepadInput input, ScreenKind screen);

// What the window's notice line says of a controller's buttons while `screen` is up, in the names
// printed on a controller of `type`; "" where the launcher asks for no key.
std::string GamepadHint(ScreenKind screen, SDL_GameControllerType type);

class GamepadTranslator {
 public:
  // Takes one event of SDL's game controller API (a button, the left stick, a controller gone);
  // the word it types while `screen` is up is appended to `words`.
  void Take(const SDL_Event& event, ScreenKind screen, std::vector<std::uint16_t>& words);

 private:
  struct Held {
    SDL_JoystickID controller;
    GamepadInput input;
  };
  struct Stick {
    SDL_JoystickID controller;
    int x = 0;
    int y = 0;
    std::optional<GamepadInput> direction;
  };
  void Press(SDL_JoystickID controller, GamepadInput input, ScreenKind screen,
             std::vector<std::uint16_t>& words);
  void Release(SDL_JoystickID controller, GamepadInput input);
  void MoveStick(SDL_JoystickID controller, SDL_GameControllerAxis axis, int value,
                 ScreenKind screen, std::vector<std::uint16_t>& words);

  std::vector<Held> held_;  // inputs down that typed their word
  std::vector<Stick> sticks_;
};

struct GameControllerDeleter {
  void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
};
using GameControllerHandle = std::unique_ptr<SDL_GameController, GameControllerDeleter>;

// The controllers that SDL's game controller API has: each opened as it comes (the ones there
// at the start too) and closed as it goes.
class Gamepads {
 public:
  // Starts SDL's game controller API; ok() tells whether it could.
  Gamepads() = default;
  bool ok() const { return subsystem_.ok(); }
  // Takes a controller's coming or going; false for any other event.
  bool Take(const SDL_Event& event);
  bool any() const { return !open_.empty(); }
  // The kind of the controller that came last, for the names of its buttons.
  SDL_GameControllerType type() const;

 private:
  SdlSubsystems subsystem_{SDL_INIT_GAMECONTROLLER};
  std::vector<GameControllerHandle> open_;  // in the order they came
};

}  // namespace host::window
