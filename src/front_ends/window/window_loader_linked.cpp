// The window front end linked into the program (a build without run-time modules).
#include "front_ends/window/window_front_end.h"
#include "front_ends/window/window_module.h"

namespace host::window {

std::unique_ptr<pc::FrontEnd> LoadWindowFrontEnd(const WindowSettings& settings,
                                                 std::string& why_not) {
  return MakeWindowFrontEnd(settings, &why_not);
}

}  // namespace host::window
