/*
 * Scales an RGB image into a newly allocated one with a single stb_image_resize call, and throws
 * if that call reports failure.
 */
#include "resample.h"

#include <stb_image_resize.h>

#include <stdexcept>

#include "frame/translation.h"

namespace dmpic {

host::Image Resample(const host::Image& image, int width, int height) {
  host::Image resampled{width, height, {}};
  // Widened before multiplying, so the product is not computed in int.
  resampled.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  // Both strides are width * 3, since rows are packed; clamping repeats edge pixels.
  if (stbir_resize_uint8_generic(image.rgb.data(), image.width, image.height, image.width * 3,
                                 resampled.rgb.data(), width, height, width * 3, 3,
                                 STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                 STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_SRGB, nullptr) == 0) {
    throw std::runtime_error(_("the image could not be scaled (out of memory)"));
  }
  return resampled;
}

}  // namespace dmpic
