/*
 * Notes the first of three stop signals in a flag, which the run polls through CheckStopSignal and
 * main() finally acts on through RaiseCaughtSignal. The handler does nothing but set that flag, so
 * a caught signal has no effect until somebody asks. A StopSignals object installs the handler and
 * later restores the dispositions it found.
 */
#include "host/stop_signals.h"

#include <atomic>
#include <string>

#include "host/child_process.h"
#include "platform/front_end.h"

namespace host {
namespace {

volatile sig_atomic_t caught_signal = 0;
std::atomic<bool> installed{false};
std::atomic<bool> child_running{false};

extern "C" void NoteStopSignal(int signal, siginfo_t* info, void* /*context*/) {
  // The terminal's Ctrl+C comes from the kernel, and went to the child's process group too.
  if (signal == SIGINT && child_running.load() && info != nullptr && info->si_code == SI_KERNEL) {
    return;
  }
  // Later signals do not replace the first, so the exit status names the one that began the
  // ending.
  if (caught_signal == 0) caught_signal = signal;
}

constexpr int kExitBySignalBase = 128;

// A signal that was ignored when the launcher started (a background job of a script ignores
// SIGINT) stays ignored.
void Catch(int signal, struct sigaction& saved) {
  sigaction(signal, nullptr, &saved);
  if ((saved.sa_flags & SA_SIGINFO) == 0 && saved.sa_handler == SIG_IGN) return;
  struct sigaction note {};
  note.sa_sigaction = NoteStopSignal;
  note.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&note.sa_mask);
  sigaction(signal, &note, nullptr);
}

}  // namespace

StopSignals::StopSignals() {
  Catch(SIGINT, saved_interrupt_);
  Catch(SIGTERM, saved_terminate_);
  Catch(SIGHUP, saved_hang_up_);
  installed = true;
}

StopSignals::~StopSignals() {
  // Cleared before the handlers go, so that from here on LeaveTerminalInterruptsToChild tells its
  // caller to ignore SIGINT itself.
  installed = false;
  sigaction(SIGINT, &saved_interrupt_, nullptr);
  sigaction(SIGTERM, &saved_terminate_, nullptr);
  sigaction(SIGHUP, &saved_hang_up_, nullptr);
}

int CaughtStopSignal() {
  return caught_signal;
}

void CheckStopSignal() {
  if (const int signal = caught_signal; signal != 0) {
    throw pc::HostStop(kExitBySignalBase + signal, "ended by " + DescribeSignal(signal));
  }
}

void RaiseCaughtSignal() {
  const int signal = caught_signal;
  if (signal == 0) return;
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  // The handler must be replaced first, or raise() would merely note the signal again.
  sigaction(signal, &default_action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

bool LeaveTerminalInterruptsToChild(bool running) {
  if (!installed) return false;
  child_running = running;
  return true;
}

}  // namespace host
