/*
 * Reads a path from the wide environment, and answers yes whenever asked about a desktop.
 */
#include <cstdlib>
#include <string>

#include "os/environment.h"

namespace host {

std::optional<std::filesystem::path> EnvironmentPath(const char* name) {
  const std::string narrow(name);
  // Widening char by char suits names in plain ASCII.
  const wchar_t* value = _wgetenv(std::wstring(narrow.begin(), narrow.end()).c_str());
  if (value == nullptr || *value == 0) return std::nullopt;
  return std::filesystem::path(value);
}

// The desktop is always there.
bool DisplayNamed() {
  return true;
}

bool DisplayAvailable() {
  return true;
}

}  // namespace host
