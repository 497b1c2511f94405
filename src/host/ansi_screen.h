// The text screen as lines for a terminal: code page 437 in UTF-8, the attribute colours as
// ANSI escape sequences, so a notice stays readable where the program was started.
#pragma once

#include <string>

#include "platform/machine.h"

namespace host {

// The rows of the text screen that show something, each ended by a colour reset and a newline;
// cells that show nothing at a row's end are left off. Empty outside text mode.
std::string TextScreenAsAnsi(const pc::Machine& machine);

// Whether standard output is a terminal (that shows escape sequences).
bool StandardOutputIsTerminal();

}  // namespace host
