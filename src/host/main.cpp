#include <variant>

#include "host/options.h"
#include "host/program.h"

int main(int argc, char** argv) {
  auto parsed = host::ParseOptions(argc, argv);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  return host::RunProgram(std::get<host::Options>(parsed));
}
