#include "pc/host_file.h"

namespace pc {

std::FILE* OpenHostFileForReading(const std::filesystem::path& path) {
  return _wfopen(path.c_str(), L"rbN");  // "N": not inherited by a child process
}

}  // namespace pc
