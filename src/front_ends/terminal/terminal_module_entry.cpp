// The terminal module's entry, which the launcher looks up by name once it has loaded the module.
#include "front_ends/terminal/terminal_front_end.h"
#include "front_ends/terminal/terminal_module.h"

extern "C" __attribute__((visibility("default"))) pc::FrontEnd* launcher_make_terminal_front_end(
    const host::terminal::TerminalSettings& settings) {
  return host::terminal::MakeTerminalFrontEnd(settings).release();
}
