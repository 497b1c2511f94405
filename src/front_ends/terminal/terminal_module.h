// The terminal front end lives in a module of its own, launcher-terminal.so, with the libraries
// that only it needs (libtermkey, terminfo, and libchafa with GLib for the pictures): a headless
// run or a window loads none of them. A build without run-time modules links the terminal front
// end into the program instead, as Windows does with the console's own front end; the program
// asks for it the same way.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "front_ends/terminal/terminal_settings.h"
#include "pc/front_end.h"

namespace host::terminal {

// The module's file name, and the name of its one entry.
inline constexpr const char* kTerminalModuleName = "launcher-terminal.so";
inline constexpr const char* kTerminalEntryName = "launcher_make_terminal_front_end";

// Why the terminal front end cannot run here (the standard streams are no terminal, TERM says
// it cannot show the screens, none is built), or nothing when it can.
std::optional<std::string> WhyNoTerminalFrontEnd();

// The terminal front end as the settings ask. Throws std::runtime_error, as one line, where it
// cannot run, or the module is missing or cannot be loaded.
std::unique_ptr<pc::FrontEnd> LoadTerminalFrontEnd(const TerminalSettings& settings);

}  // namespace host::terminal

// The module's entry: the terminal front end as the settings ask, owned by the caller. Throws as
// LoadTerminalFrontEnd does.
extern "C" pc::FrontEnd* launcher_make_terminal_front_end(
    const host::terminal::TerminalSettings& settings);
