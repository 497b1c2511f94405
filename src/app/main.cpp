#include <variant>

#include "app/options.h"
#include "app/program.h"
#include "os/console_text.h"
#include "os/program_arguments.h"
#include "os/signal_owner.h"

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
  host::RaiseCaughtSignal();
  return status;
}
