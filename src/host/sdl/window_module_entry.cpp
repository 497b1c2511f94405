// The window module's entry, which the launcher looks up by name once it has loaded the module.
#include "host/sdl/sdl_front_end.h"
#include "host/window_module.h"

extern "C" __attribute__((visibility("default"))) pc::FrontEnd* launcher_make_window_front_end(
    const host::Options& options, std::string* why_not) {
  return host::sdl::MakeSdlFrontEnd(options, why_not).release();
}
