// The terminal front end from its module, loaded the first time a run asks for the terminal.
#include <bit>
#include <stdexcept>

#include "front_ends/terminal/terminal_module.h"
#include "front_ends/terminal/tty.h"
#include "os/modules.h"

namespace host::terminal {

std::optional<std::string> WhyNoTerminalFrontEnd() {
  return WhyNoTerminal();
}

std::unique_ptr<pc::FrontEnd> LoadTerminalFrontEnd(const TerminalSettings& settings) {
  // Without a terminal to run on, the module is not loaded at all.
  if (const auto why_not = WhyNoTerminal()) throw std::runtime_error(*why_not);
  using TerminalEntry = pc::FrontEnd* (*)(const TerminalSettings&);
  static TerminalEntry entry = nullptr;
  if (entry == nullptr) {
    std::string why_not;
    void* symbol = FindModuleEntry({kTerminalModuleName, kTerminalEntryName, "terminal"}, why_not);
    if (symbol == nullptr) throw std::runtime_error(why_not);
    entry = std::bit_cast<TerminalEntry>(symbol);
  }
  return std::unique_ptr<pc::FrontEnd>(entry(settings));
}

}  // namespace host::terminal
