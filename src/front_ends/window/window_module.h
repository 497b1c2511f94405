// The window front end lives in a module of its own, launcher-window.so, the one part of the
// program that links SDL2: a run that never opens a window loads neither the module nor SDL2
// and the dozens of libraries behind it. A build for a platform without run-time modules links
// the window front end into the program instead; the program asks for it the same way.
#pragma once

#include <memory>
#include <string>

#include "front_ends/window/window_settings.h"
#include "pc/front_end.h"

namespace host::window {

// The module's file name, and the name of its one entry.
inline constexpr const char* kWindowModuleName = "launcher-window.so";
inline constexpr const char* kWindowEntryName = "launcher_make_window_front_end";

// The window front end if a window can be shown here; nothing when there is no display, SDL's
// video cannot start or the module (or SDL2 behind it) cannot be loaded, the reason in `why_not`
// as one line. Throws std::runtime_error for a font it cannot load or a window it cannot open.
std::unique_ptr<pc::FrontEnd> LoadWindowFrontEnd(const WindowSettings& settings,
                                                 std::string& why_not);

}  // namespace host::window

// The module's entry: the window front end as the settings ask, owned by the caller; nothing,
// with the reason in `why_not`, when SDL cannot show a window here.
extern "C" pc::FrontEnd* launcher_make_window_front_end(
    const host::window::WindowSettings& settings, std::string* why_not);
