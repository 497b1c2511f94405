// What the program asks of the terminal front end, where there is none (Windows): a terminal is
// never available, and asking for the front end is told.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/front_end.h"

namespace host {
struct Options;
}

namespace host::terminal {

std::optional<std::string> WhyNoTerminal();
// Throws std::runtime_error.
std::unique_ptr<pc::FrontEnd> MakeTerminalFrontEnd(const Options& options);

}  // namespace host::terminal
