// Screenshots are the screen as the window draws it: whole-factor nearest-neighbour, then
// linear filtering to the size asked for.
#include "frame/image_scale.h"

#include <gtest/gtest.h>

namespace {

host::Image Checkerboard(int width, int height) {
  host::Image image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t level = (x + y) % 2 == 0 ? 255 : 0;
      image.rgb.insert(image.rgb.end(), {level, level, level});
    }
  }
  return image;
}

TEST(ScaleImage, WholeFactorsAreSharpAndOtherSizesBlendOnlyAtPixelEdges) {
  const host::Image source = Checkerboard(4, 2);
  const host::Image doubled = host::ScaleImage(source, 8, 4);
  ASSERT_EQ(doubled.width, 8);
  ASSERT_EQ(doubled.height, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(doubled.At(x, y), source.At(x / 2, y / 2)) << x << "," << y;
  }

  // 320 x 200 at 4:3 and 640 x 480: each source pixel becomes 2 x 2.4 pixels; the middle of
  // each keeps its colour exactly, whatever its neighbours.
  const host::Image screen = Checkerboard(320, 200);
  const host::Image shown = host::ScaleImage(screen, 640, 480);
  ASSERT_EQ(shown.width, 640);
  ASSERT_EQ(shown.height, 480);
  for (int sy : {0, 57, 199}) {
    for (int sx : {0, 13, 319}) {
      const int y = static_cast<int>((sy + 0.5) * 2.4);
      EXPECT_EQ(shown.At(sx * 2, y), screen.At(sx, sy)) << sx << "," << sy;
    }
  }
}

}  // namespace
