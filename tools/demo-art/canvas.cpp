/*
 * Paints on a grid of float colours and turns it into 8-bit RGB at the end. Shapes and glows
 * arrive as functions of a point, asked only about pixels in a box cut to the canvas, so the box
 * has to enclose the whole shape; BoundsOf makes one from points. Each call works on what earlier
 * ones left, so the order of drawing shows. Values may pass 255 on the way, since only ToImage
 * clamps them.
 */
#include "canvas.h"

#include "exact_math.h"

namespace demo_art {

void Canvas::Fill(const std::function<Colour(float, float)>& paint) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) At(x, y) = paint(float(x) + 0.5f, float(y) + 0.5f);
  }
}

void Canvas::FillShape(Box box, const std::function<bool(float, float)>& inside,
                       const std::function<Colour(float, float)>& paint, float opacity) {
  // Cut to the canvas, both ends included. A box wholly outside leaves the first index above the
  // last, and the loops do nothing.
  const int x0 = std::max(0, static_cast<int>(std::floor(box.left)));
  const int y0 = std::max(0, static_cast<int>(std::floor(box.top)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(box.right)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(box.bottom)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      int covered = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          // Samples lie at 1/8, 3/8, 5/8 and 7/8 of the pixel each way. With 4 of the 16 inside
          // and opacity 1, the pixel moves a quarter of the way to the paint.
          covered += inside(float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4);
        }
      }
      // Half the samples or more count as the whole pixel: 8 becomes 16, 7 becomes 0.
      if (!antialiased_) covered = covered >= 8 ? 16 : 0;
      if (covered == 0) continue;
      Colour& pixel = At(x, y);
      pixel = Mix(pixel, paint(float(x) + 0.5f, float(y) + 0.5f), opacity * float(covered) / 16);
    }
  }
}

// Takes one sample per pixel. With `right` at 10, pixel 10 is lit too, its centre at 10.5, so
// `amount` itself should fade to zero by the edge.
void Canvas::AddLight(Box box, Colour colour, const std::function<float(float, float)>& amount) {
  const int x0 = std::max(0, static_cast<int>(std::floor(box.left)));
  const int y0 = std::max(0, static_cast<int>(std::floor(box.top)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(box.right)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(box.bottom)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float a = amount(float(x) + 0.5f, float(y) + 0.5f);
      Colour& pixel = At(x, y);
      pixel = {pixel.r + colour.r * a, pixel.g + colour.g * a, pixel.b + colour.b * a};
    }
  }
}

host::Image Canvas::ToImage() const {
  host::Image image{width_, height_, {}};
  image.rgb.reserve(pixels_.size() * 3);
  // Rounded half up by hand: MinGW's lroundf adds the half in single precision, and takes a
  // level just below a half up with it.
  const auto byte = [](float v) {
    // Clamped before the cast, since converting a float outside the byte's range is undefined: 300
    // gives 255.
    return static_cast<std::uint8_t>(
        std::clamp(std::floor(static_cast<double>(v) + 0.5), 0.0, 255.0));
  };
  for (const Colour& c : pixels_)
    image.rgb.insert(image.rgb.end(), {byte(c.r), byte(c.g), byte(c.b)});
  return image;
}

bool InPolygon(const std::vector<Point>& polygon, float x, float y) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point a = polygon[i], b = polygon[j];
    // Counts the edges to the right of the point; an odd count is inside. Comparing with > on both
    // ends counts a shared corner once and skips level edges, which would divide by zero.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

float DistanceToSegment(Point a, Point b, float x, float y) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length2 = dx * dx + dy * dy;
  // The nearest place on the segment, from 0 at `a` to 1 at `b`. From (0,0) to (10,0), the point
  // (13,4) gives 1.3, held to 1, and is measured from `b`. A segment of no length is measured from
  // `a`.
  const float t =
      length2 == 0 ? 0 : std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0f, 1.0f);
  return Length(x - (a.x + t * dx), y - (a.y + t * dy));
}

// Needs at least one point, as it starts from the first.
Box BoundsOf(const std::vector<Point>& points, float margin) {
  Box box{points.front().x, points.front().y, points.front().x, points.front().y};
  for (const Point p : points) {
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
           std::max(box.bottom, p.y)};
  }
  return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

}  // namespace demo_art
