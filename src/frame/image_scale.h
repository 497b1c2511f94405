// A picture of the screen brought to another size the way the window draws it: enlarged by a
// whole factor with nearest-neighbour first, then to the size asked for with linear filtering,
// so that its pixels stay sharp and none comes out wider than its neighbours.
#pragma once

#include "frame/rasteriser.h"

namespace host {

// `image` at `width` x `height` (each at least 1).
Image ScaleImage(const Image& image, int width, int height);

}  // namespace host
