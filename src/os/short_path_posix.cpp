/*
 * Returns each path unchanged, whatever its length and without touching the disk.
 */
#include "os/short_path.h"

namespace host {

std::filesystem::path ShortPath(const std::filesystem::path& path) {
  return path;
}

std::filesystem::path WithinMaxPath(const std::filesystem::path& path) {
  return path;
}

}  // namespace host
