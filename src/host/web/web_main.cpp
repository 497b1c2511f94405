// The launcher in a browser page. The page fills the game directory of its file system (the
// demo, or the episode the user dropped) and starts the program with that directory's path.
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/console_font.h"
#include "host/notice_line.h"
#include "host/web/page_bridge.h"
#include "host/web/web_front_end.h"
#include "host/web/web_game_runner.h"
#include "launcher/launcher.h"
#include "platform/machine.h"

namespace {

// Where the build puts the console font in the program's own file system.
constexpr const char* kFontPath = "/launcher/font.psf";

host::ConsoleFont LoadFont() {
  std::vector<std::uint8_t> bytes;
  if (const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(kFontPath, "rb"),
                                                               std::fclose);
      in) {
    std::array<std::uint8_t, 4096> chunk{};
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), in.get())) > 0;) {
      bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
  }
  return host::ConsoleFont::FromPsf(bytes, kFontPath);
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  try {
    const std::string directory = argc > 1 ? argv[1] : "/episode";
    host::web::WebFrontEnd front_end(LoadFont());
    host::web::WebGameRunner runner;
    pc::MachineOptions options;
    options.game_directory = directory;
    options.program_runner = &runner;
    auto machine = std::make_unique<pc::Machine>(front_end, options);
    runner.Attach(*machine);
    auto launcher = std::make_unique<launcher::Launcher>(*machine);
    try {
      machine->Boot();
      launcher::Run(*launcher);
    } catch (const pc::Terminated& end) {
      status = end.return_code;
    } catch (const pc::HostStop& stop) {
      host::web::PageEnded(stop.exit_status());
      status = stop.exit_status();
    }
  } catch (const std::exception& e) {
    std::fputs(host::FormatNotice(e.what()).c_str(), stderr);
    host::web::PageNotice(e.what());
    host::web::PageEnded(1);
    status = 1;
  } catch (...) {
    host::web::PageEnded(1);
    status = 1;
  }
  return status;
}
