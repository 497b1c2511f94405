/*
 * Fits the screen's shown shape into the window, then derives from that rectangle the enlargement
 * factor, the scale of the words and the place of a notice line.
 */
#include "front_ends/window/view_layout.h"

#include <algorithm>
#include <cstdint>

namespace host::window {

PixelSize ShownSize(PixelSize screen, bool square_pixels) {
  if (square_pixels) return screen;
  return {screen.width, screen.width * 3 / 4};
}

ViewLayout LayOutView(PixelSize output, PixelSize screen, bool square_pixels, int largest_factor) {
  const PixelSize shown = ShownSize(screen, square_pixels);
  ViewLayout layout;
  if (output.width <= 0 || output.height <= 0 || screen.width <= 0 || screen.height <= 0) {
    // An empty destination and factor 1.
    return layout;
  }
  // Widest picture of the shown aspect that fits; products in 64 bits for huge drawables.
  const std::int64_t by_height = std::int64_t{output.height} * shown.width / shown.height;
  PixelRect& d = layout.destination;
  // For 320 x 200 shown at 4:3 in 1920 x 1080, by_height is 1440, so the bars go at the sides.
  if (by_height <= output.width) {
    d.height = output.height;
    d.width = static_cast<int>(by_height);
  } else {
    d.width = output.width;
    d.height = static_cast<int>(std::int64_t{output.width} * shown.height / shown.width);
  }
  d.width = std::max(d.width, 1);
  d.height = std::max(d.height, 1);
  d.x = (output.width - d.width) / 2;
  d.y = (output.height - d.height) / 2;
  // Rounded up, so that the later filtering shrinks: 1440 x 1080 from 320 x 200 gives 5 and 6,
  // hence 6.
  const int across = (d.width + screen.width - 1) / screen.width;
  const int down = (d.height + screen.height - 1) / screen.height;
  layout.whole_factor = std::clamp(std::max(across, down), 1, std::max(largest_factor, 1));
  return layout;
}

int LargestFittingFactor(PixelSize shown, PixelSize desktop) {
  if (shown.width <= 0 || shown.height <= 0) return 1;
  // A desktop smaller than `shown` still gives 1.
  return std::max(1, std::min(desktop.width / shown.width, desktop.height / shown.height));
}

int WordsScale(PixelRect picture) {
  return std::max(1, picture.height / 480);
}

PixelRect NoticeLinePlace(PixelSize output, PixelRect picture, PixelSize line) {
  PixelRect place{0, 0, line.width, line.height};
  place.x = picture.x + (picture.width - line.width) / 2;
  const int below = picture.y + picture.height;
  // With a 10-pixel bar, a 16-pixel line sits on the output's bottom edge, overlapping the picture
  // by 6.
  place.y = output.height - below >= line.height ? below : output.height - line.height;
  return place;
}

}  // namespace host::window
