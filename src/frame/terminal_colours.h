// Colours on a terminal: which kind of colour the terminal takes, and a screen colour as the
// parameters of an SGR sequence in that kind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/rgb.h"

namespace host {

enum class ColourEncoding : std::uint8_t {
  TrueColour,  // 38;2;r;g;b
  Ansi256,     // 38;5;n, from the 6 x 6 x 6 cube and the grey ramp
  Ansi16,      // 30-37 and 90-97 (40-47 and 100-107 behind)
  Ansi8,       // 30-37 and 40-47; the bright foregrounds through bold
};

// What the options ask for; Auto reads the terminal.
enum class ColourChoice : std::uint8_t { Auto, TrueColour, Ansi256, Ansi16, Ansi8 };

// The encodings for the text screens and for the pictures. The text palette is the 16 ANSI
// colours, so text uses them wherever the terminal has no 24-bit colour; pictures take the
// 256 colours where the terminal has them.
struct ColourPlan {
  ColourEncoding text = ColourEncoding::Ansi16;
  ColourEncoding pictures = ColourEncoding::Ansi256;
  bool operator==(const ColourPlan&) const = default;
};

// `colorterm`: the COLORTERM variable (empty when unset); `terminfo_colours`: the terminal
// entry's number of colours (-1 when unknown).
ColourPlan PlanColours(ColourChoice choice, std::string_view colorterm, int terminfo_colours);

// Appends the SGR parameters (no CSI, no final m) that select `colour` as the foreground or
// the background. Ansi8 foregrounds always carry the bold or normal intensity parameter.
void AppendColourParameters(std::string& out, Rgb colour, bool foreground, ColourEncoding encoding);

// Index of the text palette colour equal to `colour`, else of the nearest one.
std::uint8_t NearestTextColour(Rgb colour);
// Index 16-255 of the colour of the 256-colour palette nearest to `colour`.
std::uint8_t NearestOf256(Rgb colour);

}  // namespace host
