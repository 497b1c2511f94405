// The launcher in a browser page. The page fills the game directory of its file system (the
// demo, or the episode the user dropped) and starts the program with that directory's path.
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/run.h"
#include "frame/console_font.h"
#include "frame/notice_line.h"
#include "frame/translation.h"
#include "front_ends/web/page_bridge.h"
#include "front_ends/web/web_front_end.h"
#include "front_ends/web/web_game_runner.h"
#include "handoff/early_start.h"
#include "launcher/launcher_state.h"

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
  // The page's language, which the page chose from the browser's or the visitor's choice.
  host::UseLanguages({argc > 2 ? argv[2] : ""});
  try {
    host::web::WebGameRunner runner(launcher::LauncherState{}.game_program_name.data());
    host::RunSetup setup;
    const std::string game_directory = argc > 1 ? argv[1] : "/episode";
    setup.front_end = host::WithFirstPictureWait(
        std::make_unique<host::web::WebFrontEnd>(LoadFont(), game_directory),
        [&runner](const pc::Machine& machine) { runner.PrepareEarly(machine); });
    setup.game_runner = &runner;
    setup.attach_game_runner = [&runner](const pc::Machine& machine) { runner.Attach(machine); };
    setup.game_directory = game_directory;
    const host::RunResult result = host::RunLauncher(std::move(setup));
    switch (result.end) {
      case host::RunEnd::Exited:  // the page saw the exit screen
        return result.status;
      case host::RunEnd::Stopped:
        host::web::PageEnded(result.status);
        return result.status;
      case host::RunEnd::Failed:
        std::fputs(host::FormatNotice(host::TranslateNotice(result.told)).c_str(), stderr);
        host::web::PageNotice(host::NoticeLine(host::TranslateNotice(result.told)));
        break;
    }
  } catch (const std::exception& e) {
    std::fputs(host::FormatNotice(e.what()).c_str(), stderr);
    host::web::PageNotice(host::NoticeLine(e.what()));
  } catch (...) {
  }
  host::web::PageEnded(1);
  return 1;
}
