// The signals that end a run from outside the launcher: SIGINT, SIGTERM and SIGHUP. While a
// StopSignals lives they are caught and only noted; the front end ends the run at the launcher's
// next request to the PC (CheckStopSignal), so that the game, the terminal and every other
// resource are released on the way out as after any other end. main() then ends the process by
// the same signal (RaiseCaughtSignal), as the one who sent it expects. On Windows the console's
// Ctrl+C and Ctrl+Break stand for SIGINT, its closing, log-off and shut-down for SIGHUP.
#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

namespace host {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
#ifndef _WIN32
  struct sigaction saved_interrupt_ {};
  struct sigaction saved_terminate_ {};
  struct sigaction saved_hang_up_ {};
#endif
};

// The signal caught, or 0.
int CaughtStopSignal();

// Throws pc::HostStop (exit status 128 + the signal) when a stop signal has been caught.
void CheckStopSignal();

// Ends the process by the caught signal with its default action, when one was caught; returns
// otherwise. Call it after everything has been released.
void RaiseCaughtSignal();

// While a child runs, a SIGINT from the terminal (Ctrl+C) reaches the child as well, which
// decides what it means; the run is not ended for it. A SIGINT sent to the launcher alone still
// ends the run. Returns false when no StopSignals is installed: the caller then ignores SIGINT
// itself, as a shell does while it waits.
bool LeaveTerminalInterruptsToChild(bool child_running);

}  // namespace host
