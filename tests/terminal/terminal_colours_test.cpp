// Screen colours as SGR parameters, and the choice of colours for a terminal.
#include "frame/terminal_colours.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using host::AppendColourParameters;
using host::ColourChoice;
using host::ColourEncoding;
using host::ColourPlan;
using host::NearestOf256;
using host::PlanColours;
using host::Rgb;

std::string Parameters(Rgb colour, bool foreground, ColourEncoding encoding) {
  std::string out;
  AppendColourParameters(out, colour, foreground, encoding);
  return out;
}

// The 16 colours of the text attribute, in attribute order, as the CGA shows them.
constexpr std::array<Rgb, 16> kAttributeColours = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

TEST(TerminalColours, TheSixteenAttributeColoursAreTheSixteenAnsiColours) {
  // ANSI numbers its colours black, red, green, yellow, blue, magenta, cyan, white (30-37),
  // the bright ones 90-97; backgrounds 10 higher. Brown is ANSI's yellow without bold.
  constexpr std::array<int, 16> kAnsiForeground = {30, 34, 32, 36, 31, 35, 33, 37,
                                                   90, 94, 92, 96, 91, 95, 93, 97};
  for (std::size_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Parameters(kAttributeColours[i], true, ColourEncoding::Ansi16),
              std::to_string(kAnsiForeground[i]));
    EXPECT_EQ(Parameters(kAttributeColours[i], false, ColourEncoding::Ansi16),
              std::to_string(kAnsiForeground[i] + 10));
  }
}

TEST(TerminalColours, OtherEncodings) {
  const Rgb brown = kAttributeColours[6];
  const Rgb yellow = kAttributeColours[14];
  EXPECT_EQ(Parameters(brown, true, ColourEncoding::TrueColour), "38;2;170;85;0");
  EXPECT_EQ(Parameters(brown, false, ColourEncoding::TrueColour), "48;2;170;85;0");
  // Eight colours: the bright foregrounds through bold, which the normal ones switch off.
  EXPECT_EQ(Parameters(yellow, true, ColourEncoding::Ansi8), "1;33");
  EXPECT_EQ(Parameters(brown, true, ColourEncoding::Ansi8), "22;33");
  EXPECT_EQ(Parameters(kAttributeColours[9], false, ColourEncoding::Ansi8), "44");
  EXPECT_EQ(Parameters(brown, true, ColourEncoding::Ansi256), "38;5;130");
  // A colour of a picture in 16 colours: the nearest attribute colour (light red here).
  EXPECT_EQ(Parameters({0xF0, 0x60, 0x50}, true, ColourEncoding::Ansi16), "91");
}

TEST(TerminalColours, NearestOf256) {
  // 16-231: 16 + 36 r + 6 g + b over the levels 0, 95, 135, 175, 215, 255; 232-255: greys
  // 8, 18, ..., 238.
  struct Case {
    Rgb colour;
    int index;
  };
  const Case cases[] = {
      {{0, 0, 0}, 16},           {{255, 255, 255}, 231},    {{255, 0, 0}, 196},
      {{0, 0, 0xAA}, 19},        {{0xAA, 0x55, 0x00}, 130}, {{128, 128, 128}, 244},
      {{0xAA, 0xAA, 0xAA}, 248}, {{95, 135, 175}, 67},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(NearestOf256(c.colour), c.index);
  }
}

TEST(TerminalColours, PlanFollowsColortermTheTerminfoEntryAndTheOption) {
  using E = ColourEncoding;
  struct Case {
    const char* colorterm;
    int colours;
    ColourChoice choice;
    ColourPlan plan;
  };
  const Case cases[] = {
      {"truecolor", 256, ColourChoice::Auto, {E::TrueColour, E::TrueColour}},
      {"24bit", 8, ColourChoice::Auto, {E::TrueColour, E::TrueColour}},
      {"", 256, ColourChoice::Auto, {E::Ansi16, E::Ansi256}},
      {"yes", 256, ColourChoice::Auto, {E::Ansi16, E::Ansi256}},
      {"", 16, ColourChoice::Auto, {E::Ansi16, E::Ansi16}},
      {"", 8, ColourChoice::Auto, {E::Ansi8, E::Ansi8}},
      {"", -1, ColourChoice::Auto, {E::Ansi8, E::Ansi8}},
      {"truecolor", 8, ColourChoice::Ansi256, {E::Ansi256, E::Ansi256}},
      {"truecolor", 256, ColourChoice::Ansi16, {E::Ansi16, E::Ansi16}},
      {"", 8, ColourChoice::TrueColour, {E::TrueColour, E::TrueColour}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.colorterm) + " " + std::to_string(c.colours));
    EXPECT_EQ(PlanColours(c.choice, c.colorterm, c.colours), c.plan);
  }
}

// What the terminal answered decides before TERM's entry: 24-bit colour where it kept one or
// listed RGB, else the count it told, else the palette it reported; tmux takes 256 colours
// whatever TERM says; TERM's entry only where nothing answered.
TEST(TerminalColours, PlanFollowsTheTerminalsAnswersBeforeItsTerminfoEntry) {
  using E = ColourEncoding;
  struct Case {
    const char* what;
    host::ColourEvidence evidence;
    ColourPlan plan;
  };
  const auto with = [](auto set) {
    host::ColourEvidence evidence;
    set(evidence);
    return evidence;
  };
  const Case cases[] = {
      {"a 24-bit colour kept, TERM=xterm (8 colours)",
       with([](auto& e) {
         e.direct_colour = true;
         e.palette_size = 256;
         e.terminfo_colours = 8;
       }),
       {E::TrueColour, E::TrueColour}},
      {"a palette of 256 reported, TERM=xterm",
       with([](auto& e) {
         e.palette_size = 256;
         e.terminfo_colours = 8;
       }),
       {E::Ansi16, E::Ansi256}},
      {"a palette of 16 reported",
       with([](auto& e) {
         e.palette_size = 16;
         e.terminfo_colours = 256;
       }),
       {E::Ansi16, E::Ansi16}},
      {"a count told wins over the palette",
       with([](auto& e) {
         e.told_colours = 88;
         e.palette_size = 256;
       }),
       {E::Ansi16, E::Ansi16}},
      {"a count of 2^24 told",
       with([](auto& e) { e.told_colours = 1 << 24; }),
       {E::TrueColour, E::TrueColour}},
      {"inside tmux with TERM=screen",
       with([](auto& e) {
         e.in_tmux = true;
         e.terminfo_colours = 8;
       }),
       {E::Ansi16, E::Ansi256}},
      {"nothing answered: TERM=xterm",
       with([](auto& e) { e.terminfo_colours = 8; }),
       {E::Ansi8, E::Ansi8}},
      {"nothing answered: a *-direct entry",
       with([](auto& e) { e.terminfo_colours = 1 << 24; }),
       {E::TrueColour, E::TrueColour}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlanColours(ColourChoice::Auto, c.evidence), c.plan);
  }
  // What the options ask for is taken as it is.
  EXPECT_EQ(PlanColours(ColourChoice::Ansi16, cases[0].evidence),
            (ColourPlan{E::Ansi16, E::Ansi16}));
}

}  // namespace
