// What a terminal can show: its answers to a kitty graphics query, a cell-size report, the
// questions about its colours (XTGETTCAP's RGB and colors, DECRQSS of a 24-bit background, the
// colours of its palette through OSC 4) and the primary device attributes (every terminal answers
// the last, so the answers before it are complete once it has come), and what TERM and
// TERM_PROGRAM say.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "front_ends/terminal/picture_output.h"
#include "front_ends/terminal/terminal_settings.h"
#include "front_ends/terminal/tty.h"

namespace host::terminal {

struct ProbeAnswers {
  bool answered = false;  // the device attributes came
  bool sixel = false;     // they list sixel graphics (4)
  bool kitty = false;     // the kitty query was answered OK
  CellPixels cell = {};   // from the cell-size report
  // Its colours: it kept a 24-bit colour (DECRQSS) or listed RGB or Tc (XTGETTCAP); its count of
  // colours (XTGETTCAP colors, -1 when not told); each colour of its palette as it reported it
  // ("rgb:RRRR/GGGG/BBBB", empty where it did not).
  bool direct_colour = false;
  int colours = -1;
  std::array<std::string, 256> palette = {};
  bool operator==(const ProbeAnswers&) const = default;

  // How many of the palette's first colours it reported: 256, 16, 8, or 0.
  int PaletteSize() const;
};

// The queries, in the order the answers are read: with `colours`, the questions about the
// terminal's colours too.
std::string ProbeQueries(bool colours = true);

// Reads the answers out of what the terminal sent back; anything else in between (a key typed
// at that moment) is passed over.
ProbeAnswers ParseProbeAnswers(std::string_view bytes);

// Sends the queries on `output_fd` and reads the answers from `input_fd` (a terminal in raw
// mode) for at most `timeout`; a terminal that answers nothing costs the whole timeout.
ProbeAnswers ProbeTerminal(int input_fd, TerminalWriter& output, std::chrono::milliseconds timeout,
                           bool colours = true);

// What the terminal is, from its environment.
struct TerminalIdentity {
  std::string_view term;          // TERM
  std::string_view term_program;  // TERM_PROGRAM
  bool in_tmux = false;           // TMUX set, or TERM says tmux or screen
};

// Whether the terminal is worth asking about its pictures: not when symbols are asked for, and not
// inside tmux unless pixels are asked for (tmux passes neither query on by itself).
bool ShouldProbe(GraphicsChoice choice, const TerminalIdentity& identity);
// Whether it is worth asking about its colours: their number on Auto, where COLORTERM does not
// say 24-bit already; its palette, for pictures in colours of their own, in 256, 16 or 8 colours.
// Never inside tmux (which answers none of it) nor on the Linux console (whose colours are known,
// and which would print the questions). Asked on their own only on Auto; with the graphics queries
// otherwise.
bool ShouldAskColours(ColourChoice choice, std::string_view colorterm,
                      const TerminalIdentity& identity);

// The kind of pictures to draw. Asked for, it is used; on Auto, the terminal's answers decide,
// and where it gave none its name does; inside tmux, symbols.
Graphics ChooseGraphics(GraphicsChoice choice, const TerminalIdentity& identity,
                        const ProbeAnswers& answers);

}  // namespace host::terminal
