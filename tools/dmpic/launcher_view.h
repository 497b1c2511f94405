// A picture file as the launcher sees it, made by the launcher's own loading and drawing
// routines on a model PC of its own: the tool has no decoder but the launcher's.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frame/rasteriser.h"
#include "launcher/launcher_state.h"
#include "picture/picture_limits.h"

namespace dmpic {

// The pixel layout that the launcher expects of a file by its extension letter, "v" or "c" in
// either case (DOS names have no case); none for any other name.
std::optional<picture::PixelLayout> LayoutOfName(const std::filesystem::path& name);
launcher::GraphicsMode ModeOfLayout(picture::PixelLayout layout);

// The 6-bit DAC level that the launcher gives each of the 16 intensities of a colour entry.
const std::array<std::uint8_t, 16>& LauncherLevels();

struct LauncherView {
  std::uint16_t decoded_length = 0;   // what the decoding returned
  std::vector<std::uint8_t> decoded;  // the decoded picture, its first decoded_length bytes
  // Why the launcher does not show it; empty when it does.
  std::vector<std::string> problems;
  // Set only when it is shown:
  std::uint8_t height_cells = 0;
  std::uint8_t width_cells = 0;
  std::uint8_t colour_count = 0;
  std::array<std::uint8_t, 768> dac_table{};
  // The display-ready pixels: 64 x W x H colour numbers (MCGA) or 16,000 packed bytes (CGA).
  std::vector<std::uint8_t> ready_pixels;
  host::Image screen;   // 320 x 200: the picture drawn at the top-left of a freshly set mode
  host::Image picture;  // the picture's own 8W x 8H pixels of that screen
};

// `file` is the file's first bytes, at least as many as the launcher reads (41,000) when the
// file has them.
LauncherView ViewAsLauncher(std::span<const std::uint8_t> file, picture::PixelLayout layout);

// The show of pictures 96 and 97 from `directory` in `mode`: the screen after each of them.
struct ShowView {
  host::Image after_first;
  host::Image after_second;
  // The size picture 97 was drawn at; 0 when it was not shown.
  std::uint8_t second_height_cells = 0;
  std::uint8_t second_width_cells = 0;
  std::vector<std::string> notices;  // what the launcher told the user (a missing file...)
};
ShowView ShowAsLauncher(const std::filesystem::path& directory, launcher::GraphicsMode mode);

}  // namespace dmpic
