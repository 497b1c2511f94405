// The window front end from its module, loaded the first time a run asks for a window.
#include <bit>

#include "frame/translation.h"
#include "front_ends/window/window_module.h"
#include "os/environment.h"
#include "os/modules.h"

namespace host::window {
namespace {

using WindowEntry = pc::FrontEnd* (*)(const WindowSettings&, std::string*);

constexpr RunTimeModule kWindowModule{kWindowModuleName, kWindowEntryName, "window"};

}  // namespace

std::unique_ptr<pc::FrontEnd> LoadWindowFrontEnd(const WindowSettings& settings,
                                                 std::string& why_not) {
  // With no display to show it on, neither the module nor SDL2 is loaded.
  if (!DisplayAvailable()) {
    why_not = _("no display to open a window on (DISPLAY is not set)");
    return nullptr;
  }
  static WindowEntry entry = nullptr;
  if (entry == nullptr) {
    void* symbol = FindModuleEntry(kWindowModule, why_not);
    if (symbol == nullptr) return nullptr;
    entry = std::bit_cast<WindowEntry>(symbol);
  }
  return std::unique_ptr<pc::FrontEnd>(entry(settings, &why_not));
}

}  // namespace host::window
