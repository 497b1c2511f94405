// On Windows the launcher and the stand-in game are programs of the desktop's kind: opened from
// the desktop (a double click in Explorer, a shortcut, a folder dropped on them) they show no
// console at all. Started from a console (cmd, PowerShell), they take that console for their
// messages as a console program would; standard output and error that were handed to them (a
// file, a pipe) stay as they are. Other systems start a program with the standard streams it is
// given, and have no such difference.
#pragma once

#include <string_view>

namespace host {

// Standard output and error that lead nowhere are led to the console of the program that started
// this one, when it has one. Call it once, first thing in main().
void TakeStartingConsole();

// Whether the program was opened from the desktop: it has no console (none of its own, none of
// the program that started it) and standard error was handed down to nowhere, so that messages
// written there reach nobody (as TakeStartingConsole found it). Never on other systems.
bool OpenedFromTheDesktop();

// A message box with `text` (UTF-8) under the title `title`, waiting for the user: for what ends
// the run where messages reach nobody, with a warning's sign when it is a `problem`. Nothing on
// systems without one.
void ShowMessageBox(std::string_view title, std::string_view text, bool problem);

}  // namespace host
