// A build with no terminal front end (Windows): a terminal is never available, and asking for
// the front end is told.
#include <stdexcept>

#include "frame/translation.h"
#include "front_ends/terminal/terminal_module.h"

namespace host::terminal {
namespace {

constexpr const char* kNone = N_("the terminal front end is not available on Windows");

}  // namespace

std::optional<std::string> WhyNoTerminalFrontEnd() {
  return _(kNone);
}

std::unique_ptr<pc::FrontEnd> LoadTerminalFrontEnd(const TerminalSettings& /*settings*/) {
  throw std::runtime_error(std::string(kNone) + ": use --frontend window or headless");
}

}  // namespace host::terminal
