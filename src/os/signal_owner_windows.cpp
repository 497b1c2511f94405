// The signal owner on Windows: the console's control events, noted by a handler that Windows runs
// on a thread of its own. Ctrl+C and Ctrl+Break note SIGINT (2); closing the console, logging off
// and shutting down note SIGHUP (1), and the handler then holds the process until the run has been
// wound up, as Windows ends the process when the handler returns.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "os/child_process.h"
#include "os/signal_owner.h"

namespace host {
namespace {

constexpr int kInterrupt = 2;
constexpr int kHangUp = 1;
// Windows gives a closing console's programs five seconds.
constexpr auto kWindUpTime = std::chrono::milliseconds(4500);

std::atomic<int> caught_signal{0};
std::atomic<bool> installed{false};
std::atomic<bool> game_holds_terminal{false};

BOOL WINAPI NoteControlEvent(DWORD event) {
  int signal = 0;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // The console's keys reach the game as well, which decides what they mean.
      if (game_holds_terminal.load()) return TRUE;
      signal = kInterrupt;
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      signal = kHangUp;
      break;
    default:
      return FALSE;
  }
  int none = 0;
  caught_signal.compare_exchange_strong(none, signal);
  if (signal == kHangUp) {
    const auto deadline = std::chrono::steady_clock::now() + kWindUpTime;
    while (installed.load() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return TRUE;
}

}  // namespace

struct SignalOwner::Saved {};
struct TerminalSignals::Saved {};
struct GameHoldsTerminal::Saved {};

SignalOwner::SignalOwner() {
  if (installed.load()) throw std::logic_error("one SignalOwner at a time");
  caught_signal = 0;
  game_holds_terminal = false;
  SetConsoleCtrlHandler(NoteControlEvent, TRUE);
  installed = true;
}

SignalOwner::~SignalOwner() {
  installed = false;
  SetConsoleCtrlHandler(NoteControlEvent, FALSE);
}

int SignalDescriptor() {
  return -1;
}

std::vector<int> TakeSignals() {
  return {};
}

bool IsStopSignal(int signal) {
  return signal == kInterrupt || signal == kHangUp || signal == 15;
}

int CaughtStopSignal() {
  return caught_signal.load();
}

void RaiseCaughtSignal() {
  // A console program ended by Ctrl+C ends with this status on Windows; the others keep the
  // exit status of 128 + the signal that main() returns.
  if (caught_signal.load() == kInterrupt) ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

// The console sends no terminal signals (its new sizes come as its input records): none to take.
TerminalSignals::TerminalSignals() = default;
TerminalSignals::~TerminalSignals() = default;

GameHoldsTerminal::GameHoldsTerminal() {
  if (installed.load()) {
    game_holds_terminal = true;
    return;
  }
  // Without an owner, the launcher ignores the console's Ctrl+C itself while the game runs.
  saved_ = std::make_unique<Saved>();
  SetConsoleCtrlHandler(nullptr, TRUE);
}

GameHoldsTerminal::~GameHoldsTerminal() {
  if (!saved_) {
    game_holds_terminal = false;
    return;
  }
  SetConsoleCtrlHandler(nullptr, FALSE);
}

// Windows sends no signal for a refused write: it fails with an error.
void WriteFailuresAsErrors() {}

bool GameHoldsTheTerminal() {
  return game_holds_terminal.load();
}

}  // namespace host
