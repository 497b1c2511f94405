#include "host/front_ends.h"

#include <iostream>
#include <stdexcept>
#include <string>

#include "host/headless/headless_front_end.h"
#include "host/notice_line.h"
#include "host/window_module.h"
#ifdef _WIN32
#include "host/windows/no_terminal.h"
#include "host/windows/own_console.h"
#else
#include "host/terminal/tty.h"
#include "host/terminal_module.h"
#endif

namespace host {
namespace {

MadeFrontEnd Window(std::unique_ptr<pc::FrontEnd> window) {
  // The one place that knows it has made a window, and so the one that asks for its place.
  const auto* place = dynamic_cast<const DesktopWindow*>(window.get());
#ifdef _WIN32
  // Opened from the desktop, the launcher's console would stand empty beside its window.
  windows::LeaveOwnConsole();
#endif
  return {std::move(window), FrontEndKind::Sdl, place};
}

MadeFrontEnd Terminal(const Options& options) {
#ifdef _WIN32
  return {terminal::MakeTerminalFrontEnd(options), FrontEndKind::Terminal, nullptr};
#else
  return {LoadTerminalFrontEnd(options), FrontEndKind::Terminal, nullptr};
#endif
}

}  // namespace

MadeFrontEnd MakeFrontEnd(const Options& options, Recorder* recorder) {
  switch (options.front_end) {
    case FrontEndKind::Sdl: {
      std::string why_not;
      if (auto window = MakeWindowFrontEnd(options, &why_not)) return Window(std::move(window));
      throw std::runtime_error(why_not);
    }
    case FrontEndKind::Terminal:
      return Terminal(options);
    case FrontEndKind::Auto: {
      // A scripted run (keys given, screens recorded) is a headless one wherever it runs.
      if (!options.keys.empty() || options.record_directory) break;
      std::string no_window;
      if (auto window = MakeWindowFrontEnd(options, &no_window)) return Window(std::move(window));
      // A display that is named but cannot be reached is worth a word; no display at all is
      // the usual case on a console and needs none.
      if (DisplayNamed()) std::cerr << FormatNotice(no_window);
      const auto no_terminal = terminal::WhyNoTerminal();
      if (!no_terminal) return Terminal(options);
      std::cerr << FormatNotice(*no_terminal + "; running headless");
      break;
    }
    case FrontEndKind::Headless:
      break;
  }
  return {std::make_unique<HeadlessFrontEnd>(options.keys, recorder), FrontEndKind::Headless,
          nullptr};
}

}  // namespace host
