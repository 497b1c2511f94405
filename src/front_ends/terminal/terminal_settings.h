// What a run asks of the terminal front end.
#pragma once

#include <chrono>
#include <cstdint>

#include "frame/terminal_colours.h"

namespace host::terminal {

// How the pictures are shown: asked of the terminal, or chosen.
enum class GraphicsChoice : std::uint8_t { Auto, Kitty, Sixel, Symbols };

// Every terminal answers the device attributes, which end the wait at once; the timeout is spent
// whole only on one that answers nothing. kitty, just opened, answers its first query after about
// 150 ms, and a long connection takes as much again.
inline constexpr std::chrono::milliseconds kProbeTimeout{500};

struct TerminalSettings {
  bool mute = false;                               // no bell for the speaker
  ColourChoice colours = ColourChoice::Auto;       // what --colors asks for
  GraphicsChoice graphics = GraphicsChoice::Auto;  // what --graphics asks for
  // How long the terminal is given to answer the graphics queries.
  std::chrono::milliseconds probe_timeout = kProbeTimeout;
  int input_fd = 0;    // standard input
  int output_fd = 1;   // standard output
  int message_fd = 2;  // standard error: notices, once the terminal has been given back
};

}  // namespace host::terminal
