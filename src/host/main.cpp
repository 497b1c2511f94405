/*
 * Parses the options, returns at once if that already gave an exit status, and otherwise runs the
 * program while a SignalOwner exists.
 */
#include <variant>

#include "host/console_text.h"
#include "host/options.h"
#include "host/program.h"
#include "host/program_arguments.h"
#include "host/signal_owner.h"

int main(int argc, char** argv) {
  const host::ConsoleText console_text;
  host::ProgramArguments arguments(argc, argv);
  auto parsed = host::ParseOptions(arguments.Count(), arguments.Values());
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  int status = 0;
  {
    const host::SignalOwner signal_owner;
    status = host::RunProgram(std::get<host::Options>(parsed));
  }
  // Comes after the inner block, so the SignalOwner is already destroyed when a caught signal is
  // raised.
  host::RaiseCaughtSignal();
  return status;
}
