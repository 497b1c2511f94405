// The POSIX side of the terminal: its modes, its size, and output.
#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front_ends/terminal/terminal_screen.h"

namespace host::terminal {

// Why standard input and output are not a terminal that can show the launcher's screen, in the
// user's words; nothing when they are one. Where TERM is unset or dumb, the words suggest the TERM
// of the terminal it likely is.
std::optional<std::string> WhyNoTerminal();

// What the terminal likely is, from what terminal emulators leave in the environment (`variable`
// reads it) and the name of the terminal device: the TERM to suggest, which must have a terminfo
// entry here (`has_entry`), else xterm-256color, and the terminal's name ("" where unknown).
// Inside Emacs's shell buffer nothing is suggested (`term` is empty): it shows no screens.
struct LikelyTerminal {
  std::string term;
  std::string name;
  bool operator==(const LikelyTerminal&) const = default;
};
LikelyTerminal GuessTerminal(const std::function<const char*(const char*)>& variable,
                             std::string_view device,
                             const std::function<bool(std::string_view)>& has_entry);

// The modes of the terminal on `fd`, saved when made, and the launcher's raw mode: no line
// editing, no echo, and no signal keys (Ctrl+C is a key as on the PC) and no flow control keys.
// Output processing is left on. The saved modes come back on Restore and on destruction, also
// after another program has changed them. Modes change at once, never waiting for the output to
// drain: a terminal that has stopped reading would hold the launcher there.
//
// While the modes are raw, a failure that ends the process at once (an abort in a library, a
// crash) gives the saved modes back first, and a line end with the plain colours and the cursor
// on `output_fd`, before the process ends as it would have.
class TerminalModes {
 public:
  // Throws std::runtime_error when `fd` is not a terminal.
  explicit TerminalModes(int fd, int output_fd = -1);
  ~TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  void EnterRaw();
  void Restore();
  // Drops what has been written and not yet taken by the terminal.
  void DropPendingOutput();

 private:
  int fd_;
  int output_fd_;
  termios saved_{};
  bool raw_ = false;
};

// The raw terminal's modes given back at once, with the plain colours, the cursor and a line end:
// for a failure that ends the process there. Safe in a signal handler; nothing when no terminal
// is raw.
void GiveRawTerminalBack();

// The terminal's size in cells, each held to 1 to kMostCells.
std::optional<TerminalSize> QueryTerminalSize(int fd);
// The terminal's size in pixels, where it tells it (zero where not), and in cells as it says.
struct PixelSize {
  int width = 0;
  int height = 0;
  int columns = 0;
  int rows = 0;
};
PixelSize QueryPixelSize(int fd);

// Writes all of `bytes`, through interruptions; gives up on an error (a closed terminal).
void WriteAll(int fd, std::string_view bytes);

// The terminal on `fd` opened again, as a description of the launcher's own that never blocks
// (O_NONBLOCK on the one the shell handed over would be the shell's too), for reading (`read`)
// and writing; -1 where it cannot be opened again.
int OpenOwnDescription(int fd, bool read);

// A descriptor that is closed with its holder; -1 holds none.
class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int fd) : fd_(fd) {}
  ~OwnedDescriptor();
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// What the launcher writes to the terminal, through a description of its own that never blocks:
// a write that has to wait for the terminal to read watches the signals' pipe beside it. Once a
// stop signal has been caught, a write waits no more: what the terminal does not take at once is
// left out. A terminal that has stopped reading (a frozen emulator, a stalled connection) thus
// never keeps the launcher from ending. Where the terminal cannot be opened again, `fd` itself is
// written, a piece at a time as the terminal has room.
class TerminalWriter {
 public:
  explicit TerminalWriter(int fd);
  ~TerminalWriter();
  TerminalWriter(const TerminalWriter&) = delete;
  TerminalWriter& operator=(const TerminalWriter&) = delete;

  // Writes `bytes`; false when some were left out (a stop signal came first, or the terminal has
  // closed).
  bool Write(std::string_view bytes);
  // The signals that came while a write waited, in order, for the front end to handle.
  std::vector<int> TakeSignals();
  // Some output was left out since the last call.
  bool TakeCutShort();
  // The description of its own, or -1.
  int own_descriptor() const { return own_; }

 private:
  int fd_;
  int own_;
  std::vector<int> signals_;
  bool cut_short_ = false;
};

// The number of colours in the terminfo entry of $TERM, or -1.
int TerminfoColours(int fd);

}  // namespace host::terminal
