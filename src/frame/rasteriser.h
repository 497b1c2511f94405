// Video memory, mode and palette -> RGB: the one piece of code that the window, the terminal,
// the screenshots and the tests share, so they can never disagree about a pixel.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "frame/console_font.h"
#include "frame/rgb.h"
#include "pc/machine.h"

namespace host {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width x height x 3, top line first
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// The 16 colours of the text attribute and of the CGA palettes.
const std::array<Rgb, 16>& TextPalette();

// A 6-bit DAC level as the 8-bit level the monitor shows.
constexpr std::uint8_t DacLevelTo8Bit(std::uint8_t level) {
  return static_cast<std::uint8_t>((level * 255 + 31) / 63);
}

// The four colours of CGA mode 04h under the colour-select register's value.
std::array<Rgb, 4> CgaPalette(std::uint8_t color_select);

// The scan lines of a text cell that the hardware cursor covers, first to last.
struct CursorLines {
  int first = 0;
  int last = 0;
};
// The cursor shape that the video BIOS was given (for an 8-line cell, as on the CGA) as the VGA
// shows it in a cell of `cell_height` lines; nothing when the shape shows no cursor.
std::optional<CursorLines> CursorScanLines(pc::CursorShape shape, int cell_height);

// The cursor blinks at a 32-frame period of the VGA's 70 Hz text mode: 16 frames on, 16 off.
inline constexpr int kCursorBlinkFrames = 16;
inline constexpr int kTextFrameRateHz = 70;

struct RasterOptions {
  bool nine_dot_cells = false;  // 720 x 400 text, as on VGA
  bool cursor_visible = false;  // draw the hardware cursor (in its blink-on phase)
};

// The screen as the user sees it: 640 x 400 (or 720 x 400) in text mode, 320 x 200 in graphics.
Image Rasterise(const pc::Machine& machine, const ConsoleFont& font, RasterOptions options = {});
// The same from the video state and the mode's video memory alone (a screen handed to a game):
// the text screen's 4,000 bytes, CGA's 16,384 or mode 13h's 64,000, from the start of the
// mode's segment. Shorter memory reads as zeros beyond its end.
Image Rasterise(const pc::VideoState& video, std::span<const std::uint8_t> memory,
                const ConsoleFont& font, RasterOptions options = {});

}  // namespace host
