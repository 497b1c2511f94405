// A run ended by a stop signal that the signal owner (os/signal_owner.h) caught: every front end
// checks at each of the launcher's requests, and ends the run there with a pc::HostStop, so
// that the game, the terminal and everything else are released on the way out.
#pragma once

namespace host {

// The run's window was closed (the launcher's, or the game's in its place), or the program was
// asked to quit, before the launcher ended.
inline constexpr int kExitWindowClosed = 4;

// The exit status and the words for a run ended by `signal`: 128 + N, "ended by signal 2
// (Interrupt)". Throws pc::HostStop with them.
[[noreturn]] void StopForSignal(int signal);
// StopForSignal when a stop signal has been caught; returns otherwise.
void CheckStopSignal();

}  // namespace host
