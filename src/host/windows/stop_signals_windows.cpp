// StopSignals on Windows: the console's control events, noted by a handler that Windows runs on
// a thread of its own. Ctrl+C and Ctrl+Break note SIGINT (2); closing the console, logging off and
// shutting down note SIGHUP (1), and the handler then holds the process until the run has been
// wound up, as Windows ends the process when the handler returns.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/child_process.h"
#include "host/stop_signals.h"
#include "platform/front_end.h"

namespace host {
namespace {

constexpr int kInterrupt = 2;
constexpr int kHangUp = 1;
constexpr int kExitBySignalBase = 128;
// Windows gives a closing console's programs five seconds.
constexpr auto kWindUpTime = std::chrono::milliseconds(4500);

std::atomic<int> caught_signal{0};
std::atomic<bool> installed{false};
std::atomic<bool> child_running{false};

BOOL WINAPI NoteControlEvent(DWORD event) {
  int signal = 0;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // The console's keys reach the game as well, which decides what they mean.
      if (child_running.load()) return TRUE;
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

StopSignals::StopSignals() {
  SetConsoleCtrlHandler(NoteControlEvent, TRUE);
  installed = true;
}

StopSignals::~StopSignals() {
  installed = false;
  SetConsoleCtrlHandler(NoteControlEvent, FALSE);
}

int CaughtStopSignal() {
  return caught_signal.load();
}

void CheckStopSignal() {
  if (const int signal = caught_signal.load(); signal != 0) {
    throw pc::HostStop(kExitBySignalBase + signal, "ended by " + DescribeSignal(signal));
  }
}

void RaiseCaughtSignal() {
  // A console program ended by Ctrl+C ends with this status on Windows; the others keep the
  // exit status of 128 + the signal that main() returns.
  if (caught_signal.load() == kInterrupt) ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

bool LeaveTerminalInterruptsToChild(bool running) {
  if (!installed) return false;
  child_running = running;
  return true;
}

}  // namespace host
