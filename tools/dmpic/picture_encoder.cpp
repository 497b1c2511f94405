/*
 * Turns an RGB image into the bytes of a picture file, in two steps that the caller takes in
 * order. FitToCells first brings the image to whole cells, by scaling, cutting or filling out as
 * the options allow. EncodePicture then settles the colour entries, gives each pixel the number of
 * one of them, lays header, entries and pixels out as the launcher decodes them, and run-length
 * encodes that. A request that cannot be met leaves as a Refusal whose text is meant for the user.
 * Nothing is kept between calls.
 */
#include "picture_encoder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/message_text.h"
#include "frame/translation.h"
#include "picture/picture_file.h"
#include "resample.h"
#include "run_tokens.h"

namespace dmpic {
namespace {

constexpr int kCellPixels = 8;

std::string Pixels(int width, int height) {
  return host::MessageText(_("%d x %d pixels"), width, height);
}
std::string Cells(int width, int height) {
  return host::MessageText(_("%d x %d cells"), width, height);
}

PixelSize ShownWhole(int width, int height) {
  return ScaledToFit(width, height, kCellPixels * picture::kMaxPictureWidthCells,
                     kCellPixels * picture::kMaxPictureHeightCells);
}

// What the options would make of a size that is not whole cells or not within the limits: for an
// image larger than the screen, its whole scaled to fit (and cut, when that loses little of it);
// otherwise cut or filled out to whole cells.
std::string Offers(int width, int height) {
  const int screen_w = kCellPixels * picture::kMaxPictureWidthCells;
  const int screen_h = kCellPixels * picture::kMaxPictureHeightCells;
  const int crop_w = std::min(width / kCellPixels, int{picture::kMaxPictureWidthCells});
  const int crop_h = std::min(height / kCellPixels, int{picture::kMaxPictureHeightCells});
  std::string text;
  if (width > screen_w || height > screen_h) {
    const PixelSize fitted = ShownWhole(width, height);
    text = host::MessageText(
        _("--fit scales the whole of it to %s, in a picture of the whole screen (40 x 25 cells)"),
        Pixels(fitted.width, fitted.height).c_str());
    // The cut is offered only if nine tenths of each side survive, tested in integers by
    // multiplying both sides: of 350 pixels 320 are enough (3200 >= 3150), of 360 they are not
    // (3200 < 3240).
    if (10 * crop_w * kCellPixels >= 9 * width && 10 * crop_h * kCellPixels >= 9 * height) {
      text += ", " + host::MessageText(_("--crop cuts it to %s (%s)"),
                                       Pixels(crop_w * kCellPixels, crop_h * kCellPixels).c_str(),
                                       Cells(crop_w, crop_h).c_str());
    }
    return text;
  }
  // Rounded up to the next cell: 100 pixels give 107 / 8 = 13 cells, or 104 pixels, while 96 stay
  // at 12.
  const int pad_w = (width + kCellPixels - 1) / kCellPixels;
  const int pad_h = (height + kCellPixels - 1) / kCellPixels;
  // A side under 8 pixels would be cut to nothing, so such an image is offered padding alone.
  if (crop_w >= 1 && crop_h >= 1) {
    text += host::MessageText(_("--crop makes it %s (%s)"),
                              Pixels(crop_w * kCellPixels, crop_h * kCellPixels).c_str(),
                              Cells(crop_w, crop_h).c_str());
  }
  if (pad_w * kCellPixels != width || pad_h * kCellPixels != height) {
    text += std::string(text.empty() ? "" : ", ") +
            host::MessageText(_("--pad makes it %s (%s)"),
                              Pixels(pad_w * kCellPixels, pad_h * kCellPixels).c_str(),
                              Cells(pad_w, pad_h).c_str());
  }
  return text;
}

// The whole image scaled into the picture that `request` asks for (the whole screen, unless
// given), in its middle, with black around it.
host::Image FitWhole(const host::Image& image, const FitRequest& request) {
  const int box_w = kCellPixels * request.width_cells.value_or(picture::kMaxPictureWidthCells);
  const int box_h = kCellPixels * request.height_cells.value_or(picture::kMaxPictureHeightCells);
  const PixelSize size = ScaledToFit(image.width, image.height, box_w, box_h);
  const host::Image scaled = size.width == image.width && size.height == image.height
                                 ? image
                                 : Resample(image, size.width, size.height);
  host::Image fitted{box_w, box_h, {}};
  fitted.rgb.assign(static_cast<std::size_t>(box_w * box_h) * 3, 0);
  // Integer halves leave an odd pixel at the right or bottom: an image of 320 x 200 scales to 320
  // x 167 and gets 16 black lines above it and 17 below.
  const int left = (box_w - size.width) / 2;
  const int top = (box_h - size.height) / 2;
  for (int y = 0; y < size.height; ++y) {
    const auto from = scaled.rgb.begin() + static_cast<std::ptrdiff_t>(y * size.width) * 3;
    std::copy(from, from + size.width * 3,
              fitted.rgb.begin() + static_cast<std::ptrdiff_t>((top + y) * box_w + left) * 3);
  }
  return fitted;
}

// The cells along one side: asked for, or from the image's pixels as the options allow.
std::optional<int> SideCells(int pixels, std::optional<int> asked, int max_cells,
                             const FitRequest& request) {
  if (asked) return asked;
  int cells = pixels / kCellPixels;
  // Padding takes precedence over cutting for a part cell: 100 pixels become 13 cells with pad, 12
  // with crop alone, and no answer with neither, which FitToCells turns into a refusal.
  if (pixels % kCellPixels != 0) {
    if (request.pad) {
      cells += 1;
    } else if (!request.crop) {
      return std::nullopt;
    }
  }
  // With both options 325 pixels first round up to 41 cells and are then cut to 40 here. Without
  // crop the excess count goes back as it is, for the range test in FitToCells to refuse.
  if (cells > max_cells && request.crop) cells = max_cells;
  return cells;
}

double Luminance(host::Rgb c) {
  return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

// Holds each channel between the levels shown for intensities 0 and 15. The quantiser works on
// such a copy so that it spends no entries on brightness that cannot be shown, and EncodePicture
// measures against one to leave that loss out.
host::Image IntoShownRange(const host::Image& image) {
  host::Image clamped = image;
  const std::uint8_t low = ShownLevel(0);
  const std::uint8_t high = ShownLevel(15);
  for (std::uint8_t& v : clamped.rgb) v = std::clamp(v, low, high);
  return clamped;
}

// The entries of a planar picture and their colours as shown.
std::vector<ColourEntry> PlanarEntries(const host::Image& image, const EncodeRequest& request,
                                       bool& quantised) {
  std::vector<ColourEntry> entries;
  if (!request.palette.empty()) {
    if (request.palette.size() > kPlanarColours) {
      throw Refusal(host::MessageText(_("the palette has %s colours; a .v picture has at most 32"),
                                      std::to_string(request.palette.size()).c_str()));
    }
    // A given palette keeps its order and its duplicates, since a colour's position is the number
    // that pixels store; sorting or merging here would break the match with another picture that
    // shares the palette.
    for (const host::Rgb c : request.palette) entries.push_back(NearestEntry(c));
    return entries;
  }
  const auto distinct_entries = [](const std::vector<host::Rgb>& colours) {
    std::vector<ColourEntry> distinct;
    for (const host::Rgb c : colours) {
      const ColourEntry entry = NearestEntry(c);
      if (std::find(distinct.begin(), distinct.end(), entry) == distinct.end()) {
        distinct.push_back(entry);
      }
    }
    return distinct;
  };
  const std::vector<host::Rgb> own = DistinctColours(image, kPlanarColours);
  quantised = own.empty();
  if (!quantised) {
    entries = distinct_entries(own);
  } else {
    // Colours that the quantiser keeps apart may fall on the same entry; asking it for more
    // fills the slots that this frees.
    const host::Image in_range = IntoShownRange(image);
    int asked = int{kPlanarColours};
    // Each further attempt asks for the shortfall plus one: if 32 asked colours fall on 27
    // entries, the next call asks for 32 + 32 - 27 + 1 = 38. Four attempts and a ceiling of 256
    // bound the work.
    for (int attempt = 0; attempt < 4; ++attempt) {
      const auto got = distinct_entries(QuantisePalette(in_range, asked));
      if (got.size() > kPlanarColours) break;
      if (got.size() > entries.size()) entries = got;
      if (got.size() == kPlanarColours || asked >= 256) break;
      asked = std::min(256, asked + int{kPlanarColours} - static_cast<int>(got.size()) + 1);
    }
  }
  // The darkest colour first: colour 0 is what the cleared picture area shows.
  std::stable_sort(entries.begin(), entries.end(), [](const ColourEntry& a, const ColourEntry& b) {
    return Luminance(ShownColour(a)) < Luminance(ShownColour(b));
  });
  return entries;
}

}  // namespace

// Takes the full box width first and falls back to the full height when that is too tall: 300 x
// 600 in 320 x 200 has an aspect of 5/3, which gives 533 lines, so the height becomes 200 and the
// width 120. `width` must not be 0, since the aspect divides by it.
PixelSize ScaledToFit(int width, int height, int box_width, int box_height) {
  // A PC pixel is 6/5 as tall as wide: the image's height in them is 5/6 of its height in its own
  // pixels at the same scale.
  const double aspect = 5.0 * height / (6.0 * width);  // PC pixels down for each one across
  PixelSize size{box_width, static_cast<int>(std::lround(box_width * aspect))};
  if (size.height > box_height) {
    size = {static_cast<int>(std::lround(box_height / aspect)), box_height};
  }
  // Rounding can reach 0 for a very flat or narrow image: 1000 x 1 in a width of 320 gives 0.27
  // lines, which must still be one.
  size.width = std::clamp(size.width, 1, box_width);
  size.height = std::clamp(size.height, 1, box_height);
  return size;
}

host::Image FitToCells(const host::Image& image, const FitRequest& request) {
  if (request.fit) return FitWhole(image, request);
  const auto width =
      SideCells(image.width, request.width_cells, picture::kMaxPictureWidthCells, request);
  const auto height =
      SideCells(image.height, request.height_cells, picture::kMaxPictureHeightCells, request);
  const std::string size = Pixels(image.width, image.height);
  if (!width || !height) {
    const std::string offers = Offers(image.width, image.height);
    throw Refusal(host::MessageText(_("%s is not whole cells of 8 x 8 pixels"), size.c_str()) +
                  (offers.empty() ? "" : "; " + offers));
  }
  if (*width < 1 || *width > picture::kMaxPictureWidthCells || *height < 1 ||
      *height > picture::kMaxPictureHeightCells) {
    // The offers are worked out from the image alone, so the message leaves them out when a side
    // was asked for.
    const std::string offers = Offers(image.width, image.height);
    throw Refusal(
        host::MessageText(_("a picture of %s (%s) is outside the launcher's 1-40 x 1-25 cells"),
                          Cells(*width, *height).c_str(),
                          Pixels(*width * kCellPixels, *height * kCellPixels).c_str()) +
        (offers.empty() || request.width_cells || request.height_cells ? "" : "; " + offers));
  }
  const int target_w = *width * kCellPixels;
  const int target_h = *height * kCellPixels;
  // A derived side falls short of the image only with crop on and exceeds it only with pad on, so
  // this refusal and the next arise from asked sizes.
  if ((target_w < image.width || target_h < image.height) && !request.crop) {
    throw Refusal(host::MessageText(_("%s is larger than the picture of %s (%s); --fit scales the "
                                      "whole of it into that, --crop cuts it to that"),
                                    size.c_str(), Cells(*width, *height).c_str(),
                                    Pixels(target_w, target_h).c_str()));
  }
  if ((target_w > image.width || target_h > image.height) && !request.pad) {
    throw Refusal(host::MessageText(
        _("%s is smaller than the picture of %s (%s); --pad fills it out with black"), size.c_str(),
        Cells(*width, *height).c_str(), Pixels(target_w, target_h).c_str()));
  }
  host::Image fitted{target_w, target_h, {}};
  fitted.rgb.assign(static_cast<std::size_t>(target_w * target_h) * 3, 0);
  const int copy_w = std::min(target_w, image.width);
  for (int y = 0; y < std::min(target_h, image.height); ++y) {
    const auto from = image.rgb.begin() + static_cast<std::ptrdiff_t>(y * image.width) * 3;
    std::copy(from, from + copy_w * 3,
              fitted.rgb.begin() + static_cast<std::ptrdiff_t>(y * target_w) * 3);
  }
  return fitted;
}

// `pixels` must hold the full 64 numbers for each cell, because subspan does not check its range,
// and the entries must be few enough for their count to fit in the third byte.
std::vector<std::uint8_t> BuildDecodedPicture(picture::PixelLayout layout,
                                              std::uint8_t height_cells, std::uint8_t width_cells,
                                              std::span<const ColourEntry> entries,
                                              std::span<const std::uint8_t> pixels) {
  const std::size_t width = width_cells;
  const std::size_t lines = std::size_t{8} * height_cells;
  const std::size_t line_pixels = 8 * width;
  std::vector<std::uint8_t> decoded{height_cells, width_cells,
                                    static_cast<std::uint8_t>(entries.size())};
  for (const ColourEntry& entry : entries) {
    for (const std::uint8_t intensity : entry.intensity) {
      decoded.push_back(static_cast<std::uint8_t>(intensity << 4));
    }
  }
  for (std::size_t y = 0; y < lines; ++y) {
    const auto line = pixels.subspan(y * line_pixels, line_pixels);
    if (layout == picture::PixelLayout::Planar) {
      // A line is stored plane by plane, lowest bit first, each plane taking one byte per cell: 40
      // cells need 5 x 40 = 200 bytes a line.
      for (unsigned plane = 0; plane < 5; ++plane) {
        for (std::size_t j = 0; j < width; ++j) {
          std::uint8_t byte = 0;
          for (std::size_t b = 0; b < 8; ++b) {
            const unsigned bit = (unsigned{line[8 * j + b]} >> plane) & 1u;
            // The leftmost pixel goes to the highest bit: a line that starts with colour 5 sets 80
            // hex in the first byte of planes 0 and 2 and leaves that bit clear in the other
            // planes.
            byte = static_cast<std::uint8_t>(byte | bit << (7 - b));
          }
          decoded.push_back(byte);
        }
      }
    } else {
      for (std::size_t j = 0; j < 2 * width; ++j) {
        std::uint8_t byte = 0;
        for (std::size_t p = 0; p < 4; ++p) {
          const unsigned pixel = unsigned{line[4 * j + p]} & 3u;
          // The leftmost pixel takes the top two bits: colours 1, 2, 3, 0 make 01 10 11 00, which
          // is 6C hex.
          byte = static_cast<std::uint8_t>(byte | pixel << (6 - 2 * p));
        }
        decoded.push_back(byte);
      }
    }
  }
  return decoded;
}

EncodedPicture EncodePicture(const host::Image& image, const EncodeRequest& request) {
  EncodedPicture result;
  std::vector<host::Rgb> colours;
  if (request.layout == picture::PixelLayout::Planar) {
    result.entries = PlanarEntries(image, request, result.quantised);
    // Pixels are matched against what the entries show, not against the palette as asked for, so
    // the rounding to entries is taken into account. Both lists must stay in the same order.
    for (const ColourEntry& entry : result.entries) colours.push_back(ShownColour(entry));
  } else {
    if (!request.palette.empty()) {
      throw Refusal(_("a .c picture has the four CGA colours; --palette is for .v pictures"));
    }
    for (const host::Rgb c : CgaPictureColours()) {
      colours.push_back(c);
      result.entries.push_back(NearestEntry(c));
    }
  }

  result.pixels = MapToPalette(image, colours, request.dither);
  result.shown = {image.width, image.height, {}};
  result.shown.rgb.reserve(image.rgb.size());
  for (const std::uint8_t index : result.pixels) {
    const host::Rgb c = colours[index];
    result.shown.rgb.insert(result.shown.rgb.end(), {c.r, c.g, c.b});
  }
  result.error = CompareImages(image, result.shown);
  if (request.layout == picture::PixelLayout::Planar) {
    result.error_in_range = CompareImages(IntoShownRange(image), result.shown);
  }

  result.decoded = BuildDecodedPicture(request.layout, static_cast<std::uint8_t>(image.height / 8),
                                       static_cast<std::uint8_t>(image.width / 8), result.entries,
                                       result.pixels);
  result.file = EncodeRuns(result.decoded);
  // The length is known only after encoding, as it depends on the runs in the picture; bytes
  // beyond the read count would never reach the launcher's decoder.
  if (result.file.size() > picture::kPictureReadCount) {
    throw Refusal(host::MessageText(
        _("the encoded picture takes %s bytes, more than the %s that the launcher reads"),
        std::to_string(result.file.size()).c_str(),
        std::to_string(picture::kPictureReadCount).c_str()));
  }
  return result;
}

}  // namespace dmpic
