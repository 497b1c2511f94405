// Which kind of pictures a terminal can show: its answers to a kitty graphics query, a cell-size
// report and the primary device attributes (every terminal answers the last, so the answers
// before it are complete once it has come), and what TERM and TERM_PROGRAM say.
#pragma once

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
  CellPixels cell;        // from the cell-size report
  bool operator==(const ProbeAnswers&) const = default;
};

// The queries, in the order the answers are read.
std::string ProbeQueries();

// Reads the answers out of what the terminal sent back; anything else in between (a key typed
// at that moment) is passed over.
ProbeAnswers ParseProbeAnswers(std::string_view bytes);

// Sends the queries on `output_fd` and reads the answers from `input_fd` (a terminal in raw
// mode) for at most `timeout`; a terminal that answers nothing costs the whole timeout.
ProbeAnswers ProbeTerminal(int input_fd, TerminalWriter& output, std::chrono::milliseconds timeout);

// What the terminal is, from its environment.
struct TerminalIdentity {
  std::string_view term;          // TERM
  std::string_view term_program;  // TERM_PROGRAM
  bool in_tmux = false;           // TMUX set, or TERM says tmux or screen
};

// Whether the terminal is worth asking: not when symbols are asked for, and not inside tmux
// unless pixels are asked for (tmux passes neither query on by itself).
bool ShouldProbe(GraphicsChoice choice, const TerminalIdentity& identity);

// The kind of pictures to draw. Asked for, it is used; on Auto, the terminal's answers decide,
// and where it gave none its name does; inside tmux, symbols.
Graphics ChooseGraphics(GraphicsChoice choice, const TerminalIdentity& identity,
                        const ProbeAnswers& answers);

}  // namespace host::terminal
