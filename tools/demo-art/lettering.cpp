/*
 * Turns a title into thick outlined strokes and paints them on a canvas. Each character is looked
 * up in a table of polylines, scaled and moved to its place, and filled wherever a sample lies
 * close enough to one of its segments. The width of the whole text is worked out first, with the
 * same advances that the placing uses, so the two must change together or the title drifts off its
 * centre.
 */
#include "lettering.h"

#include <cmath>
#include <map>
#include <numbers>

#include "exact_math.h"

namespace demo_art {
namespace {

// One character in grid units, with y growing downwards from the top of the capitals. The width
// leaves out the gap to the next letter, and separate strokes are not joined to each other.
struct Glyph {
  float width = 4;
  std::vector<Stroke> strokes;
};

// An elliptic arc about (cx, cy) from angle a0 to a1 in degrees, counter-clockwise as on paper
// (y grows downwards on the canvas).
Stroke Arc(float cx, float cy, float rx, float ry, float a0, float a1, Stroke before = {},
           const Stroke& after = {}) {
  // Nineteen points, both ends included: a full circle gets a corner every 20 degrees, a half bowl
  // every 10.
  constexpr int kSteps = 18;
  for (int i = 0; i <= kSteps; ++i) {
    // An end angle below the start runs clockwise: 90 to -90 goes from the top round the right
    // side to the bottom, as the bowls of B, D, P and R need.
    const float a = (a0 + (a1 - a0) * float(i) / kSteps) * std::numbers::pi_v<float> / 180;
    before.push_back({cx + rx * Cosine(a), cy - ry * Sine(a)});
  }
  // All three parts become one polyline, so the curve joins its straight runs. In S the first arc
  // ends at (2, 3), just where the second, passed as `after`, begins.
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

const std::map<char, Glyph>& Glyphs() {
  // Built at the first call and kept until the program ends, so the references that GlyphOf hands
  // out stay valid.
  static const std::map<char, Glyph> kGlyphs = {
      {' ', {2.2f, {}}},
      {'A', {4, {{{0, 6}, {2, 0}, {4, 6}}, {{0.7f, 4}, {3.3f, 4}}}}},
      {'B',
       {4,
        {{{0, 0}, {0, 6}},
         Arc(2.4f, 1.5f, 1.5f, 1.5f, 90, -90, {{0, 0}}, {{0, 3}}),
         Arc(2.5f, 4.5f, 1.5f, 1.5f, 90, -90, {{0, 3}}, {{0, 6}})}}},
      {'C', {4, {Arc(2.1f, 3, 2.1f, 3, 50, 310)}}},
      {'D', {4, {{{0, 0}, {0, 6}}, Arc(1.2f, 3, 2.8f, 3, 90, -90, {{0, 0}}, {{0, 6}})}}},
      {'E', {3.6f, {{{3.6f, 0}, {0, 0}, {0, 6}, {3.6f, 6}}, {{0, 3}, {2.8f, 3}}}}},
      {'F', {3.6f, {{{3.6f, 0}, {0, 0}, {0, 6}}, {{0, 3}, {2.8f, 3}}}}},
      {'H', {4, {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}}},
      {'I', {2, {{{1, 0}, {1, 6}}, {{0, 0}, {2, 0}}, {{0, 6}, {2, 6}}}}},
      {'K', {4, {{{0, 0}, {0, 6}}, {{4, 0}, {0, 3.8f}}, {{1.4f, 2.7f}, {4, 6}}}}},
      {'N', {4, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}}},
      {'O', {4.4f, {Arc(2.2f, 3, 2.2f, 3, 0, 360)}}},
      {'P', {4, {{{0, 6}, {0, 0}}, Arc(2.4f, 1.6f, 1.6f, 1.6f, 90, -90, {{0, 0}}, {{0, 3.2f}})}}},
      {'R',
       {4,
        {{{0, 6}, {0, 0}},
         Arc(2.4f, 1.6f, 1.6f, 1.6f, 90, -90, {{0, 0}}, {{0, 3.2f}}),
         {{2, 3.2f}, {4, 6}}}}},
      {'S', {4, {Arc(2, 1.5f, 1.9f, 1.5f, 25, 270, {}, Arc(2, 4.5f, 2, 1.5f, 90, -155))}}},
      {'T', {4, {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}}},
      {'U', {4, {Arc(2, 4, 2, 2, 180, 360, {{0, 0}}, {{4, 0}})}}},
      {'Z', {4, {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}}}},
      {'(', {2, {Arc(3.6f, 3, 3.4f, 3.6f, 124, 236)}}},
      {')', {2, {Arc(-1.6f, 3, 3.4f, 3.6f, 56, -56)}}},
  };
  return kGlyphs;
}

const Glyph& GlyphOf(char c) {
  const auto& glyphs = Glyphs();
  const auto found = glyphs.find(c);
  // A character without an entry, such as a small letter, becomes a space: 2.2 units wide with
  // nothing drawn. The table must therefore keep its ' ' entry, or at() throws.
  return found != glyphs.end() ? found->second : glyphs.at(' ');
}

// The strokes of `text` in canvas pixels, from (left, top).
std::vector<Stroke> LayOut(std::string_view text, float left, float top,
                           const LetteringStyle& style) {
  std::vector<Stroke> strokes;
  float x = left;
  for (const char c : text) {
    const Glyph& glyph = GlyphOf(c);
    for (const Stroke& stroke : glyph.strokes) {
      Stroke placed;
      for (const Point p : stroke) placed.push_back({x + p.x * style.unit, top + p.y * style.unit});
      strokes.push_back(placed);
    }
    x += (glyph.width + style.spacing) * style.unit;
  }
  return strokes;
}

float Distance(const std::vector<Stroke>& strokes, float x, float y) {
  float nearest = 1e9f;
  for (const Stroke& stroke : strokes) {
    // Written as i + 1 < size, since size - 1 would wrap round for an empty stroke.
    for (std::size_t i = 0; i + 1 < stroke.size(); ++i) {
      nearest = std::min(nearest, DistanceToSegment(stroke[i], stroke[i + 1], x, y));
    }
    if (stroke.size() == 1)
      nearest = std::min(nearest, DistanceToSegment(stroke[0], stroke[0], x, y));
  }
  return nearest;
}

}  // namespace

float LetteringWidth(std::string_view text, const LetteringStyle& style) {
  float width = 0;
  for (const char c : text) width += GlyphOf(c).width + style.spacing;
  // The loop adds a gap after the last letter too, which is taken off here. "II" with a spacing of
  // 1.3 and a unit of 5 gives (6.6 - 1.3) * 5 = 26.5 pixels.
  return (width - style.spacing) * style.unit;
}

void DrawLettering(Canvas& canvas, std::string_view text, float centre_x, float top,
                   const LetteringStyle& style) {
  const float left = centre_x - LetteringWidth(text, style) / 2;
  // Pixels from a stroke's middle line to its edge: a thickness of 1 at 5 pixels a unit reaches
  // 2.5 to each side.
  const float half = style.thickness * style.unit / 2;
  // Letter by letter, so that each sample looks only at the strokes near it.
  std::vector<std::vector<Stroke>> letters;
  float x = left;
  for (const char c : text) {
    letters.push_back(LayOut(std::string_view(&c, 1), x, top, style));
    x += (GlyphOf(c).width + style.spacing) * style.unit;
  }
  const auto draw = [&](Point offset, float grow,
                        const std::function<Colour(float, float)>& paint) {
    for (const auto& strokes : letters) {
      if (strokes.empty()) continue;
      std::vector<Point> all;
      for (const Stroke& stroke : strokes) all.insert(all.end(), stroke.begin(), stroke.end());
      // The strokes are only middle lines, so the box is widened by all that is painted round
      // them, and a pixel more.
      Box box = BoundsOf(all, half + grow + 1);
      box = {box.left + offset.x, box.top + offset.y, box.right + offset.x, box.bottom + offset.y};
      canvas.FillShape(
          box,
          [&](float px, float py) {
            // The box moves with the offset while the sample is moved back by it, so the strokes
            // themselves stay where they are.
            return Distance(strokes, px - offset.x, py - offset.y) <= half + grow;
          },
          paint);
    }
  };
  // Every letter's shadow comes before the first outline, and every outline before the first face,
  // so no letter's shadow or outline covers its neighbour's face. The shadow is as wide as the
  // outline.
  draw(style.shadow_offset, style.outline_px, [&](float, float) { return style.shadow; });
  draw({0, 0}, style.outline_px, [&](float, float) { return style.outline; });
  draw({0, 0}, 0, style.paint);
}

}  // namespace demo_art
