// An 8-dot console font in PSF form (gzip-compressed or not) with a Unicode table, as Debian's
// console-setup packages ship them. Glyphs are looked up by code page 437 byte.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace host {

class ConsoleFont {
 public:
  // Where the font is looked for when no setting names one.
  static std::filesystem::path DefaultPath();

  // Throws std::runtime_error with a message naming the file and the cause.
  static ConsoleFont Load(const std::filesystem::path& path);
  // The font from the bytes of an uncompressed PSF file; `name` is for the messages.
  static ConsoleFont FromPsf(std::span<const std::uint8_t> bytes, const std::string& name);

  int height() const { return height_; }
  // Row `y` of the glyph for a code page 437 byte; bit 7 is the leftmost dot.
  std::uint8_t Row(std::uint8_t cp437, int y) const {
    return glyphs_[static_cast<std::size_t>(cp437) * static_cast<std::size_t>(height_) +
                   static_cast<std::size_t>(y)];
  }

 private:
  int height_ = 16;
  std::vector<std::uint8_t> glyphs_;  // 256 glyphs in code page 437 order
};

}  // namespace host
