/*
 * Turns SDL's controller events into BIOS keyboard words, and names the buttons for the window's
 * hint. A button or a stick movement is first reduced to a GamepadInput, then Press asks
 * GamepadWord what it types on the current screen, so the D-pad and the stick share one path. The
 * held_ list is the gate between them: a press types while it is empty, and a release or a removed
 * controller takes its entries out. Separately, Gamepads keeps the controllers open, which SDL
 * needs before it reports their buttons and axes.
 */
#include "front_ends/window/sdl_gamepads.h"

#include <algorithm>
#include <cstdlib>

#include "frame/bios_keys.h"
#include "frame/message_text.h"
#include "frame/translation.h"

namespace host::window {
namespace {

// The left stick types an arrow once it is pushed this far from the middle along one axis, and
// lets it go once it is back within the lesser distance, so that a stick held near the edge does
// not type its arrow again and again.
constexpr int kStickPressed = 16384;
// With 16384 to press and 8192 to release, a stick pushed to 17000 types, at 10000 it still counts
// as pushed, and at 8000 it lets go.
constexpr int kStickReleased = 8192;

std::optional<GamepadInput> InputOfButton(std::uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadInput::A;
    case SDL_CONTROLLER_BUTTON_B:
      return GamepadInput::B;
    case SDL_CONTROLLER_BUTTON_X:
      return GamepadInput::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return GamepadInput::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return GamepadInput::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return GamepadInput::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadInput::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadInput::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadInput::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadInput::Right;
    default:
      return std::nullopt;
  }
}

struct ButtonNames {
  const char* a;
  const char* b;
  const char* back;
  const char* start;
};

// As printed on the controller. SDL names a Nintendo controller's buttons by their labels (its
// default), so A and B are the buttons marked so.
ButtonNames NamesOf(SDL_GameControllerType type) {
  // The default also covers SDL_CONTROLLER_TYPE_UNKNOWN, which Gamepads::type() gives when no
  // controller is open.
  switch (type) {
    case SDL_CONTROLLER_TYPE_PS3:
      return {"Cross", "Circle", "Select", "Start"};
    case SDL_CONTROLLER_TYPE_PS4:
      return {"Cross", "Circle", "Share", "Options"};
    case SDL_CONTROLLER_TYPE_PS5:
      return {"Cross", "Circle", "Create", "Options"};
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
      return {"A", "B", "Minus", "Plus"};
    default:
      return {"A", "B", "Back", "Start"};
  }
}

}  // namespace

std::optional<std::uint16_t> GamepadWord(GamepadInput input, ScreenKind screen) {
  switch (input) {
    case GamepadInput::Up:
      return BiosWordForNamedKey(NamedKey::Up, Modifier::None);
    case GamepadInput::Down:
      return BiosWordForNamedKey(NamedKey::Down, Modifier::None);
    case GamepadInput::Left:
      return BiosWordForNamedKey(NamedKey::Left, Modifier::None);
    case GamepadInput::Right:
      return BiosWordForNamedKey(NamedKey::Right, Modifier::None);
    case GamepadInput::Back:
      return BiosWordForNamedKey(NamedKey::Esc, Modifier::None);
    default:
      break;
  }
  // A, B, X, Y and Start are left here. On the title X, Y and Start give no word, so Press does
  // not record them as held and they do not block another button.
  if (screen == ScreenKind::Title) {
    // The menu takes a or b (in either case) and Esc, and nothing else.
    if (input == GamepadInput::A) return BiosWordForCharacter('a', Modifier::None);
    if (input == GamepadInput::B) return BiosWordForCharacter('b', Modifier::None);
    return std::nullopt;
  }
  // Any key ends a wait: Enter, for every face button and Start.
  return BiosWordForNamedKey(NamedKey::Enter, Modifier::None);
}

std::string GamepadHint(ScreenKind screen, SDL_GameControllerType type) {
  const ButtonNames names = NamesOf(type);
  switch (screen) {
    case ScreenKind::Title:
      return MessageText(_("%s: CGA  %s: MCGA  %s: leave"), names.a, names.b, names.back);
    case ScreenKind::Picture:
    case ScreenKind::Continuation:
      return MessageText(_("%s or %s: go on"), names.a, names.start);
    case ScreenKind::OtherText:
      break;
  }
  return {};
}

void GamepadTranslator::Take(const SDL_Event& event, ScreenKind screen,
                             std::vector<std::uint16_t>& words) {
  switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto input = InputOfButton(event.cbutton.button);
      if (!input) return;
      if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        Press(event.cbutton.which, *input, screen, words);
      } else {
        Release(event.cbutton.which, *input);
      }
      return;
    }
    case SDL_CONTROLLERAXISMOTION:
      MoveStick(event.caxis.which, static_cast<SDL_GameControllerAxis>(event.caxis.axis),
                event.caxis.value, screen, words);
      return;
    // An entry left behind in held_ would keep Press from typing for any other controller. Here
    // which is the instance id, as in the button and axis events.
    case SDL_CONTROLLERDEVICEREMOVED: {
      const SDL_JoystickID gone = event.cdevice.which;
      std::erase_if(held_, [gone](const Held& held) { return held.controller == gone; });
      std::erase_if(sticks_, [gone](const Stick& stick) { return stick.controller == gone; });
      return;
    }
    default:
      return;
  }
}

void GamepadTranslator::Press(SDL_JoystickID controller, GamepadInput input, ScreenKind screen,
                              std::vector<std::uint16_t>& words) {
  // A press made while another input is held is dropped, not queued: with A down, B types nothing
  // and must be pressed anew after A is up. The list spans all controllers.
  if (!held_.empty()) return;
  const auto word = GamepadWord(input, screen);
  if (!word) return;
  words.push_back(*word);
  held_.push_back({controller, input});
}

void GamepadTranslator::Release(SDL_JoystickID controller, GamepadInput input) {
  std::erase_if(held_, [&](const Held& held) {
    return held.controller == controller && held.input == input;
  });
}

void GamepadTranslator::MoveStick(SDL_JoystickID controller, SDL_GameControllerAxis axis, int value,
                                  ScreenKind screen, std::vector<std::uint16_t>& words) {
  if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  auto it = std::find_if(sticks_.begin(), sticks_.end(), [controller](const Stick& stick) {
    return stick.controller == controller;
  });
  if (it == sticks_.end())
    it = sticks_.insert(sticks_.end(), Stick{controller, 0, 0, std::nullopt});
  // SDL reports one axis per event, so the last value of the other is kept and the direction is
  // worked out from the pair.
  Stick& stick = *it;
  (axis == SDL_CONTROLLER_AXIS_LEFTX ? stick.x : stick.y) = value;

  // The axis pushed furthest decides; SDL's y grows downwards.
  std::optional<GamepadInput> direction;
  // A tie counts as across: x = 20000 and y = 20000 give Right.
  const bool across = std::abs(stick.x) >= std::abs(stick.y);
  const int along = across ? stick.x : stick.y;
  if (std::abs(along) >= kStickPressed) {
    direction = across ? (along < 0 ? GamepadInput::Left : GamepadInput::Right)
                       : (along < 0 ? GamepadInput::Up : GamepadInput::Down);
  }
  // Below the pressing distance the old direction may still hold. With Right held, x = 10000 keeps
  // it and x = 8000 ends it. The sign is turned for Left and Up so that towards grows with the
  // push: x = -10000 gives 10000 for Left.
  if (!direction && stick.direction) {
    const GamepadInput held = *stick.direction;
    const int towards = held == GamepadInput::Left    ? -stick.x
                        : held == GamepadInput::Right ? stick.x
                        : held == GamepadInput::Up    ? -stick.y
                                                      : stick.y;
    if (towards >= kStickReleased) direction = held;
  }
  // An unchanged direction types nothing more, so a stick kept to one side types its arrow once.
  if (direction == stick.direction) return;
  // The old arrow goes first, since Press refuses while held_ has an entry.
  if (stick.direction) Release(controller, *stick.direction);
  stick.direction = direction;
  if (direction) Press(controller, *direction, screen, words);
}

bool Gamepads::Take(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // On arrival which is a device index, while on removal it is an instance id, so the id is
      // read from the opened controller.
      GameControllerHandle controller(SDL_GameControllerOpen(event.cdevice.which));
      if (!controller) return true;
      const SDL_JoystickID id =
          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
      // SDL may tell of a controller that was there at its start twice.
      const bool known = std::any_of(open_.begin(), open_.end(), [id](const auto& open) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open.get())) == id;
      });
      // When it is known already, the second handle closes at the end of this block. SDL counts
      // the opens, so the first handle stays valid.
      if (!known) open_.push_back(std::move(controller));
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      std::erase_if(open_, [&](const auto& open) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open.get())) ==
               event.cdevice.which;
      });
      return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    default:
      return false;
  }
}

SDL_GameControllerType Gamepads::type() const {
  // After the newest controller leaves, the latest of those still open takes its place.
  return open_.empty() ? SDL_CONTROLLER_TYPE_UNKNOWN
                       : SDL_GameControllerGetType(open_.back().get());
}

}  // namespace host::window
