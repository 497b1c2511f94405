// The window module's entry, which the launcher looks up by name once it has loaded the module.
#include "front_ends/window/window_front_end.h"
#include "front_ends/window/window_module.h"

extern "C" __attribute__((visibility("default"))) pc::FrontEnd* launcher_make_window_front_end(
    const host::window::WindowSettings& settings, std::string* why_not) {
  return host::window::MakeWindowFrontEnd(settings, why_not).release();
}
