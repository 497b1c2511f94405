// The files that make DOSBox run one DOS program and nothing else in sight: its configuration
// (a VGA machine for modes 04h and 13h, a CPU of the game's time, the window where the
// launcher's was, the sound) with an autoexec that runs the batch file silently, and a language
// file that leaves its messages empty, so none of its text reaches the screen.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "frame/window_place.h"

namespace host {

struct DosBoxConfigRequest {
  bool headless = false;  // SDL's dummy drivers: no window, no sound
  bool mute = false;
  bool aspect = true;                 // DOSBox brings its frames to 4:3 (the page does that itself)
  std::optional<WindowPlace> window;  // the launcher's window, when one runs
  std::filesystem::path c_drive;      // the game directory (a path DOSBox's commands can take)
  std::filesystem::path d_drive;      // our own files: the batch file, the screen loader
  std::filesystem::path language_file;  // none: DOSBox's own messages
  // The launcher's mapper file, with its joystick type (dosbox_mapper.h); none: DOSBox's own
  // bindings and joystick.
  std::filesystem::path mapper_file;
  std::string batch_file;               // on D:
  std::string keyboard_layout;          // DOSBox's name for it; none: DOSBox's own choice
  std::filesystem::path captures;       // where DOSBox writes its captures; none: its own
};

std::string DosBoxConfiguration(const DosBoxConfigRequest& request);

// DOSBox's messages that can reach the screen on the way to the game, each left empty.
std::string DosBoxLanguageFile();

// DOSBox's name (its keyboardlayout setting) for the desktop's keyboard layout as X names it
// ("de", "ch(fr)"); "" for the US layout and those DOSBox has none for.
std::string DosBoxKeyboardLayout(std::string_view desktop_layout);

}  // namespace host
