// What ends the run before the launcher's screens (a usage error, a file it cannot have, a
// window that cannot open) is told where the user looks: on standard error, as every message of
// the program, and in a message box too where that reaches nobody (a program opened from the
// desktop on Windows).
#pragma once

#include <string_view>

namespace host {

// One line, as FormatNotice makes it.
void TellEnding(std::string_view text);
// What the user asked for (--help, --version): on standard output, and in a box where messages
// reach nobody.
void ShowAnswer(std::string_view text);

}  // namespace host
