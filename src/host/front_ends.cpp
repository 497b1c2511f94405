#include "host/front_ends.h"

#include <stdexcept>
#include <string>

#include "host/headless/headless_front_end.h"
#include "host/sdl/sdl_front_end.h"
#include "host/terminal/terminal_front_end.h"

namespace host {

std::unique_ptr<pc::FrontEnd> MakeFrontEnd(const Options& options, Recorder* recorder) {
  switch (options.front_end) {
    case FrontEndKind::Sdl: {
      std::string why_not;
      if (auto window = sdl::MakeSdlFrontEnd(options, &why_not)) return window;
      throw std::runtime_error(why_not);
    }
    case FrontEndKind::Terminal:
      return terminal::MakeTerminalFrontEnd(options);
    case FrontEndKind::Auto: {
      // A scripted run (keys given, screens recorded) is a headless one wherever it runs.
      if (!options.keys.empty() || options.record_directory) break;
      if (auto window = sdl::MakeSdlFrontEnd(options, nullptr)) return window;
      if (terminal::TerminalAvailable()) return terminal::MakeTerminalFrontEnd(options);
      break;
    }
    case FrontEndKind::Headless:
      break;
  }
  return std::make_unique<HeadlessFrontEnd>(options.keys, recorder);
}

}  // namespace host
