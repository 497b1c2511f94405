// Making a picture file from an image: its size in whole cells, its colours, its pixel data in
// the layout of its extension, and the shortest run-length stream for all of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "colours.h"
#include "frame/rasteriser.h"
#include "picture/picture_limits.h"

namespace dmpic {

// An image or a request that cannot make a picture the launcher shows; the text says why.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kPlanarColours = 32;  // five bit planes

struct FitRequest {
  std::optional<int> height_cells;  // none: from the image (with `fit`, the whole screen's)
  std::optional<int> width_cells;
  bool crop = false;  // may cut the image at its right and bottom
  bool pad = false;   // may add black at its right and bottom
  // Scales the whole image into the picture, keeping its shape as the PC's 4:3 screen shows it,
  // and fills the rest of the picture with black, the image in its middle.
  bool fit = false;
};

// `image` at a picture's size: whole cells of 8 x 8 pixels, 1-25 cells high and 1-40 wide.
// Throws Refusal with the size it would need and the option that gives it.
host::Image FitToCells(const host::Image& image, const FitRequest& request);

// The size in the PC's pixels that an image of `width` x `height` square pixels takes when it is
// made as large as it can be within `box_width` x `box_height` of them and keeps its shape: the
// 320 x 200 pixels of the PC's screen fill a 4:3 screen, so each is 6/5 as tall as it is wide
// (640 x 480 fills 320 x 200).
struct PixelSize {
  int width = 0;
  int height = 0;
};
PixelSize ScaledToFit(int width, int height, int box_width, int box_height);

struct EncodeRequest {
  picture::PixelLayout layout = picture::PixelLayout::Planar;
  Dither dither = Dither::FloydSteinberg;
  // Planar only: the colours of the picture, in the order of its entries, each stored as the
  // nearest entry; empty: the image's own colours when it has at most 32, otherwise 32 that
  // libimagequant chooses, darkest first.
  std::vector<host::Rgb> palette;
};

struct EncodedPicture {
  std::vector<std::uint8_t> file;     // the token stream, end marker included
  std::vector<std::uint8_t> decoded;  // what the stream decodes to: header and pixel data
  std::vector<ColourEntry> entries;
  std::vector<std::uint8_t> pixels;  // the colour of each pixel, top line first
  host::Image shown;                 // the picture as the launcher shows it
  ColourError error;                 // `shown` against the image
  // Planar: `shown` against the image held to the brightest level that the launcher shows; the
  // rest of `error` is beyond what any picture could show.
  ColourError error_in_range;
  bool quantised = false;  // libimagequant chose the colours of a .v picture
};

// `image` must be at a picture's size (FitToCells). Throws Refusal, or std::runtime_error when
// the quantiser fails.
EncodedPicture EncodePicture(const host::Image& image, const EncodeRequest& request);

// The decoded picture: height, width, colour count, the entries (each intensity in the high four
// bits), then the pixel data in `layout`. `pixels` holds 64 x W x H colour numbers, top line
// first; in the packed layout only their low two bits count.
std::vector<std::uint8_t> BuildDecodedPicture(picture::PixelLayout layout,
                                              std::uint8_t height_cells, std::uint8_t width_cells,
                                              std::span<const ColourEntry> entries,
                                              std::span<const std::uint8_t> pixels);

}  // namespace dmpic
