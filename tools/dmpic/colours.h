// Colours for pictures: the 4-bit intensities of a colour entry and the colour the launcher
// shows for them, the choice of a picture's palette, and the mapping of an image onto it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "frame/rasteriser.h"

namespace dmpic {

// A colour entry of a picture file: red, green and blue as intensities 0-15 (the high four bits
// of each of its bytes).
struct ColourEntry {
  std::array<std::uint8_t, 3> intensity{};
  bool operator==(const ColourEntry&) const = default;
};

// The 8-bit level that the launcher shows for an intensity: its DAC level, as a monitor shows it.
std::uint8_t ShownLevel(std::uint8_t intensity);
host::Rgb ShownColour(const ColourEntry& entry);
// The entry whose shown colour is nearest `wanted`: channel by channel, the lowest intensity of
// those nearest.
ColourEntry NearestEntry(host::Rgb wanted);

// The four colours of CGA mode 04h as the launcher shows its pictures: palette 1, bright.
std::array<host::Rgb, 4> CgaPictureColours();

enum class Dither : std::uint8_t {
  None,            // each pixel the nearest colour
  Ordered,         // an 8 x 8 threshold matrix between the two colours that mix nearest
  FloydSteinberg,  // error diffusion, in serpentine order
};

// The distinct colours of `image` in order of first appearance, or an empty list when it has
// more than `limit`.
std::vector<host::Rgb> DistinctColours(const host::Image& image, std::size_t limit);

// At most `max_colours` colours that represent `image`, by libimagequant. Throws
// std::runtime_error when the quantiser fails.
std::vector<host::Rgb> QuantisePalette(const host::Image& image, int max_colours);

// Each pixel of `image` as an index into `palette`. Colours outside the palette's range of
// each channel are first brought inside it, so that error diffusion does not pile up what no
// colour can show. An image whose colours are all in the palette keeps them, whatever the
// dithering.
std::vector<std::uint8_t> MapToPalette(const host::Image& image, std::span<const host::Rgb> palette,
                                       Dither dither);

struct ColourError {
  double mean = 0;  // distance between the two images' colours, in 8-bit RGB, per pixel
  double worst = 0;
  int worst_x = 0, worst_y = 0;
};
ColourError CompareImages(const host::Image& wanted, const host::Image& shown);

}  // namespace dmpic
