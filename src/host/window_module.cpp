#include "host/window_module.h"

#include <bit>
#include <cstdlib>
#include <system_error>

#include "host/install_layout.h"

#if defined(LAUNCHER_WINDOW_LINKED)
#include "host/sdl/sdl_front_end.h"
#else
#include <dlfcn.h>
#endif

namespace host {
namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0;
}

#if !defined(LAUNCHER_WINDOW_LINKED)
using WindowEntry = pc::FrontEnd* (*)(const Options&, std::string*);

// Opens the module once; it stays loaded for the rest of the run, as the front end's code is in
// it. Nothing, with the reason in `why_not`, when it is missing or cannot be loaded.
WindowEntry LoadWindowModule(std::string& why_not) {
  static WindowEntry entry = nullptr;
  if (entry != nullptr) return entry;
  std::string looked_in;
  for (const std::filesystem::path& candidate : WindowModuleCandidates()) {
    std::error_code error;
    if (!std::filesystem::exists(candidate, error)) {
      if (!looked_in.empty()) looked_in += " or ";
      looked_in += candidate.parent_path().string();
      continue;
    }
    // Every symbol is bound now: a module that does not fit this program is told here, once,
    // rather than as a crash in the middle of the run.
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* cause = dlerror();
      why_not = "the window front end cannot be loaded: " +
                std::string(cause != nullptr ? cause : candidate.string());
      return nullptr;
    }
    void* symbol = dlsym(module, kWindowEntryName);
    if (symbol == nullptr) {
      why_not =
          candidate.string() + " is not the launcher's window module (no " + kWindowEntryName + ")";
      dlclose(module);
      return nullptr;
    }
    entry = std::bit_cast<WindowEntry>(symbol);
    return entry;
  }
  why_not = std::string("the window front end is not installed: no ") + kWindowModuleName + " in " +
            (looked_in.empty() ? "the program's folder" : looked_in);
  return nullptr;
}
#endif

}  // namespace

std::vector<std::filesystem::path> WindowModuleCandidates() {
  const std::optional<std::filesystem::path> here = ExecutableDirectory();
  if (!here) return {};
  // The relative path to the installed library folder is worked out by the build.
  return {*here / kWindowModuleName,
          (*here / LAUNCHER_INSTALLED_MODULES_FROM_BIN / kWindowModuleName).lexically_normal()};
}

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
