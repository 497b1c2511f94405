#include <variant>

#include "host/options.h"
#include "host/program.h"
#include "host/signal_owner.h"

int main(int argc, char** argv) {
  auto parsed = host::ParseOptions(argc, argv);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  int status = 0;
  {
    const host::SignalOwner signal_owner;
    status = host::RunProgram(std::get<host::Options>(parsed));
  }
  host::RaiseCaughtSignal();
  return status;
}
