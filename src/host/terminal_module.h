// The terminal front end lives in a module of its own, launcher-terminal.so, with the libraries
// that only it needs (libtermkey, terminfo, and libchafa with GLib for the pictures): a headless
// run or a window loads none of them. A build without run-time modules links the terminal front
// end into the program instead.
#pragma once

#include <memory>

#include "host/options.h"
#include "platform/front_end.h"

namespace host {

// The module's file name, and the name of its one entry.
inline constexpr const char* kTerminalModuleName = "launcher-terminal.so";
inline constexpr const char* kTerminalEntryName = "launcher_make_terminal_front_end";

// The terminal front end as the options ask. Throws std::runtime_error, as one line, where the
// standard streams are no terminal, or the module is missing or cannot be loaded.
std::unique_ptr<pc::FrontEnd> LoadTerminalFrontEnd(const Options& options);

}  // namespace host

// The module's entry: the terminal front end as the options ask, owned by the caller. Throws as
// LoadTerminalFrontEnd does.
extern "C" pc::FrontEnd* launcher_make_terminal_front_end(const host::Options& options);
