// What a terminal is likely to be when TERM does not say (unset, or dumb): the TERM to suggest,
// from what terminal emulators leave in the environment and from the terminal's device.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "front_ends/terminal/tty.h"

namespace {

using host::terminal::GuessTerminal;
using host::terminal::LikelyTerminal;

TEST(TerminalType, WhatTheTerminalLikelyIs) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    const char* device;
    const char* term;  // the TERM suggested, "" for none
    bool named;        // the terminal is named in the words
  };
  const Case cases[] = {
      {"kitty", {{"KITTY_WINDOW_ID", "1"}}, "/dev/pts/3", "xterm-kitty", true},
      {"WezTerm, whose entry is not installed",
       {{"TERM_PROGRAM", "WezTerm"}},
       "/dev/pts/3",
       "xterm-256color",
       true},
      {"GNOME Terminal", {{"VTE_VERSION", "7006"}}, "/dev/pts/0", "xterm-256color", true},
      {"tmux", {{"TMUX", "/tmp/tmux-0/default,1,0"}}, "/dev/pts/5", "tmux-256color", true},
      {"the Linux console", {}, "/dev/tty2", "linux", true},
      {"a serial line is no console", {}, "/dev/ttyS0", "xterm-256color", false},
      {"nothing to go by", {}, "/dev/pts/1", "xterm-256color", false},
      {"Emacs's shell buffer, which shows no screens",
       {{"INSIDE_EMACS", "29.1,comint"}, {"VTE_VERSION", "7006"}},
       "/dev/pts/1",
       "",
       true},
  };
  // The entries installed here: Debian's ncurses-base, kitty's.
  const auto has_entry = [](std::string_view name) {
    return name == "xterm-256color" || name == "xterm-kitty" || name == "linux" ||
           name == "tmux-256color";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto variable = [&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    const LikelyTerminal likely = GuessTerminal(variable, c.device, has_entry);
    EXPECT_EQ(likely.term, c.term);
    EXPECT_EQ(!likely.name.empty(), c.named);
  }
}

}  // namespace
