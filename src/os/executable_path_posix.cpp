/*
 * Reads the /proc/self/exe link to the program's file and keeps its folder.
 */
#include <system_error>

#include "os/executable_path.h"

namespace host {

std::optional<std::filesystem::path> ExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return self.parent_path();
}

}  // namespace host
