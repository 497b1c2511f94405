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

TEST(GraphicsProbe, AnswersReadOutOfWhatTheTerminalSent) {
  struct Case {
    const char* name;
    std::string bytes;
    ProbeAnswers answers;
  };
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

TEST(GraphicsProbe, TheChoice) {
  const ProbeAnswers kitty{true, true, true, {}};
  const ProbeAnswers sixel{true, true, false, {}};
  const ProbeAnswers neither{true, false, false, {}};
  const ProbeAnswers silent{};
  struct Case {
    const char* name;
    GraphicsChoice choice;
    TerminalIdentity identity;
    ProbeAnswers answers;
    Graphics graphics;
  };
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseGraphics(c.choice, c.identity, c.answers), c.graphics);
  }
  // Symbols asked for, or Auto inside tmux: the terminal is not asked at all.
  EXPECT_FALSE(host::terminal::ShouldProbe(GraphicsChoice::Symbols, {"xterm", "", false}));
  EXPECT_FALSE(host::terminal::ShouldProbe(GraphicsChoice::Auto, {"screen", "", true}));
  EXPECT_TRUE(host::terminal::ShouldProbe(GraphicsChoice::Sixel, {"screen", "", true}));
  EXPECT_TRUE(host::terminal::ShouldProbe(GraphicsChoice::Auto, {"xterm", "", false}));
}

}  // namespace
