// The text screen as lines for a scrolling terminal, written as the terminal front end writes
// its cells: the window leaves its last screen so where the program was started, readable
// after the window has gone.
#pragma once

#include <string>

#include "pc/machine.h"

namespace host {

// The rows of the text screen that show something, in the 16 colours on the terminal's own
// background, each ended by a colour reset and a newline; cells that show nothing at a row's end
// are left off. Empty outside text mode.
std::string TextScreenLines(const pc::Machine& machine);

// Whether standard output is a terminal (that shows escape sequences).
bool StandardOutputIsTerminal();

}  // namespace host
