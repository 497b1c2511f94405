/*
 * Reads paths and signs of a desktop from environment variables, taking an empty one as unset.
 */
#include <cstdlib>

#include "os/environment.h"

namespace host {

std::optional<std::filesystem::path> EnvironmentPath(const char* name) {
  if (!EnvironmentSet(name)) return std::nullopt;
  // The check above keeps a null pointer out of the path.
  return std::filesystem::path(std::getenv(name));
}

bool DisplayNamed() {
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

bool DisplayAvailable() {
  return EnvironmentSet("SDL_VIDEODRIVER") || DisplayNamed();
}

}  // namespace host
