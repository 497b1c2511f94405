// A game controller for a DOS game in DOSBox: a mapper file of the launcher's, in which the first
// controller types the keys that a game of its time reads (the D-pad and the left stick the
// arrows, A and Start Enter, B Space, X Ctrl, Y Alt, Back Esc), as the window's controller does
// on the launcher's screens. A mapper file takes the place of all of DOSBox's bindings, so it
// binds every key of the keyboard, and DOSBox's own keys (Ctrl+F9, Alt+Enter, ...), as DOSBox
// does by default.
//
// DOSBox 0.74 reads a controller only while it emulates a joystick (joysticktype=none turns
// controllers off altogether), and binds a D-pad that the system reports as a hat only when it
// emulates a joystick with one (fcs or ch). So the configuration asks for fcs while the mapper
// file binds nothing to the emulated joystick: no controller moves it, and a game that looks at
// the game port finds it centred with no button pressed. Without a controller at DOSBox's start
// there is no emulated joystick at all.
//
// A user's DOSBox configuration that sets the joystick type or a mapper file takes both: the
// launcher then sets neither, and DOSBox's own bindings (or the user's file) apply.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace host {

// The mapper file's name in the session's directory.
inline constexpr const char* kDosBoxMapperName = "mapper.map";
// The joystick type that the configuration asks for with the mapper file.
inline constexpr const char* kDosBoxJoystickType = "fcs";

// The mapper file's text: one line for each of DOSBox's events, its name and its bindings.
std::string DosBoxMapperFile();

// Whether the DOSBox configuration file `user_config` sets [joystick] joysticktype or [sdl]
// mapperfile; false for none, and for a file that cannot be read (DOSBox says why of that).
bool ConfigTakesJoystick(const std::optional<std::filesystem::path>& user_config);

}  // namespace host
