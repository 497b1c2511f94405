/*
 * Resizes an RGB image in two passes. Enlarge first repeats whole pixels until the image is at
 * least as large as asked in both directions, and ScaleImage then blends neighbouring pixels of
 * that copy down to the exact size. Width and height are scaled separately, so the proportions
 * follow the size asked for.
 */
#include "frame/image_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace host {
namespace {

// The source image enlarged by `factor` with nearest-neighbour.
Image Enlarge(const Image& image, int factor) {
  Image large;
  large.width = image.width * factor;
  large.height = image.height * factor;
  large.rgb.resize(static_cast<std::size_t>(large.width) * static_cast<std::size_t>(large.height) *
                   3);
  std::size_t out = 0;
  for (int y = 0; y < large.height; ++y) {
    // Dividing the output position by the factor repeats each source row and pixel that many
    // times.
    const std::size_t row =
        static_cast<std::size_t>(y / factor) * static_cast<std::size_t>(image.width);
    for (int x = 0; x < large.width; ++x) {
      const std::size_t in = (row + static_cast<std::size_t>(x / factor)) * 3;
      large.rgb[out++] = image.rgb[in];
      large.rgb[out++] = image.rgb[in + 1];
      large.rgb[out++] = image.rgb[in + 2];
    }
  }
  return large;
}

}  // namespace

Image ScaleImage(const Image& image, int width, int height) {
  // An image without pixels is returned as it is, which also keeps the divisions below from
  // dividing by zero.
  if (image.width <= 0 || image.height <= 0) return image;
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The smallest whole factor that reaches the size asked for, as the window's texture takes.
  const int factor = std::max(
      {1, (width + image.width - 1) / image.width, (height + image.height - 1) / image.height});
  Image large = Enlarge(image, factor);
  if (large.width == width && large.height == height) return large;

  // Linear filtering with pixel centres on both sides, as a renderer samples a texture.
  Image scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  // Source pixels per output pixel, never below 1 because the copy is at least as large as the
  // result. In that example it is 1280 / 1000 = 1.28 across.
  const double step_x = static_cast<double>(large.width) / width;
  const double step_y = static_cast<double>(large.height) / height;
  std::size_t out = 0;
  for (int y = 0; y < height; ++y) {
    const double source_y = std::clamp((y + 0.5) * step_y - 0.5, 0.0, large.height - 1.0);
    const int y0 = static_cast<int>(source_y);
    const int y1 = std::min(y0 + 1, large.height - 1);
    const double fy = source_y - y0;
    for (int x = 0; x < width; ++x) {
      // For x = 0 this gives 0.5 * 1.28 - 0.5 = 0.14, so pixel 0 counts for 86% and pixel 1 for
      // 14%. The clamp and the cap on x1 keep both indexes inside the row.
      const double source_x = std::clamp((x + 0.5) * step_x - 0.5, 0.0, large.width - 1.0);
      const int x0 = static_cast<int>(source_x);
      const int x1 = std::min(x0 + 1, large.width - 1);
      const double fx = source_x - x0;
      const auto at = [&](int px, int py, int channel) {
        return static_cast<double>(
            large.rgb[(static_cast<std::size_t>(py) * static_cast<std::size_t>(large.width) +
                       static_cast<std::size_t>(px)) *
                          3 +
                      static_cast<std::size_t>(channel)]);
      };
      for (int channel = 0; channel < 3; ++channel) {
        const double top = at(x0, y0, channel) * (1 - fx) + at(x1, y0, channel) * fx;
        const double bottom = at(x0, y1, channel) * (1 - fx) + at(x1, y1, channel) * fx;
        // The weights add up to 1, so the blend stays within 0 to 255 and fits the byte.
        scaled.rgb[out++] = static_cast<std::uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
      }
    }
  }
  return scaled;
}

}  // namespace host
