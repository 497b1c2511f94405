// What the environment says: variables, and whether a desktop is there to open windows on.
#pragma once

#include <filesystem>
#include <optional>

namespace host {

// The environment variable `name` is set and not empty.
bool EnvironmentSet(const char* name);
// The path that the variable `name` holds, when it is set and not empty; on Windows read as
// UTF-16, so that any name reaches it whole.
std::optional<std::filesystem::path> EnvironmentPath(const char* name);
// DISPLAY or WAYLAND_DISPLAY names a desktop; on Windows, always.
bool DisplayNamed();
// A window can be tried: a desktop is named, or SDL's video driver chosen; on Windows, always.
bool DisplayAvailable();

}  // namespace host
