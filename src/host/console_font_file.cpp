// Reading a console font from its file, gzip-compressed or not.
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "host/console_font.h"

#ifdef _WIN32
#include "host/windows/program_folder.h"
#endif

namespace host {
namespace {

std::vector<std::uint8_t> ReadGzipOrPlain(const std::filesystem::path& path) {
  // gzread passes an uncompressed file through unchanged.
#ifdef _WIN32
  std::unique_ptr<gzFile_s, int (*)(gzFile)> file(gzopen_w(path.c_str(), "rb"), gzclose);
#else
  std::unique_ptr<gzFile_s, int (*)(gzFile)> file(gzopen(path.c_str(), "rb"), gzclose);
#endif
  if (!file) throw std::runtime_error(path.string() + ": cannot open the console font");
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 16384> chunk{};
  for (;;) {
    const int n = gzread(file.get(), chunk.data(), static_cast<unsigned>(chunk.size()));
    if (n < 0) throw std::runtime_error(path.string() + ": the console font is damaged");
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
  }
  return bytes;
}

}  // namespace

std::filesystem::path ConsoleFont::DefaultPath() {
#ifdef _WIN32
  // Read as UTF-16: the narrow environment holds the system's code page, not every name.
  if (const wchar_t* setting = _wgetenv(L"LAUNCHER_FONT"); setting != nullptr && *setting != 0) {
    return setting;
  }
  // Shipped beside the program; a build tree run under Wine finds Debian's.
  const std::filesystem::path beside = windows::ProgramFolder() / "Uni2-VGA16.psf.gz";
  std::error_code error;
  if (std::filesystem::exists(beside, error)) return beside;
#else
  if (const char* setting = std::getenv("LAUNCHER_FONT"); setting != nullptr && *setting != 0) {
    return setting;
  }
#endif
  return "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
}

ConsoleFont ConsoleFont::Load(const std::filesystem::path& path) {
  return FromPsf(ReadGzipOrPlain(path), path.string());
}

}  // namespace host
