#include "pc/host_file.h"

namespace pc {

std::FILE* OpenHostFileForReading(const std::filesystem::path& path) {
  return std::fopen(path.c_str(), "rbe");  // "e": close-on-exec, so no game inherits it
}

}  // namespace pc
