/*
 * Chooses the encodings for a terminal's colours and writes single colours as SGR parameters. A
 * plan comes from the option or, on Auto, from the evidence, the strongest kind first. The
 * encoding handed to AppendColourParameters then decides whether a colour goes out whole or as the
 * nearest palette entry, by squared RGB distance.
 */
#include "frame/terminal_colours.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "frame/rasteriser.h"

namespace host {
namespace {

// The text palette's order (blue before red) against ANSI's (red before blue).
constexpr std::array<std::uint8_t, 8> kAnsiOfTextColour = {0, 4, 2, 6, 1, 5, 3, 7};

// The levels of the 256-colour palette's 6 x 6 x 6 cube, and of its 24 greys (8 + 10 n).
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Left squared, since only the order of distances matters; the largest, 3 * 255 * 255 = 195075,
// fits an int.
int DistanceSquared(Rgb a, int r, int g, int b) {
  const int dr = a.r - r, dg = a.g - g, db = a.b - b;
  return dr * dr + dg * dg + db * db;
}

// The strict comparison keeps the lower step on a tie: 115 is 20 away from both 95 and 135, and
// gives step 1.
int NearestCubeStep(std::uint8_t level) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(level - kCubeLevels[static_cast<std::size_t>(i)]) <
        std::abs(level - kCubeLevels[static_cast<std::size_t>(best)])) {
      best = i;
    }
  }
  return best;
}

}  // namespace

ColourPlan PlanColours(ColourChoice choice, const ColourEvidence& evidence) {
  switch (choice) {
    case ColourChoice::TrueColour:
      return {ColourEncoding::TrueColour, ColourEncoding::TrueColour};
    case ColourChoice::Ansi256:
      return {ColourEncoding::Ansi256, ColourEncoding::Ansi256};
    case ColourChoice::Ansi16:
      return {ColourEncoding::Ansi16, ColourEncoding::Ansi16};
    case ColourChoice::Ansi8:
      return {ColourEncoding::Ansi8, ColourEncoding::Ansi8};
    case ColourChoice::Auto:
      break;
  }
  if (evidence.colorterm == "truecolor" || evidence.colorterm == "24bit" ||
      evidence.direct_colour) {
    return {ColourEncoding::TrueColour, ColourEncoding::TrueColour};
  }
  // Zero and -1 both count as not told here, so the next source is asked.
  int colours = evidence.told_colours > 0 ? evidence.told_colours : evidence.palette_size;
  if (colours <= 0) {
    // An unknown count of -1 still gives 256 inside tmux, while a larger terminfo count is kept.
    colours =
        evidence.in_tmux ? std::max(256, evidence.terminfo_colours) : evidence.terminfo_colours;
  }
  // An entry of the *-direct kind counts 2^24 colours: 24-bit colour.
  constexpr int kDirectColours = 1 << 24;
  if (colours >= kDirectColours) return {ColourEncoding::TrueColour, ColourEncoding::TrueColour};
  if (colours >= 256) return {ColourEncoding::Ansi16, ColourEncoding::Ansi256};
  if (colours >= 16) return {ColourEncoding::Ansi16, ColourEncoding::Ansi16};
  // An unknown count, still -1 here, also ends up with the eight colours.
  return {ColourEncoding::Ansi8, ColourEncoding::Ansi8};
}

ColourPlan PlanColours(ColourChoice choice, std::string_view colorterm, int terminfo_colours) {
  ColourEvidence evidence;
  evidence.colorterm = colorterm;
  evidence.terminfo_colours = terminfo_colours;
  return PlanColours(choice, evidence);
}

// Among equally near colours the lowest index wins.
std::uint8_t NearestTextColour(Rgb colour) {
  const auto& palette = TextPalette();
  std::size_t best = 0;
  int best_distance = DistanceSquared(colour, palette[0].r, palette[0].g, palette[0].b);
  for (std::size_t i = 1; i < palette.size(); ++i) {
    const int distance = DistanceSquared(colour, palette[i].r, palette[i].g, palette[i].b);
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return static_cast<std::uint8_t>(best);
}

std::uint8_t NearestOf256(Rgb colour) {
  const int r = NearestCubeStep(colour.r), g = NearestCubeStep(colour.g),
            b = NearestCubeStep(colour.b);
  const int cube_distance = DistanceSquared(colour, kCubeLevels[static_cast<std::size_t>(r)],
                                            kCubeLevels[static_cast<std::size_t>(g)],
                                            kCubeLevels[static_cast<std::size_t>(b)]);
  const int average = (colour.r + colour.g + colour.b) / 3;
  // Greys run from 8 to 238 in steps of 10, and the + 5 rounds to the nearest: an average of 128
  // gives 125 / 10 = 12, the grey 128. The ends are clamped to steps 0 and 23.
  const int grey_step = average < 8 ? 0 : (average > 238 ? 23 : (average - 8 + 5) / 10);
  const int grey = 8 + 10 * grey_step;
  // On a tie the cube wins: pure white is exact there, and gives 16 + 180 + 30 + 5 = 231.
  if (DistanceSquared(colour, grey, grey, grey) < cube_distance) {
    return static_cast<std::uint8_t>(232 + grey_step);
  }
  return static_cast<std::uint8_t>(16 + 36 * r + 6 * g + b);
}

void AppendColourParameters(std::string& out, Rgb colour, bool foreground,
                            ColourEncoding encoding) {
  switch (encoding) {
    case ColourEncoding::TrueColour:
      out += foreground ? "38;2;" : "48;2;";
      out += std::to_string(colour.r) + ';' + std::to_string(colour.g) + ';' +
             std::to_string(colour.b);
      return;
    case ColourEncoding::Ansi256:
      out += foreground ? "38;5;" : "48;5;";
      out += std::to_string(NearestOf256(colour));
      return;
    case ColourEncoding::Ansi16:
    case ColourEncoding::Ansi8: {
      const std::uint8_t index = NearestTextColour(colour);
      // The low three bits are the hue, and 8 and above is its bright half: index 9 has hue 1,
      // ANSI 4, so its Ansi16 foreground is 30 + 60 + 4 = 94.
      const int ansi = kAnsiOfTextColour[index & 7u];
      const bool bright = index >= 8;
      if (encoding == ColourEncoding::Ansi16) {
        out += std::to_string((foreground ? 30 : 40) + (bright ? 60 : 0) + ansi);
      } else if (foreground) {
        // The 22 is needed for normal colours, or the bold of an earlier bright one would carry
        // over. Index 12 gives "1;31".
        out += bright ? "1;" : "22;";
        out += std::to_string(30 + ansi);
      } else {
        // Eight backgrounds only: a bright one shows as its normal hue.
        out += std::to_string(40 + ansi);
      }
      return;
    }
  }
}

}  // namespace host
