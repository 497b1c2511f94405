// The one owner of the signals that reach the launcher from outside. main() installs it once,
// before any front end is made; front ends, the game runner and the tests ask it.
//
// The stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) are caught and only noted: the front end
// ends the run at the launcher's next request to the PC (CheckStopSignal, frame/stop_signal.h),
// so that the game, the
// terminal and every other resource are released on the way out as after any other end, and
// main() then ends the process by the same signal (RaiseCaughtSignal), as the one who sent it
// expects. A signal that was ignored when the launcher started (a background job of a script
// ignores SIGINT) stays ignored.
//
// Every signal the owner catches also puts a byte on a self-pipe, whose read end
// (SignalDescriptor) a front end watches beside its own events, so that a wait ends when one
// comes.
//
// While the game holds the terminal (GameHoldsTerminal), Ctrl+C and Ctrl+\ typed there reach the
// game as well, which decides what they mean: a SIGINT or SIGQUIT that the terminal sent does not
// end the run. Sent to the launcher by anyone else, they still do.
//
// A write that the system refuses (a file past the file size limit, a pipe or FIFO that nobody
// reads any more) fails with EFBIG or EPIPE while the owner lives, as a full disk does, and is told
// as a full disk is: SIGXFSZ and SIGPIPE are ignored (WriteFailuresAsErrors). The programs the
// launcher starts get both back at their defaults.
//
// On Windows the console's Ctrl+C and Ctrl+Break stand for SIGINT, its closing, log-off and
// shut-down for SIGHUP; there is no pipe there (SignalDescriptor is -1), and no terminal signals
// (the console's front end reads its new sizes from its input records).
#pragma once

#include <memory>
#include <vector>

namespace host {

class SignalOwner {
 public:
  // Throws std::runtime_error when no pipe can be made, std::logic_error when an owner is
  // already installed.
  SignalOwner();
  ~SignalOwner();
  SignalOwner(const SignalOwner&) = delete;
  SignalOwner& operator=(const SignalOwner&) = delete;

 private:
  struct Saved;  // the dispositions it replaced
  std::unique_ptr<Saved> saved_;
};

// The read end of the self-pipe, or -1 when no owner is installed.
int SignalDescriptor();
// The signals that arrived since the last call, in order.
std::vector<int> TakeSignals();

// SIGINT, SIGTERM, SIGHUP or SIGQUIT.
bool IsStopSignal(int signal);

// The first stop signal caught, or 0.
int CaughtStopSignal();
// Ends the process by the caught signal with its default action, when one was caught; returns
// otherwise. Call it after everything has been released.
void RaiseCaughtSignal();

// A front end on a terminal takes the terminal's own signals while it lives: SIGWINCH (the size
// changed), SIGTSTP (Ctrl+Z from outside the raw mode, or a stop sent) and SIGCONT. They come
// through the owner's pipe; the earlier dispositions come back on destruction. Throws
// std::logic_error when no owner is installed.
class TerminalSignals {
 public:
  TerminalSignals();
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// While it lives the game holds the terminal. Without an installed owner (a test of the game
// runner alone) SIGINT and SIGQUIT are ignored meanwhile, as a shell does while it waits.
class GameHoldsTerminal {
 public:
  GameHoldsTerminal();
  ~GameHoldsTerminal();
  GameHoldsTerminal(const GameHoldsTerminal&) = delete;
  GameHoldsTerminal& operator=(const GameHoldsTerminal&) = delete;

 private:
  struct Saved;  // without an owner, the dispositions it replaced
  std::unique_ptr<Saved> saved_;
};

bool GameHoldsTheTerminal();

// SIGXFSZ and SIGPIPE ignored for the rest of the process, so that a write past the file size
// limit or into a pipe without a reader fails with EFBIG or EPIPE instead of ending the process
// in silence. The owner does it; a tool without an owner calls it itself. Nothing on Windows.
void WriteFailuresAsErrors();

}  // namespace host
