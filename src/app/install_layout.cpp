#include "app/install_layout.h"

#include <system_error>

#include "os/executable_path.h"

namespace host {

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
    if (std::filesystem::is_directory(candidate, error)) return candidate;
  }
  return std::nullopt;
}

}  // namespace host
