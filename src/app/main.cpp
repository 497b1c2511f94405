#include <exception>
#include <variant>

#include "app/ending_message.h"
#include "app/options.h"
#include "app/program.h"
#include "frame/translation.h"
#include "os/console_text.h"
#include "os/own_console.h"
#include "os/program_arguments.h"
#include "os/signal_owner.h"
#include "os/user_language.h"

int main(int argc, char** argv) {
  // Opened from a console, the console's; before the console's text is set up.
  host::TakeStartingConsole();
  const host::ConsoleText console_text;
  host::UseLanguages(host::UserLanguages());
  host::ProgramArguments arguments(argc, argv);
  auto parsed = host::ParseOptions(arguments.Count(), arguments.Values());
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  int status = 0;
  try {
    const host::SignalOwner signal_owner;
    status = host::RunProgram(std::get<host::Options>(parsed));
  } catch (const std::exception& e) {
    // Whatever the system refused on the way (no descriptor left for the signals' pipe, memory),
    // one line and a failure, never an abort.
    host::TellEnding(e.what());
    status = host::kExitCannotStart;
  }
  host::RaiseCaughtSignal();
  return status;
}
