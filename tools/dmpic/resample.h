// An image brought to another size smoothly, for a picture made from a photograph or a drawing of
// any size: stb_image_resize's filters (Mitchell-Netravali to make it smaller, Catmull-Rom to
// make it larger), worked in linear light, so that fine detail averages to the brightness the
// eye sees rather than to a darker grey.
#pragma once

#include "frame/rasteriser.h"

namespace dmpic {

// `image` at `width` x `height` (each at least 1).
host::Image Resample(const host::Image& image, int width, int height);

}  // namespace dmpic
