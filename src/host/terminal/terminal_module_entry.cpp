// The terminal module's entry, which the launcher looks up by name once it has loaded the module.
#include "host/terminal/terminal_front_end.h"
#include "host/terminal_module.h"

extern "C" __attribute__((visibility("default"))) pc::FrontEnd* launcher_make_terminal_front_end(
    const host::Options& options) {
  return host::terminal::MakeTerminalFrontEnd(options).release();
}
