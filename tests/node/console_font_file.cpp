// The console font under node: an uncompressed copy that the build puts into the program's own
// file system (there is no zlib in this build to read the system's compressed one).
#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "frame/console_font.h"

namespace host {

std::filesystem::path ConsoleFont::DefaultPath() {
  return "/launcher/font.psf";
}

ConsoleFont ConsoleFont::Load(const std::filesystem::path& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                           std::fclose);
  if (!in) throw std::runtime_error(path.string() + ": cannot open the console font");
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 4096> chunk{};
  for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), in.get())) > 0;) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return FromPsf(bytes, path.string());
}

}  // namespace host
