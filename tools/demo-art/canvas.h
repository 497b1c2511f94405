// A small floating-point canvas with anti-aliased shapes: each pixel's coverage is sampled on
// a 4 x 4 grid inside it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "frame/rasteriser.h"

namespace demo_art {

struct Colour {
  float r = 0, g = 0, b = 0;  // 0-255
};

inline Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

struct Point {
  float x = 0, y = 0;
};

struct Box {
  float left = 0, top = 0, right = 0, bottom = 0;
};

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    pixels_.resize(static_cast<std::size_t>(width * height));
  }
  int width() const { return width_; }
  // Off: a pixel is in a shape or not, as four-colour pictures want their edges.
  void set_antialiased(bool on) { antialiased_ = on; }
  int height() const { return height_; }

  // Every pixel painted by `paint` at its centre.
  void Fill(const std::function<Colour(float, float)>& paint);
  // Pixels that `inside` covers (sampled within `box`) blended towards `paint`, by coverage
  // times `opacity`.
  void FillShape(Box box, const std::function<bool(float, float)>& inside,
                 const std::function<Colour(float, float)>& paint, float opacity = 1);
  // Adds `colour` times `amount(x, y)` to each pixel of `box`: glows.
  void AddLight(Box box, Colour colour, const std::function<float(float, float)>& amount);

  host::Image ToImage() const;

 private:
  Colour& At(int x, int y) { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
  int width_, height_;
  bool antialiased_ = true;
  std::vector<Colour> pixels_;
};

// Shapes, as tests of a point.
bool InPolygon(const std::vector<Point>& polygon, float x, float y);
float DistanceToSegment(Point a, Point b, float x, float y);
Box BoundsOf(const std::vector<Point>& points, float margin = 0);

}  // namespace demo_art
