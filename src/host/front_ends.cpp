#include "host/front_ends.h"

#include <stdexcept>

#include "host/headless/headless_front_end.h"
#include "host/terminal/terminal_front_end.h"

namespace host {

std::unique_ptr<pc::FrontEnd> MakeFrontEnd(const Options& options, Recorder* recorder) {
  switch (options.front_end) {
    case FrontEndKind::Sdl:
      throw std::runtime_error("the window front end is not built into this launcher");
    case FrontEndKind::Terminal:
      return terminal::MakeTerminalFrontEnd(options);
    case FrontEndKind::Auto:
    case FrontEndKind::Headless:
      break;
  }
  return std::make_unique<HeadlessFrontEnd>(options.keys, recorder);
}

}  // namespace host
