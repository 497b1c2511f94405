// Where the launcher's window is, as text for its game: "X,Y,WIDTH,HEIGHT" and ",fullscreen".
#include "frame/window_place.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlace, AsTextAndBack) {
  // A window can lie partly off the left or top of the screen, so a negative position must survive
  // the round trip.
  const host::WindowPlace place{-10, 20, 640, 480, false};
  EXPECT_EQ(host::WindowPlaceText(place), "-10,20,640,480");
  const host::WindowPlace full{0, 0, 1920, 1080, true};
  EXPECT_EQ(host::WindowPlaceText(full), "0,0,1920,1080,fullscreen");
  for (const host::WindowPlace& p : {place, full}) {
    const auto back = host::ParseWindowPlace(host::WindowPlaceText(p));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(std::tie(back->x, back->y, back->width, back->height, back->fullscreen),
              std::tie(p.x, p.y, p.width, p.height, p.fullscreen));
  }
  // Each text breaks one rule: nothing at all, a missing height, a trailing comma, letters for
  // numbers, a zero width, an unknown last word, a space inside a field.
  for (const char* text : {"", "10,20,640", "10,20,640,480,", "a,b,c,d", "10,20,0,480",
                           "10,20,640,480,maximised", "10 ,20,640,480"}) {
    EXPECT_FALSE(host::ParseWindowPlace(text).has_value()) << '"' << text << '"';
  }
}

}  // namespace
