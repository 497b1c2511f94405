// Our own stroke lettering for the pictures' titles: capitals drawn as thick lines on a grid
// 6 units high, with an outline and a drop shadow.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "canvas.h"

namespace demo_art {

using Stroke = std::vector<Point>;

struct LetteringStyle {
  float unit = 5;        // pixels a grid unit
  float thickness = 1;   // of a stroke, in units
  float spacing = 1.3f;  // between letters, in units
  std::function<Colour(float, float)> paint;
  Colour outline;
  float outline_px = 1.5f;
  Colour shadow;
  Point shadow_offset{2, 2};
};

float LetteringWidth(std::string_view text, const LetteringStyle& style);
// `text` centred on `centre_x`, its capitals from `top` down 6 units.
void DrawLettering(Canvas& canvas, std::string_view text, float centre_x, float top,
                   const LetteringStyle& style);

}  // namespace demo_art
