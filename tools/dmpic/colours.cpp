/*
 * Brings pictures down to a small palette and measures what that costs. One group of functions
 * converts between 4-bit intensities and the 8-bit levels they are shown as; another finds a
 * palette, either the exact colours of an image or a quantised set; MapToPalette then gives each
 * pixel a palette index, with or without dithering. Colours are compared here by plain distance in
 * RGB on a scale of 0 to 255, with the three channels weighing the same.
 */
#include "colours.h"

#include <libimagequant.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "frame/translation.h"
#include "launcher_view.h"

namespace dmpic {
namespace {

// Floating point, because dithering adds fractions of errors that may be negative, which bytes
// could not hold.
struct Colour3 {
  float r = 0, g = 0, b = 0;
};

Colour3 ToFloat(host::Rgb c) {
  return {float(c.r), float(c.g), float(c.b)};
}

// The square of the distance, which puts colours in the same order as the distance itself and
// saves a root for each comparison.
float Distance2(Colour3 a, Colour3 b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// Gives each colour a number of its own: {1, 2, 3} becomes 0x010203.
std::uint32_t Key(host::Rgb c) {
  return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | std::uint32_t{c.b};
}

// Expects three bytes a pixel with no padding between rows, and does not check `i`.
host::Rgb PixelAt(const host::Image& image, std::size_t i) {
  return {image.rgb[i * 3], image.rgb[i * 3 + 1], image.rgb[i * 3 + 2]};
}

// Searches a palette in its given order, so the indices it returns are the caller's own. The
// palette must hold at least one colour, since the constructor reads the first.
class PaletteMatcher {
 public:
  explicit PaletteMatcher(std::span<const host::Rgb> palette) {
    for (const host::Rgb c : palette) colours_.push_back(ToFloat(c));
    low_ = high_ = colours_.front();
    for (const Colour3 c : colours_) {
      low_ = {std::min(low_.r, c.r), std::min(low_.g, c.g), std::min(low_.b, c.b)};
      high_ = {std::max(high_.r, c.r), std::max(high_.g, c.g), std::max(high_.b, c.b)};
    }
  }

  // Clamps each channel to the lowest and highest value that the palette has in it. With a palette
  // that ends at 158, a wanted 255 becomes 158, so error diffusion does not carry along a
  // brightness that can never be reached.
  Colour3 IntoRange(Colour3 c) const {
    return {std::clamp(c.r, low_.r, high_.r), std::clamp(c.g, low_.g, high_.g),
            std::clamp(c.b, low_.b, high_.b)};
  }

  std::size_t Nearest(Colour3 c) const {
    std::size_t best = 0;
    float best_distance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      const float d = Distance2(c, colours_[i]);
      // Strictly less, so of equally near colours the first in the palette wins.
      if (d < best_distance) {
        best_distance = d;
        best = i;
      }
    }
    return best;
  }

  // The nearest colour, a second one, and where `c` lies between them (0 at the first, 1 at
  // the second): the pair whose mixes come nearest to `c`.
  struct Mix {
    std::size_t first = 0, second = 0;
    float towards_second = 0;
  };
  // Takes the nearest colour as one end, then tries each other colour as the far end and projects
  // `c` on the line between them. With greys 0 and 100 and a wanted 30, the first is 0 and t is
  // 9000 / 30000 = 0.3.
  Mix NearestMix(Colour3 c) const {
    Mix mix{Nearest(c), Nearest(c), 0};
    const Colour3 a = colours_[mix.first];
    float best_distance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      const Colour3 b = colours_[i];
      const Colour3 ab{b.r - a.r, b.g - a.g, b.b - a.b};
      const float length2 = ab.r * ab.r + ab.g * ab.g + ab.b * ab.b;
      // The first colour itself, or a duplicate of it, makes no line and would divide by zero. If
      // nothing else is left, the mix stays wholly at the first.
      if (length2 == 0) continue;
      const float t = std::clamp(
          ((c.r - a.r) * ab.r + (c.g - a.g) * ab.g + (c.b - a.b) * ab.b) / length2, 0.0f, 1.0f);
      const float d = Distance2(c, {a.r + t * ab.r, a.g + t * ab.g, a.b + t * ab.b});
      if (d < best_distance) {
        best_distance = d;
        mix.second = i;
        mix.towards_second = t;
      }
    }
    return mix;
  }

  Colour3 At(std::size_t i) const { return colours_[i]; }

 private:
  std::vector<Colour3> colours_;
  Colour3 low_, high_;
};

// The classic 8 x 8 ordered-dither matrix.
constexpr std::array<std::array<std::uint8_t, 8>, 8> kBayer = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

// The quantiser is a C library whose objects must go back to its own destroy functions; these
// deleters let unique_ptr do so even when an exception is thrown.
struct LiqAttrDeleter {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct LiqImageDeleter {
  void operator()(liq_image* p) const { liq_image_destroy(p); }
};
struct LiqResultDeleter {
  void operator()(liq_result* p) const { liq_result_destroy(p); }
};

}  // namespace

std::uint8_t ShownLevel(std::uint8_t intensity) {
  // Only the low four bits count, which also keeps the index within the 16 levels.
  return host::DacLevelTo8Bit(LauncherLevels()[intensity & 0x0F]);
}

host::Rgb ShownColour(const ColourEntry& entry) {
  return {ShownLevel(entry.intensity[0]), ShownLevel(entry.intensity[1]),
          ShownLevel(entry.intensity[2])};
}

// Each channel is matched separately, by trying all 16 intensities against the level they are
// shown as. On a tie the lower intensity is kept.
ColourEntry NearestEntry(host::Rgb wanted) {
  const auto nearest = [](std::uint8_t level) {
    std::uint8_t best = 0;
    // Above the largest difference of two bytes, 255, so that intensity 0 is always accepted
    // first.
    int best_distance = 256;
    for (std::uint8_t c = 0; c < 16; ++c) {
      const int distance = std::abs(int{ShownLevel(c)} - int{level});
      if (distance < best_distance) {
        best_distance = distance;
        best = c;
      }
    }
    return best;
  };
  return {{nearest(wanted.r), nearest(wanted.g), nearest(wanted.b)}};
}

std::array<host::Rgb, 4> CgaPictureColours() {
  return host::CgaPalette(0x30);
}

// Lists the colours in the order they first appear. An empty result means more than `limit`
// colours, or an image without pixels.
std::vector<host::Rgb> DistinctColours(const host::Image& image, std::size_t limit) {
  std::vector<host::Rgb> colours;
  std::unordered_map<std::uint32_t, bool> seen;
  const std::size_t pixels = static_cast<std::size_t>(image.width * image.height);
  for (std::size_t i = 0; i < pixels; ++i) {
    const host::Rgb c = PixelAt(image, i);
    if (seen.emplace(Key(c), true).second) {
      // Checked only when a new colour turns up, so exactly `limit` colours still succeed: with a
      // limit of 16, the seventeenth gives the empty result.
      if (colours.size() == limit) return {};
      colours.push_back(c);
    }
  }
  return colours;
}

std::vector<host::Rgb> QuantisePalette(const host::Image& image, int max_colours) {
  const std::size_t pixels = static_cast<std::size_t>(image.width * image.height);
  // The library reads this buffer without copying it, so it must outlive `input`; being declared
  // earlier, it is destroyed later.
  std::vector<std::uint8_t> rgba(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    std::copy_n(image.rgb.begin() + static_cast<std::ptrdiff_t>(i * 3), 3,
                rgba.begin() + static_cast<std::ptrdiff_t>(i * 4));
    rgba[i * 4 + 3] = 255;
  }
  std::unique_ptr<liq_attr, LiqAttrDeleter> attr(liq_attr_create());
  if (!attr || liq_set_max_colors(attr.get(), max_colours) != LIQ_OK ||
      liq_set_speed(attr.get(), 1) != LIQ_OK) {
    // Speed 1 is the library's slowest and most careful setting.
    throw std::runtime_error(_("the colour quantiser could not be set up"));
  }
  std::unique_ptr<liq_image, LiqImageDeleter> input(
      liq_image_create_rgba(attr.get(), rgba.data(), image.width, image.height, 0));
  if (!input) throw std::runtime_error(_("the colour quantiser did not take the image"));
  liq_result* raw_result = nullptr;
  if (liq_image_quantize(input.get(), attr.get(), &raw_result) != LIQ_OK) {
    throw std::runtime_error(_("the colour quantiser found no palette for the image"));
  }
  // Owned only from here, because the C function needs a plain pointer to write to.
  std::unique_ptr<liq_result, LiqResultDeleter> result(raw_result);
  const liq_palette* palette = liq_get_palette(result.get());
  std::vector<host::Rgb> colours;
  // The palette belongs to `result`, so its colours are copied out before that is freed. There may
  // be fewer than `max_colours`.
  for (unsigned i = 0; i < palette->count; ++i) {
    colours.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
  }
  return colours;
}

// Returns one index a pixel, row by row. Indices are stored as bytes, so a palette may have at
// most 256 colours.
std::vector<std::uint8_t> MapToPalette(const host::Image& image, std::span<const host::Rgb> palette,
                                       Dither dither) {
  const PaletteMatcher matcher(palette);
  const std::size_t width = static_cast<std::size_t>(image.width);
  const std::size_t height = static_cast<std::size_t>(image.height);
  std::vector<std::uint8_t> indices(width * height, 0);
  const auto wanted = [&](std::size_t x, std::size_t y) {
    return matcher.IntoRange(ToFloat(PixelAt(image, y * width + x)));
  };

  switch (dither) {
    case Dither::None:
      for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
          indices[y * width + x] = static_cast<std::uint8_t>(matcher.Nearest(wanted(x, y)));
        }
      }
      break;
    case Dither::Ordered:
      for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
          const auto mix = matcher.NearestMix(wanted(x, y));
          // The half keeps thresholds between 0.5 / 64 and 63.5 / 64, so a share of 0 never takes
          // the second colour and a share of 1 always does. A share of 0.3 takes it in 19 of the
          // 64 cells, those numbered 0 to 18.
          const float threshold = (float(kBayer[y % 8][x % 8]) + 0.5f) / 64.0f;
          indices[y * width + x] =
              static_cast<std::uint8_t>(mix.towards_second > threshold ? mix.second : mix.first);
        }
      }
      break;
    case Dither::FloydSteinberg: {
      // Errors still to come for this line and the next, with a spare column at each side.
      std::vector<Colour3> this_line(width + 2), next_line(width + 2);
      for (std::size_t y = 0; y < height; ++y) {
        // After the swap this holds the errors of a line already done, which must not be counted
        // again.
        std::fill(next_line.begin(), next_line.end(), Colour3{});
        // Lines run alternately right and left, so that the errors do not always drift the same
        // way and draw slanting trails.
        const bool rightwards = y % 2 == 0;
        for (std::size_t step = 0; step < width; ++step) {
          const std::size_t x = rightwards ? step : width - 1 - step;
          const std::size_t e = x + 1;  // the error columns are shifted by the spare one
          const Colour3 w = wanted(x, y);
          // Clamped again once the carried error is added. The new error is measured from this
          // clamped colour, so it cannot pile up across an area that the palette cannot match.
          const Colour3 c =
              matcher.IntoRange({w.r + this_line[e].r, w.g + this_line[e].g, w.b + this_line[e].b});
          const std::size_t index = matcher.Nearest(c);
          indices[y * width + x] = static_cast<std::uint8_t>(index);
          const Colour3 got = matcher.At(index);
          const Colour3 error{c.r - got.r, c.g - got.g, c.b - got.b};
          const auto spread = [&](std::vector<Colour3>& line, std::size_t column, float share) {
            line[column].r += error.r * share;
            line[column].g += error.g * share;
            line[column].b += error.b * share;
          };
          const std::size_t ahead = rightwards ? e + 1 : e - 1;
          const std::size_t behind = rightwards ? e - 1 : e + 1;
          // The four shares add up to 16 / 16: an error of 16 sends 7 ahead on this line and 3, 5
          // and 1 to the next. What lands in a spare column is never read, so the edges need no
          // test.
          spread(this_line, ahead, 7.0f / 16);
          spread(next_line, behind, 3.0f / 16);
          spread(next_line, e, 5.0f / 16);
          spread(next_line, ahead, 1.0f / 16);
        }
        std::swap(this_line, next_line);
      }
      break;
    }
  }
  return indices;
}

// Both images must have the same size, since `shown` is read at the pixel positions of `wanted`.
ColourError CompareImages(const host::Image& wanted, const host::Image& shown) {
  ColourError error;
  const std::size_t pixels = static_cast<std::size_t>(wanted.width * wanted.height);
  double total = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    const double d =
        std::sqrt(double(Distance2(ToFloat(PixelAt(wanted, i)), ToFloat(PixelAt(shown, i)))));
    total += d;
    // Strictly greater, so the position is that of the first pixel with the worst error.
    if (d > error.worst) {
      error.worst = d;
      // With a width of 320, pixel 650 lies at column 10 of row 2.
      error.worst_x = static_cast<int>(i % static_cast<std::size_t>(wanted.width));
      error.worst_y = static_cast<int>(i / static_cast<std::size_t>(wanted.width));
    }
  }
  error.mean = pixels > 0 ? total / double(pixels) : 0;
  return error;
}

}  // namespace dmpic
