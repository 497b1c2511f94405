// The Windows build's launcher in a console (Wine's, in a terminal): a message that names a folder
// of any letters shows them as they are, whatever the console's code page; the terminal front end
// takes the console's keys, runs the game there and gives the terminal back. Runs when
// LAUNCHER_WINDOWS_BINARY names the Windows launcher.exe (scripts/test does).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "terminal/tmux_harness.h"

namespace {

namespace fs = std::filesystem;
using tmux_testing::TmuxRun;
using tmux_testing::TmuxTest;

class WineConsoleTest : public TmuxTest {};

// A script in `folder` that runs the Windows `program` under Wine with its arguments.
std::string UnderWine(const fs::path& folder, const fs::path& program) {
  const fs::path wrapper = folder / "launcher.sh";
  std::ofstream(wrapper) << "#!/bin/sh\nexec " << LAUNCHER_SOURCE_DIR << "/scripts/wine-run '"
                         << program.string() << "' \"$@\"\n";
  fs::permissions(wrapper, fs::perms::owner_all);
  return wrapper.string();
}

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
  TmuxRun::Setup setup;
  setup.columns = 250;  // each message on one line
  setup.program = UnderWine(scratch.path(), windows_launcher);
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

// The Windows terminal front end in Wine's console, started through launcher.com: its keys come as
// the console's input records (which Wine makes of what the terminal sends), the demo goes through
// MCGA and the stand-in game on the same console (its answer 1 brings the continuation screen), and
// the terminal is given back as it was. What the screens look like is not compared: Wine's console
// takes the virtual-terminal mode but keeps the sequences in its cells as text, and draws those
// over them.
TEST_F(WineConsoleTest, TheWindowsTerminalFrontEndRunsTheDemoWithTheConsolesKeys) {
  const char* windows_launcher = std::getenv("LAUNCHER_WINDOWS_BINARY");
  if (windows_launcher == nullptr || *windows_launcher == '\0') {
    GTEST_SKIP() << "no Windows build named (LAUNCHER_WINDOWS_BINARY)";
  }
  testing_support::ScratchDirectory scratch;
  TmuxRun::Setup setup;
  // Typed as `launcher` in a console, which starts launcher.com: it waits for launcher.exe, which
  // the console would not.
  setup.program = UnderWine(scratch.path(), fs::path(windows_launcher).replace_extension(".com"));
  setup.game_directory = (fs::path(windows_launcher).parent_path() / "../../demo").string();
  setup.arguments = {"--mute", "--trace", (scratch.path() / "trace.txt").string()};
  TmuxRun run(setup);
  // Wine takes its time the first time round. The title's words show (if not all of them).
  ASSERT_TRUE(TmuxRun::WaitFor([&] { return run.LinesContain("ZEBOR") || run.Finished(); },
                               std::chrono::seconds(90)))
      << run.Tmux("capture-pane -p -t run");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  run.SendKeys("b");
  // 1 goes on from picture 96, is the stand-in's answer and ends the continuation screen.
  EXPECT_TRUE(TmuxRun::WaitFor(
      [&] {
        run.SendKeys("1");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return run.Finished();
      },
      std::chrono::seconds(40)));
  EXPECT_EQ(run.File("status.txt"), "0\n");
  const std::string trace = testing_support::ReadFileText(scratch.path() / "trace.txt");
  EXPECT_NE(trace.find("int10 ah=00 al=13"), std::string::npos) << "MCGA was not chosen";
  EXPECT_NE(trace.find("int21 ah=4d -> ax=0001"), std::string::npos)
      << "the stand-in did not end with exit code 1";
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
}

}  // namespace
