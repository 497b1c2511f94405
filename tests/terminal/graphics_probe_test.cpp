// Which pictures a terminal gets: its answers to the graphics queries, its name, tmux.
#include "front_ends/terminal/graphics_probe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using host::terminal::ChooseGraphics;
using host::terminal::Graphics;
using host::terminal::GraphicsChoice;
using host::terminal::ParseProbeAnswers;
using host::terminal::ProbeAnswers;
using host::terminal::TerminalIdentity;

// Checks the two halves of picking a terminal's graphics: ParseProbeAnswers turns the raw bytes a
// terminal sent back into a ProbeAnswers record, and ChooseGraphics combines such a record with
// the user's choice and the terminal's identity. ShouldProbe, tested last, says whether to ask the
// terminal in the first place. The tests are tables whose rows run independently, with the row's
// name traced on a failure. The byte strings are written out by hand, so no terminal is needed.
TEST(GraphicsProbe, AnswersReadOutOfWhatTheTerminalSent) {
  struct Case {
    const char* name;
    std::string bytes;
    ProbeAnswers answers;
  };
  // The expected values are, in order: device attributes received, sixel, kitty, and the cell's
  // width and height. The size reply puts height first, so "6;20;10t" is expected as {10, 20}. The
  // attributes reply ends with "c"; until that arrives the first value stays false, though a kitty
  // reply already read still counts.
  const Case cases[] = {
      {"kitty: OK to the query, then the device attributes",
       "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c",
       {true, false, true, {10, 20}}},
      {"sixel among the attributes (4)", "\x1b[?63;1;2;4;6;9;15;22c", {true, true, false, {}}},
      {"neither", "\x1b[?1;2c", {true, false, false, {}}},
      {"the Linux console's attributes", "\x1b[?6c", {true, false, false, {}}},
      {"a kitty error is no kitty",
       "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62c",
       {true, false, false, {}}},
      {"a key typed in between is passed over", "b\x1b[?62;4cq", {true, true, false, {}}},
      {"the attributes not yet complete",
       "\x1b_Gi=31;OK\x1b\\\x1b[?62;4",
       {false, false, true, {}}},
      {"a cell of 4000 x 4000 pixels is no answer",
       "\x1b[6;4000;4000t\x1b[?62c",
       {true, false, false, {}}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseProbeAnswers(c.bytes), c.answers);
  }
}

// The answers about colours, as terminals give them (xterm, kitty, foot, VTE and others): the
// hex of XTGETTCAP, DECRQSS's SGR with colons or semicolons, OSC 4 ended by ST or BEL.
TEST(GraphicsProbe, ColourAnswersReadOutOfWhatTheTerminalSent) {
  // A colours value of -1 means that no count was reported; a palette_size of 0 means that no
  // usable palette entry was read.
  struct Case {
    const char* name;
    std::string bytes;
    bool direct_colour;
    int colours;
    int palette_size;
  };
  // One OSC 4 reply for each index, ended by ST: palette16 covers 0 to 15 and palette256 covers 0
  // to 255.
  std::string palette16, palette256;
  for (int i = 0; i < 256; ++i) {
    const std::string answer = "\x1b]4;" + std::to_string(i) + ";rgb:0000/0000/0000\x1b\\";
    if (i < 16) palette16 += answer;
    palette256 += answer;
  }
  // Every row ends with a device attributes reply, because the loop below expects answered to be
  // true in each. Direct colour is recognised either from the RGB or Tc capability or from an SGR
  // read back with 48 and 2 in it; the colon form has an empty field before the 1:2:3. In the BEL
  // row index 1 is answered twice, and the size is still 256. Index 300 lies outside 0 to 255 and
  // adds nothing.
  const Case cases[] = {
      {"XTGETTCAP RGB (hex 524742)", "\x1bP1+r524742\x1b\\\x1b[?62c", true, -1, 0},
      {"XTGETTCAP Tc", "\x1bP1+r5463\x1b\\\x1b[?62c", true, -1, 0},
      // colors=256: 636F6C6F7273, 323536.
      {"XTGETTCAP colors", "\x1bP1+r636F6C6F7273=323536\x1b\\\x1b[?62c", false, 256, 0},
      {"XTGETTCAP of an unknown name", "\x1bP0+r524742\x1b\\\x1b[?62c", false, -1, 0},
      {"DECRQSS, the colons of xterm", "\x1bP1$r0;48:2::1:2:3m\x1b\\\x1b[?64c", true, -1, 0},
      {"DECRQSS, semicolons", "\x1bP1$r0;48;2;1;2;3m\x1b\\\x1b[?64c", true, -1, 0},
      {"DECRQSS of a colour the terminal took to its 256", "\x1bP1$r0;48;5;16m\x1b\\\x1b[?64c",
       false, -1, 0},
      {"a palette of 16", palette16 + "\x1b[?62c", false, -1, 16},
      {"a palette of 256, some answers ended by BEL",
       "\x1b]4;1;rgb:cdcd/0000/0000\a" + palette256 + "\x1b[?62c", false, -1, 256},
      {"an index past the palette", "\x1b]4;300;rgb:ff/ff/ff\x1b\\\x1b[?62c", false, -1, 0},
      {"a colour of no known form", "\x1b]4;0;#ffffff\x1b\\\x1b[?62c", false, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeAnswers answers = ParseProbeAnswers(c.bytes);
    EXPECT_TRUE(answers.answered);
    EXPECT_EQ(answers.direct_colour, c.direct_colour);
    EXPECT_EQ(answers.colours, c.colours);
    EXPECT_EQ(answers.PaletteSize(), c.palette_size);
  }
  // A colour is kept as the terminal wrote it, to be given back so.
  EXPECT_EQ(ParseProbeAnswers("\x1b]4;1;rgb:cdcd/0000/0000\a\x1b[?62c").palette[1],
            "rgb:cdcd/0000/0000");
}

// The rows fix an order of precedence. A format asked for by name wins outright, even inside tmux
// or against the answers. Under Auto, tmux gives symbols whatever was answered; outside it the
// answers decide, kitty before sixel; and the terminal's name counts only when no answer came.
TEST(GraphicsProbe, TheChoice) {
  const ProbeAnswers kitty{true, true, true, {}};
  const ProbeAnswers sixel{true, true, false, {}};
  const ProbeAnswers neither{true, false, false, {}};
  // Silent differs from neither in its first value: neither did answer and so overrules a name
  // like xterm-kitty, while silent leaves the name to decide.
  const ProbeAnswers silent{};
  struct Case {
    const char* name;
    GraphicsChoice choice;
    TerminalIdentity identity;
    ProbeAnswers answers;
    Graphics graphics;
  };
  // An identity holds the terminal type, the program's name and whether it runs inside tmux.
  // WezTerm is known by the second value, since its type here is plain xterm-256color, and
  // "foot-extra" shows that a type need not be exactly "foot".
  const Case cases[] = {
      {"kitty answers win over sixel",
       GraphicsChoice::Auto,
       {"xterm-256color", "", false},
       kitty,
       Graphics::Kitty},
      {"sixel", GraphicsChoice::Auto, {"xterm", "", false}, sixel, Graphics::Sixel},
      {"answers beat the name",
       GraphicsChoice::Auto,
       {"xterm-kitty", "", false},
       neither,
       Graphics::Symbols},
      {"silent kitty by name",
       GraphicsChoice::Auto,
       {"xterm-kitty", "", false},
       silent,
       Graphics::Kitty},
      {"silent WezTerm",
       GraphicsChoice::Auto,
       {"xterm-256color", "WezTerm", false},
       silent,
       Graphics::Kitty},
      {"silent foot", GraphicsChoice::Auto, {"foot-extra", "", false}, silent, Graphics::Sixel},
      {"silent anything else",
       GraphicsChoice::Auto,
       {"xterm", "", false},
       silent,
       Graphics::Symbols},
      {"inside tmux",
       GraphicsChoice::Auto,
       {"tmux-256color", "tmux", true},
       kitty,
       Graphics::Symbols},
      {"asked for inside tmux",
       GraphicsChoice::Sixel,
       {"tmux-256color", "tmux", true},
       silent,
       Graphics::Sixel},
      {"asked for symbols",
       GraphicsChoice::Symbols,
       {"xterm-kitty", "", false},
       kitty,
       Graphics::Symbols},
      {"asked for kitty", GraphicsChoice::Kitty, {"xterm", "", false}, neither, Graphics::Kitty},
  };
  // A failed row does not stop the others, as EXPECT_EQ lets the loop go on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseGraphics(c.choice, c.identity, c.answers), c.graphics);
  }
  // Symbols asked for, or Auto inside tmux: the terminal is not asked at all.
  EXPECT_FALSE(host::terminal::ShouldProbe(GraphicsChoice::Symbols, {"xterm", "", false}));
  EXPECT_FALSE(host::terminal::ShouldProbe(GraphicsChoice::Auto, {"screen", "", true}));
  // Asking for a picture format by name keeps the probe on even inside tmux, although the table
  // above shows that the choice itself stands without any answer.
  EXPECT_TRUE(host::terminal::ShouldProbe(GraphicsChoice::Sixel, {"screen", "", true}));
  EXPECT_TRUE(host::terminal::ShouldProbe(GraphicsChoice::Auto, {"xterm", "", false}));
}

}  // namespace
