// Reading a console font from its file, gzip-compressed or not.
#include <zlib.h>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "frame/console_font.h"
#include "frame/message_text.h"
#include "frame/translation.h"
#include "os/environment.h"
#include "os/executable_path.h"
#include "os/open_file.h"

namespace host {
namespace {

// Bounds both the file as read and the data unpacked from it, at 1,048,576 bytes, so that a small
// gzip file cannot expand without limit in memory.
constexpr std::size_t kLargestFontFile = 1 << 20;

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFile(path, "rb"), std::fclose);
  if (!file)
    throw std::runtime_error(
        MessageText(_("%s: cannot open the console font"), path.string().c_str()));
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 16384> chunk{};
  // A count of zero means either the end of the file or an error; ferror tells them apart after
  // the loop.
  for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0;) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    if (bytes.size() > kLargestFontFile) break;
  }
  if (std::ferror(file.get()) != 0 || bytes.size() > kLargestFontFile) {
    throw std::runtime_error(
        MessageText(_("%s: cannot read the console font"), path.string().c_str()));
  }
  return bytes;
}

// The bytes as they are, or unpacked when they are gzip's.
std::vector<std::uint8_t> Gunzipped(std::vector<std::uint8_t> bytes,
                                    const std::filesystem::path& path) {
  // 1F 8B opens a gzip file. Anything else is passed on untouched, and FromPsf decides whether it
  // is a font.
  if (bytes.size() < 2 || bytes[0] != 0x1F || bytes[1] != 0x8B) return bytes;
  z_stream stream{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    throw std::runtime_error(
        MessageText(_("%s: cannot unpack the console font"), path.string().c_str()));
  }
  std::vector<std::uint8_t> unpacked;
  std::array<std::uint8_t, 16384> chunk{};
  stream.next_in = bytes.data();
  stream.avail_in = static_cast<uInt>(bytes.size());
  int result = Z_OK;
  // Runs until the stream ends or fails. Input that is cut short ends it too, since inflate
  // returns Z_BUF_ERROR once it can make no progress.
  while (result == Z_OK) {
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    result = inflate(&stream, Z_NO_FLUSH);
    unpacked.insert(unpacked.end(), chunk.begin(),
                    chunk.begin() + static_cast<std::ptrdiff_t>(chunk.size() - stream.avail_out));
    // Replaces even Z_STREAM_END, so a font that is too large takes the same way out as a damaged
    // one, after inflateEnd has released the stream.
    if (unpacked.size() > kLargestFontFile) result = Z_DATA_ERROR;
  }
  inflateEnd(&stream);
  if (result != Z_STREAM_END) {
    throw std::runtime_error(
        MessageText(_("%s: the console font is damaged"), path.string().c_str()));
  }
  return unpacked;
}

}  // namespace

std::filesystem::path ConsoleFont::DefaultPath() {
  // The setting wins outright; its path is not checked for existence here.
  if (auto setting = EnvironmentPath("LAUNCHER_FONT")) return *setting;
  // A font shipped beside the program (the Windows build's); else Debian's.
  if (const auto here = ExecutableDirectory()) {
    std::filesystem::path beside = *here / "Uni2-VGA16.psf.gz";
    // With an error code, a failed check does not throw and the search goes on to the system path.
    std::error_code error;
    if (std::filesystem::exists(beside, error)) return beside;
  }
  return "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
}

ConsoleFont ConsoleFont::Load(const std::filesystem::path& path) {
  return FromPsf(Gunzipped(ReadBytes(path), path), path.string());
}

}  // namespace host
