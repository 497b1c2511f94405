/*
 * Turns a caught stop signal into a pc::HostStop, so that the run ends by unwinding from whoever
 * made the check.
 */
#include "frame/stop_signal.h"

#include <string>

#include "frame/message_text.h"
#include "frame/translation.h"
#include "os/child_process.h"
#include "os/signal_owner.h"
#include "pc/front_end.h"

namespace host {
namespace {

// Shells report a death by signal the same way.
constexpr int kExitBySignalBase = 128;

}  // namespace

void StopForSignal(int signal) {
  throw pc::HostStop(kExitBySignalBase + signal,
                     MessageText(_("ended by %s"), DescribeSignal(signal).c_str()));
}

void CheckStopSignal() {
  if (const int signal = CaughtStopSignal(); signal != 0) StopForSignal(signal);
}

}  // namespace host
