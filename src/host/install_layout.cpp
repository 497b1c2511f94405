/*
 * Works out folders from the place of the running executable. DemoDirectoryCandidates joins two
 * relative paths to the folder ExecutableDirectory reports, and FindDemoDirectory returns the
 * first that is a directory; when the executable's folder is unknown the list is empty and nothing
 * is found.
 */
#include "host/install_layout.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace host {

std::optional<std::filesystem::path> ExecutableDirectory() {
#ifdef _WIN32
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::nullopt;
    // A length equal to the buffer's size means the name was cut short, so the buffer is doubled
    // and the call repeated.
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(name.size() * 2);
  }
  return std::filesystem::path(name).parent_path();
#else
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return self.parent_path();
#endif
}

std::vector<std::filesystem::path> DemoDirectoryCandidates() {
  const std::optional<std::filesystem::path> here = ExecutableDirectory();
  if (!here) return {};
  // Both relative paths are worked out by the build from its own layout and the install one.
  return {(*here / LAUNCHER_INSTALLED_DEMO_FROM_BIN).lexically_normal(),
          (*here / LAUNCHER_BUILD_DEMO_FROM_BIN).lexically_normal()};
}

std::optional<std::filesystem::path> FindDemoDirectory() {
  for (const std::filesystem::path& candidate : DemoDirectoryCandidates()) {
    std::error_code error;
    // With the error code passed, a candidate that cannot be examined counts as no directory
    // instead of throwing.
    if (std::filesystem::is_directory(candidate, error)) return candidate;
  }
  return std::nullopt;
}

}  // namespace host
