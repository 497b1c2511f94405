/*
 * Makes the terminal front end once a terminal is known to be there, by a direct call in a linked
 * build or otherwise through an entry looked up by name in the module.
 */
#include "host/terminal_module.h"

#include <bit>
#include <stdexcept>
#include <string>

#include "host/terminal/tty.h"

#if defined(LAUNCHER_TERMINAL_LINKED)
#include "host/terminal/terminal_front_end.h"
#else
#include "host/run_time_module.h"
#endif

namespace host {

std::unique_ptr<pc::FrontEnd> LoadTerminalFrontEnd(const Options& options) {
  // Without a terminal to run on, the module is not loaded at all.
  if (const auto why_not = terminal::WhyNoTerminal()) throw std::runtime_error(*why_not);
#if defined(LAUNCHER_TERMINAL_LINKED)
  return terminal::MakeTerminalFrontEnd(options);
#else
  using TerminalEntry = pc::FrontEnd* (*)(const Options&);
  // Kept between calls, so a successful lookup is done once; a failed one throws before this is
  // set, and the next call looks again.
  static TerminalEntry entry = nullptr;
  if (entry == nullptr) {
    std::string why_not;
    void* symbol = LoadModuleEntry({kTerminalModuleName, kTerminalEntryName, "terminal"}, why_not);
    if (symbol == nullptr) throw std::runtime_error(why_not);
    entry = std::bit_cast<TerminalEntry>(symbol);
  }
  return std::unique_ptr<pc::FrontEnd>(entry(options));
#endif
}

}  // namespace host
