/*
 * Both functions give the same fixed reason, one as its return value, the other at the start of
 * the exception it throws.
 */
#include "host/windows/no_terminal.h"

#include <stdexcept>

namespace host::terminal {

namespace {
constexpr const char* kNone = "the terminal front end is not available on Windows";
}

std::optional<std::string> WhyNoTerminal() {
  return kNone;
}

std::unique_ptr<pc::FrontEnd> MakeTerminalFrontEnd(const Options& /*options*/) {
  throw std::runtime_error(std::string(kNone) + ": use --frontend sdl or headless");
}

}  // namespace host::terminal
