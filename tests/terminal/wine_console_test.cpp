// The Windows build's launcher in a console (Wine's, in a terminal): a message that names a folder
// of any letters shows them as they are, whatever the console's code page. Runs when
// LAUNCHER_WINDOWS_BINARY names the Windows launcher.exe (scripts/test does).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "terminal/tmux_harness.h"

namespace {

namespace fs = std::filesystem;
using tmux_testing::TmuxRun;
using tmux_testing::TmuxTest;

class WineConsoleTest : public TmuxTest {};

TEST_F(WineConsoleTest, TheWindowsLauncherNamesAFolderOfAnyLettersRightly) {
  const char* windows_launcher = std::getenv("LAUNCHER_WINDOWS_BINARY");
  if (windows_launcher == nullptr || *windows_launcher == '\0') {
    GTEST_SKIP() << "no Windows build named (LAUNCHER_WINDOWS_BINARY)";
  }
  testing_support::ScratchDirectory scratch;
  // Letters of three code pages, none of them the console's: the folder holds no pictures, so
  // the run names it twice.
  const std::string folder = "\u0418\u0433\u0440\u044b \u00d1/\u30b2\u30fc\u30e0";
  fs::create_directories(scratch.path() / fs::path(std::u8string(folder.begin(), folder.end())));
  const fs::path wrapper = scratch.path() / "launcher.sh";
  std::ofstream(wrapper) << "#!/bin/sh\nexec " << LAUNCHER_SOURCE_DIR << "/scripts/wine-run '"
                         << windows_launcher << "' \"$@\"\n";
  fs::permissions(wrapper, fs::perms::owner_all);
  TmuxRun::Setup setup;
  setup.columns = 250;  // each message on one line
  setup.program = wrapper.string();
  setup.front_end = "headless";
  setup.game_directory = (scratch.path() / folder).string();
  setup.arguments = {"--keys", "b,k,c"};
  TmuxRun run(setup);
  // Wine takes its time the first time round.
  ASSERT_TRUE(TmuxRun::WaitFor([&] { return run.Finished(); }, std::chrono::seconds(90)))
      << run.Tmux("capture-pane -p -t run");
  EXPECT_EQ(run.File("status.txt"), "0\n") << run.Tmux("capture-pane -p -t run");
  const std::string shown = "\\\u0418\u0433\u0440\u044b \u00d1\\\u30b2\u30fc\u30e0";
  EXPECT_TRUE(run.LinesContain("launcher: dm96.v: not found in ") && run.LinesContain(shown))
      << run.Tmux("capture-pane -p -t run");
}

}  // namespace
