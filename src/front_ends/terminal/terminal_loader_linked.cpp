// The terminal front end linked into the program (a build without run-time modules).
#include "front_ends/terminal/terminal_front_end.h"
#include "front_ends/terminal/terminal_module.h"

namespace host::terminal {

std::optional<std::string> WhyNoTerminalFrontEnd() {
  return WhyNoTerminal();
}

std::unique_ptr<pc::FrontEnd> LoadTerminalFrontEnd(const TerminalSettings& settings) {
  return MakeTerminalFrontEnd(settings);
}

}  // namespace host::terminal
