// What a run asks of the window front end.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "frame/stop_signal.h"

namespace host::window {

using host::kExitWindowClosed;

struct WindowSettings {
  bool nine_dot_cells = false;  // 9-dot text cells, as on VGA
  bool square_pixels = false;   // 320 x 200 as it is, not brought to 4:3
  bool fullscreen = false;      // the window starts in full screen
  bool mute = false;            // no beep
  // Where screenshots go; else the user's pictures folder (PicturesFolder), or the current
  // folder when there is none.
  std::optional<std::filesystem::path> screenshot_directory;
  std::optional<std::filesystem::path> font;  // the console font; else ConsoleFont's default
  // The window's title: what runs in it.
  std::string title = "launcher";
  // The program was opened from the desktop, where nobody reads standard error: a game folder
  // with no episode is said in a box before the title, not only on the notice line.
  bool no_episode_in_a_box = false;
  // How long the exit screen stays after the launcher has ended, unless a key is pressed.
  std::chrono::milliseconds exit_screen_time{3000};
};

}  // namespace host::window
