// Where the screen goes in the window: at 4:3 or with square pixels, as large as fits, centred,
// and the whole factor of the nearest-neighbour enlargement the smallest that reaches that size.
#include "front_ends/window/view_layout.h"

#include <gtest/gtest.h>

namespace {

using host::window::LargestFittingFactor;
using host::window::LayOutView;
using host::window::PixelRect;
using host::window::PixelSize;
using host::window::ShownSize;

TEST(ViewLayout, FillsTheAspectCentredWithTheSmallestWholeFactorThatReachesIt) {
  struct Case {
    PixelSize output;
    PixelSize screen;
    bool square_pixels;
    int largest_factor;
    PixelRect destination;
    int whole_factor;
  };
  const Case cases[] = {
      // Text at 4:3: 400 lines become 480; twice 400 is the first whole factor past 480.
      {{640, 480}, {640, 400}, false, 16, {0, 0, 640, 480}, 2},
      {{640, 400}, {640, 400}, true, 16, {0, 0, 640, 400}, 1},
      {{640, 400}, {320, 200}, true, 16, {0, 0, 640, 400}, 2},
      // 320 x 200 at 4:3 in 640 x 480: 2.4 times down, so three.
      {{640, 480}, {320, 200}, false, 16, {0, 0, 640, 480}, 3},
      // A wide window: black bars left and right.
      {{800, 480}, {640, 400}, true, 16, {16, 0, 768, 480}, 2},
      {{1920, 1080}, {640, 400}, false, 16, {240, 0, 1440, 1080}, 3},
      // A tall window: black bars above and below.
      {{640, 1000}, {640, 400}, false, 16, {0, 260, 640, 480}, 2},
      // 9-dot text at 4:3 is 720 x 540.
      {{720, 540}, {720, 400}, false, 16, {0, 0, 720, 540}, 2},
      // The renderer's largest texture caps the factor.
      {{3840, 2880}, {320, 200}, false, 4, {0, 0, 3840, 2880}, 4},
  };
  for (const Case& c : cases) {
    const auto layout = LayOutView(c.output, c.screen, c.square_pixels, c.largest_factor);
    EXPECT_EQ(layout.destination, c.destination)
        << c.output.width << "x" << c.output.height << " showing " << c.screen.width << "x"
        << c.screen.height;
    EXPECT_EQ(layout.whole_factor, c.whole_factor)
        << c.output.width << "x" << c.output.height << " showing " << c.screen.width << "x"
        << c.screen.height;
  }
}

TEST(ViewLayout, TheWindowOpensAtTheLargestWholeFactorThatFitsTheDesktop) {
  EXPECT_EQ(ShownSize({640, 400}, false), (PixelSize{640, 480}));
  EXPECT_EQ(ShownSize({720, 400}, false), (PixelSize{720, 540}));
  EXPECT_EQ(ShownSize({640, 400}, true), (PixelSize{640, 400}));
  EXPECT_EQ(LargestFittingFactor({640, 480}, {1920, 1040}), 2);
  EXPECT_EQ(LargestFittingFactor({640, 480}, {2560, 1400}), 2);
  EXPECT_EQ(LargestFittingFactor({640, 480}, {3840, 2100}), 4);
  EXPECT_EQ(LargestFittingFactor({640, 400}, {1024, 768}), 1);
  EXPECT_EQ(LargestFittingFactor({640, 480}, {600, 400}), 1);  // never smaller than once
}

}  // namespace
