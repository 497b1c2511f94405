#include "handoff/dosbox/dosbox_mapper.h"

#include <array>
#include <cctype>
#include <fstream>
#include <string_view>
#include <vector>

namespace host {
namespace {

// DOSBox names a key's event "key_" and the key, and binds it by the number that SDL 1.2 gives
// the key (its SDLKey value).
struct KeyEvent {
  std::string_view name;
  int sdl_key;
};

constexpr int kSdlF1 = 282;
constexpr int kSdlKeypad0 = 256;
constexpr int kSdlRightCtrl = 305;
constexpr int kSdlLeftCtrl = 306;
constexpr int kSdlRightAlt = 307;
constexpr int kSdlLeftAlt = 308;

// Every key of DOSBox's keyboard but the letters, the digits, the function keys and the keypad's
// digits, which follow their rules below.
constexpr auto kKeys = std::to_array<KeyEvent>({
    {"esc", 27},          {"space", 32},     {"enter", 13},        {"bspace", 8},
    {"tab", 9},           {"grave", 96},     {"minus", 45},        {"equals", 61},
    {"lbracket", 91},     {"rbracket", 93},  {"backslash", 92},    {"semicolon", 59},
    {"quote", 39},        {"comma", 44},     {"period", 46},       {"slash", 47},
    {"lessthan", 60},     {"capslock", 301}, {"numlock", 300},     {"scrolllock", 302},
    {"lshift", 304},      {"rshift", 303},   {"lctrl", 306},       {"rctrl", 305},
    {"lalt", 308},        {"ralt", 307},     {"printscreen", 316}, {"pause", 19},
    {"insert", 277},      {"delete", 127},   {"home", 278},        {"end", 279},
    {"pageup", 280},      {"pagedown", 281}, {"up", 273},          {"down", 274},
    {"left", 276},        {"right", 275},    {"kp_period", 266},   {"kp_divide", 267},
    {"kp_multiply", 268}, {"kp_minus", 269}, {"kp_plus", 270},     {"kp_enter", 271},
});

// DOSBox's own keys, as its defaults have them: mod1 is Ctrl, mod2 Alt.
struct HandlerEvent {
  std::string_view name;
  int sdl_key;
  std::string_view modifiers;
};
constexpr auto kHandlers = std::to_array<HandlerEvent>({
    {"shutdown", kSdlF1 + 8, "mod1"},         // Ctrl+F9
    {"capmouse", kSdlF1 + 9, "mod1"},         // Ctrl+F10
    {"fullscr", 13, "mod2"},                  // Alt+Enter
    {"pause", 19, "mod2"},                    // Alt+Pause
    {"mapper", kSdlF1, "mod1"},               // Ctrl+F1
    {"swapimg", kSdlF1 + 3, "mod1"},          // Ctrl+F4
    {"scrshot", kSdlF1 + 4, "mod1"},          // Ctrl+F5
    {"video", kSdlF1 + 4, "mod1 mod2"},       // Ctrl+Alt+F5
    {"recwave", kSdlF1 + 5, "mod1"},          // Ctrl+F6
    {"decfskip", kSdlF1 + 6, "mod1"},         // Ctrl+F7
    {"caprawopl", kSdlF1 + 6, "mod1 mod2"},   // Ctrl+Alt+F7
    {"incfskip", kSdlF1 + 7, "mod1"},         // Ctrl+F8
    {"caprawmidi", kSdlF1 + 7, "mod1 mod2"},  // Ctrl+Alt+F8
    {"cycledown", kSdlF1 + 10, "mod1"},       // Ctrl+F11
    {"cycleup", kSdlF1 + 11, "mod1"},         // Ctrl+F12
    {"speedlock", kSdlF1 + 11, "mod2"},       // Alt+F12
});

// The first controller as SDL 1.2 numbers the inputs of the common layout (a controller of the
// XInput kind, as Linux and Windows report it): buttons A, B, X, Y 0-3, Back 6, Start 7; the
// left stick axes 0 and 1; the D-pad hat 0 (1 up, 2 right, 4 down, 8 left), or, where the
// system reports it as axes (Linux's older joystick interface), axes 6 and 7.
struct ControllerBind {
  std::string_view key;
  std::vector<std::string_view> binds;
};
const std::array<ControllerBind, 9>& ControllerBinds() {
  static const std::array<ControllerBind, 9> binds = {{
      {"up", {"stick_0 hat 0 1", "stick_0 axis 1 0", "stick_0 axis 7 0"}},
      {"down", {"stick_0 hat 0 4", "stick_0 axis 1 1", "stick_0 axis 7 1"}},
      {"left", {"stick_0 hat 0 8", "stick_0 axis 0 0", "stick_0 axis 6 0"}},
      {"right", {"stick_0 hat 0 2", "stick_0 axis 0 1", "stick_0 axis 6 1"}},
      {"enter", {"stick_0 button 0", "stick_0 button 7"}},  // A, Start
      {"space", {"stick_0 button 1"}},                      // B
      {"lctrl", {"stick_0 button 2"}},                      // X
      {"lalt", {"stick_0 button 3"}},                       // Y
      {"esc", {"stick_0 button 6"}},                        // Back
  }};
  return binds;
}

std::string Bind(int sdl_key, std::string_view modifiers = {}) {
  std::string bind = " \"key " + std::to_string(sdl_key);
  if (!modifiers.empty()) bind += " " + std::string(modifiers);
  return bind + "\"";
}

std::string KeyLine(std::string_view name, int sdl_key) {
  std::string line = "key_" + std::string(name) + Bind(sdl_key);
  for (const ControllerBind& controller : ControllerBinds()) {
    if (controller.key != name) continue;
    for (const std::string_view bind : controller.binds) line += " \"" + std::string(bind) + "\"";
  }
  return line + "\n";
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

std::string DosBoxMapperFile() {
  std::string file;
  for (char letter = 'a'; letter <= 'z'; ++letter) file += KeyLine(std::string(1, letter), letter);
  for (char digit = '0'; digit <= '9'; ++digit) file += KeyLine(std::string(1, digit), digit);
  for (int n = 1; n <= 12; ++n) file += KeyLine("f" + std::to_string(n), kSdlF1 + n - 1);
  for (int n = 0; n <= 9; ++n) file += KeyLine("kp_" + std::to_string(n), kSdlKeypad0 + n);
  for (const KeyEvent& key : kKeys) file += KeyLine(key.name, key.sdl_key);
  file += "mod_1" + Bind(kSdlRightCtrl) + Bind(kSdlLeftCtrl) + "\n";
  file += "mod_2" + Bind(kSdlRightAlt) + Bind(kSdlLeftAlt) + "\n";
  for (const HandlerEvent& handler : kHandlers) {
    file += "hand_" + std::string(handler.name) + Bind(handler.sdl_key, handler.modifiers) + "\n";
  }
  return file;
}

bool ConfigTakesJoystick(const std::optional<std::filesystem::path>& user_config) {
  if (!user_config) return false;
  std::ifstream in(*user_config);
  std::string section;
  for (std::string line; std::getline(in, line);) {
    const std::string text = Trimmed(line);
    if (text.empty() || text.front() == '#') continue;
    if (text.front() == '[') {
      section = text;
      continue;
    }
    const std::string key = Trimmed(std::string_view(text).substr(0, text.find('=')));
    if ((section == "[joystick]" && key == "joysticktype") ||
        (section == "[sdl]" && key == "mapperfile")) {
      return true;
    }
  }
  return false;
}

}  // namespace host
