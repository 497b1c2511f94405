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

// What is known of a terminal's colours: what its environment says, what it answered when asked,
// and what TERM's terminfo entry says, which counts only where nothing else does.
struct ColourEvidence {
  std::string_view colorterm;  // the COLORTERM variable (empty when unset)
  bool direct_colour = false;  // it keeps a 24-bit colour (DECRQSS), or lists RGB (XTGETTCAP)
  int told_colours = -1;       // its count of colours (XTGETTCAP colors), -1 when not told
  int palette_size = 0;        // how many of its colours it reported (OSC 4): 256, 16, 8 or 0
  bool in_tmux = false;        // tmux takes 256 colours from every program, whatever TERM says
  int terminfo_colours = -1;   // TERM's terminfo entry's count, -1 when unknown
};

// The encodings for what the options ask and what the terminal is known to take. On Auto: 24-bit
// colour where COLORTERM or the terminal's answers say so; else the count the terminal told, or
// the size of the palette it reported; else at least 256 inside tmux; else TERM's entry.
ColourPlan PlanColours(ColourChoice choice, const ColourEvidence& evidence);
// The same, from COLORTERM and TERM's entry alone.
ColourPlan PlanColours(ColourChoice choice, std::string_view colorterm, int terminfo_colours);

// Appends the SGR parameters (no CSI, no final m) that select `colour` as the foreground or
// the background. Ansi8 foregrounds always carry the bold or normal intensity parameter.
void AppendColourParameters(std::string& out, Rgb colour, bool foreground, ColourEncoding encoding);

// Index of the text palette colour equal to `colour`, else of the nearest one.
std::uint8_t NearestTextColour(Rgb colour);
// Index 16-255 of the colour of the 256-colour palette nearest to `colour`.
std::uint8_t NearestOf256(Rgb colour);

}  // namespace host
