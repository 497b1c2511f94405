/*
 * Computes every pixel of the model PC's screen from video memory and video state. The Machine
 * overload of Rasterise picks the segment and size for the mode and passes that view to the other
 * overload, which pads short memory with zeros and hands it to the text, CGA or VGA routine. Each
 * routine sizes its image first and then fills it by index. The text and CGA routines take their
 * colours from the fixed 16-colour table, the VGA one from the DAC in the video state.
 */
#include "frame/rasteriser.h"

#include <algorithm>

namespace host {

const std::array<Rgb, 16>& TextPalette() {
  static constexpr std::array<Rgb, 16> kPalette = {{
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  }};
  return kPalette;
}

// Bits 0-3 choose colour 0 from all 16 colours, bit 4 the bright versions of the other three, and
// bit 5 the palette. For example 0x30 gives entries 0, 11, 13 and 15, and 0x00 gives 0, 2, 4 and
// 6.
std::array<Rgb, 4> CgaPalette(std::uint8_t color_select) {
  const auto& text = TextPalette();
  const std::size_t bright = (color_select & 0x10) ? 8 : 0;
  const bool palette1 = (color_select & 0x20) != 0;
  std::array<Rgb, 4> colours{};
  colours[0] = text[color_select & 0x0Fu];
  colours[1] = text[(palette1 ? 3u : 2u) + bright];
  colours[2] = text[(palette1 ? 5u : 4u) + bright];
  colours[3] = text[(palette1 ? 7u : 6u) + bright];
  return colours;
}

std::optional<CursorLines> CursorScanLines(pc::CursorShape shape, int cell_height) {
  // Bits 5-6 of the start line turn the cursor off on the VGA.
  if ((shape.start_line & 0x60) != 0) return std::nullopt;
  // Only the low five bits are a line number.
  int first = shape.start_line & 0x1F;
  int last = shape.end_line & 0x1F;
  if (first <= 7 && last <= 7 && cell_height > 8) {
    // Lines in the lower half of the 8-line cell move down with the cell's foot, keeping the
    // cell's last line clear: the mode set's 6-7 lies on lines 13-14 of a 16-line cell.
    const int shift = cell_height - 9;
    if (first >= 4) first += shift;
    if (last >= 4) last += shift;
  }
  // A start below the end line, or below the cell, shows no cursor. An end beyond the cell is only
  // cut to its last line.
  if (first > last || first >= cell_height) return std::nullopt;
  return CursorLines{first, std::min(last, cell_height - 1)};
}

namespace {

// Does no bounds check: x and y must lie inside the image and rgb must already have its full size.
// In a 320-wide image, pixel (5, 2) starts at byte (2 * 320 + 5) * 3 = 1935.
void Put(Image& image, int x, int y, Rgb c) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)) * 3;
  image.rgb[i] = c.r;
  image.rgb[i + 1] = c.g;
  image.rgb[i + 2] = c.b;
}

Image RasteriseText(const pc::VideoState& video, std::span<const std::uint8_t> text,
                    const ConsoleFont& font, RasterOptions options) {
  const int cell_width = options.nine_dot_cells ? 9 : 8;
  const int cell_height = 16;
  Image image{80 * cell_width, 25 * cell_height, {}};
  image.rgb.assign(static_cast<std::size_t>(image.width * image.height) * 3, 0);
  const auto& palette = TextPalette();
  const auto cursor_lines = CursorScanLines(video.cursor, cell_height);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // Each cell is two bytes, the character and then its attribute, so row 1, column 0 starts at
      // byte 160.
      const std::size_t cell = static_cast<std::size_t>(row * 80 + column) * 2;
      const std::uint8_t character = text[cell];
      const std::uint8_t attribute = text[cell + 1];
      const Rgb fg = palette[attribute & 0x0Fu];
      const Rgb bg = palette[(attribute >> 4) & 0x07u];  // bit 7 blinks the character
      const bool cursor_here = options.cursor_visible && cursor_lines && row == video.cursor_row &&
                               column == video.cursor_column;
      for (int y = 0; y < cell_height; ++y) {
        // A font of another height is stretched to the 16 scan lines of the cell.
        std::uint8_t bits = font.Row(character, y * font.height() / cell_height);
        // The VGA repeats the eighth dot in the ninth column for characters C0h-DFh, so that
        // horizontal box lines join across cells. Other characters get background there.
        bool ninth = (character >= 0xC0 && character <= 0xDF) && (bits & 0x01);
        if (cursor_here && y >= cursor_lines->first && y <= cursor_lines->last) {
          // The cursor covers the whole cell width, in the cell's foreground colour.
          bits = 0xFF;
          ninth = true;
        }
        for (int x = 0; x < 8; ++x) {
          Put(image, column * cell_width + x, row * cell_height + y,
              (bits & (0x80 >> x)) ? fg : bg);
        }
        if (options.nine_dot_cells) Put(image, column * cell_width + 8, row * cell_height + y,
                                        ninth ? fg : bg);
      }
    }
  }
  return image;
}

Image RasteriseCga(const pc::VideoState& video, std::span<const std::uint8_t> memory) {
  Image image{320, 200, {}};
  image.rgb.assign(320 * 200 * 3, 0);
  const auto colours = CgaPalette(video.cga_color_select);
  for (int y = 0; y < 200; ++y) {
    const std::size_t line = static_cast<std::size_t>((y % 2) * 8192 + (y / 2) * 80);
    for (int x = 0; x < 320; ++x) {
      const std::uint8_t byte = memory[line + static_cast<std::size_t>(x / 4)];
      // Four pixels share a byte, the leftmost in the top two bits. Pixel x = 5 is in byte 1 with
      // a shift of 4.
      const int shift = 6 - 2 * (x % 4);
      Put(image, x, y, colours[(byte >> shift) & 0x03u]);
    }
  }
  return image;
}

Image RasteriseVga(const pc::VideoState& video, std::span<const std::uint8_t> memory) {
  Image image{320, 200, {}};
  image.rgb.resize(320 * 200 * 3);
  const auto& dac = video.dac;
  // One byte is one pixel in screen order, so the loop's count must equal 320 x 200. The byte is
  // an index to three DAC levels, whose low six bits are scaled: 63 becomes 255 and 32 becomes
  // 130.
  for (std::size_t i = 0; i < pc::kVgaMemoryBytes; ++i) {
    const std::size_t entry = static_cast<std::size_t>(memory[i]) * 3;
    image.rgb[i * 3] = DacLevelTo8Bit(dac[entry] & 0x3F);
    image.rgb[i * 3 + 1] = DacLevelTo8Bit(dac[entry + 1] & 0x3F);
    image.rgb[i * 3 + 2] = DacLevelTo8Bit(dac[entry + 2] & 0x3F);
  }
  return image;
}

}  // namespace

Image Rasterise(const pc::VideoState& video, std::span<const std::uint8_t> memory,
                const ConsoleFont& font, RasterOptions options) {
  const std::size_t needed = video.mode == pc::VideoMode::Vga320x200   ? pc::kVgaMemoryBytes
                             : video.mode == pc::VideoMode::Cga320x200 ? pc::kCgaMemoryBytes
                                                                       : pc::kTextMemoryBytes;
  // Declared outside the if because memory may point into it until the drawing below is done.
  std::vector<std::uint8_t> padded;
  // The drawing routines index memory without checks and rely on this minimum length.
  if (memory.size() < needed) {
    padded.assign(memory.begin(), memory.end());
    padded.resize(needed, 0);
    memory = padded;
  }
  switch (video.mode) {
    case pc::VideoMode::Cga320x200:
      return RasteriseCga(video, memory);
    case pc::VideoMode::Vga320x200:
      return RasteriseVga(video, memory);
    case pc::VideoMode::Text80x25:
      break;
  }
  return RasteriseText(video, memory, font, options);
}

Image Rasterise(const pc::Machine& machine, const ConsoleFont& font, RasterOptions options) {
  const pc::VideoState& video = machine.video();
  switch (video.mode) {
    case pc::VideoMode::Cga320x200:
      // CGA graphics and text share one segment and differ only in how many bytes are viewed.
      return Rasterise(video, machine.memory().View(pc::kTextSegment, 0, pc::kCgaMemoryBytes), font,
                       options);
    case pc::VideoMode::Vga320x200:
      return Rasterise(video, machine.memory().View(pc::kVgaSegment, 0, pc::kVgaMemoryBytes), font,
                       options);
    case pc::VideoMode::Text80x25:
      break;
  }
  return Rasterise(video, machine.memory().View(pc::kTextSegment, 0, pc::kTextMemoryBytes), font,
                   options);
}

}  // namespace host
