#include "host/window_module.h"

#include <bit>
#include <cstdlib>

#include "host/run_time_module.h"

#if defined(LAUNCHER_WINDOW_LINKED)
#include "host/sdl/sdl_front_end.h"
#endif

namespace host {
namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0;
}

#if !defined(LAUNCHER_WINDOW_LINKED)
using WindowEntry = pc::FrontEnd* (*)(const Options&, std::string*);

constexpr RunTimeModule kWindowModule{kWindowModuleName, kWindowEntryName, "window"};

// Opened once; nothing, with the reason in `why_not`, when it is missing or cannot be loaded.
WindowEntry LoadWindowModule(std::string& why_not) {
  static WindowEntry entry = nullptr;
  if (entry == nullptr) {
    if (void* symbol = LoadModuleEntry(kWindowModule, why_not)) {
      entry = std::bit_cast<WindowEntry>(symbol);
    }
  }
  return entry;
}
#endif

}  // namespace

bool DisplayNamed() {
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

bool DisplayAvailable() {
#if defined(_WIN32) || defined(__APPLE__)
  return true;
#else
  return EnvironmentSet("SDL_VIDEODRIVER") || DisplayNamed();
#endif
}

std::unique_ptr<pc::FrontEnd> MakeWindowFrontEnd(const Options& options, std::string* why_not) {
  std::string reason;
  // With no display to show it on, neither the module nor SDL2 is loaded.
  if (!DisplayAvailable()) {
    reason = "no display to open a window on (DISPLAY is not set)";
  } else {
#if defined(LAUNCHER_WINDOW_LINKED)
    if (auto window = sdl::MakeSdlFrontEnd(options, &reason)) return window;
#else
    if (const WindowEntry entry = LoadWindowModule(reason)) {
      if (pc::FrontEnd* window = entry(options, &reason))
        return std::unique_ptr<pc::FrontEnd>(window);
    }
#endif
  }
  if (why_not != nullptr) *why_not = reason;
  return nullptr;
}

}  // namespace host
