// The launcher in a terminal, as a user runs it: in a tmux pane of its own tmux server, keys
// sent with send-keys, the screen read back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/dos_screen.h"
#include "support/run_program.h"
#include "terminal/tmux_harness.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using tmux_testing::Colour;
using tmux_testing::Colours;
using tmux_testing::ExpectColours;
using tmux_testing::Screen;
using tmux_testing::Text;
using tmux_testing::TmuxRun;
using tmux_testing::TmuxTest;
using tmux_testing::Utf32;

class TitleAndExit : public TmuxTest, public ::testing::WithParamInterface<Colours> {};

// The title screen's texts and colours as the title record pair leaves them, Ctrl+C and a
// stray key taken without effect, and ESC to the exit notice with the shell's prompt below it.
TEST_P(TitleAndExit, TitleScreenThenEscLeavesTheNoticeAndThePrompt) {
  const Colours colours = GetParam();
  TmuxRun run({80, 25, colours, {}, {}});
  ASSERT_TRUE(run.WaitForTitle()) << run.Tmux("capture-pane -p -t run");

  const Screen title = run.Capture();
  ASSERT_GE(title.size(), 25u);
  constexpr int kLightCyan = 0x0B, kLightBlue = 0x09, kCyan = 0x03, kRed = 0x04, kLightRed = 0x0C;
  EXPECT_EQ(Text(title, 1, 30, 53), U"ZEBOR KASTRIN  EN EUROPA");
  ExpectColours(title, 1, 30, 53, kLightCyan, colours);
  EXPECT_EQ(Text(title, 2, 40, 43), U"(II)");
  ExpectColours(title, 2, 40, 43, kLightBlue, colours);
  EXPECT_EQ(Text(title, 4, 33, 50), U"\"NOCHE DE ZAFIROS\"");
  ExpectColours(title, 4, 33, 50, kLightCyan, colours);
  EXPECT_EQ(Text(title, 8, 30, 53), U"Selecciona modo grafico:");
  ExpectColours(title, 8, 30, 53, kLightBlue, colours);
  EXPECT_EQ(Text(title, 10, 32, 51), U"a- CGA   [4 colores]");
  ExpectColours(title, 10, 32, 32, kLightCyan, colours);
  ExpectColours(title, 10, 33, 51, kCyan, colours);
  EXPECT_EQ(Text(title, 11, 32, 51), U"b- MCGA [32 colores]");
  EXPECT_EQ(Text(title, 13, 37, 46), U"ESC: Salir");
  ExpectColours(title, 13, 37, 39, kLightCyan, colours);
  ExpectColours(title, 13, 40, 46, kCyan, colours);
  EXPECT_EQ(Text(title, 17, 15, 68), U"ZEBOR KASTRIN es un personaje creado por  XAVO TERNADI");
  ExpectColours(title, 17, 15, 54, kRed, colours);
  ExpectColours(title, 17, 57, 68, kLightRed, colours);
  EXPECT_EQ(Text(title, 19, 24, 59), Utf32("Programación:  LUCAS y TEODORO BRAUX"));
  ExpectColours(title, 19, 24, 36, kRed, colours);
  ExpectColours(title, 19, 39, 59, kLightRed, colours);
  EXPECT_EQ(Text(title, 20, 28, 42), Utf32("Diseño gráfico:"));
  // Rows 0, 23 and 24 stay blank and black on black.
  ExpectColours(title, 0, 0, 79, 0, colours);
  ExpectColours(title, 24, 0, 79, 0, colours);

  // Ctrl+C is a key the menu ignores, as is x; the launcher goes on showing the title.
  run.SendKeys("C-c x");
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(run.Finished());
  EXPECT_TRUE(run.LinesContain("ESC: Salir"));

  run.SendKeys("Escape");
  ASSERT_TRUE(TmuxRun::WaitFor([&] { return run.Finished(); }))
      << run.Tmux("capture-pane -p -t run");
  EXPECT_EQ(run.File("status.txt"), "0\n");
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
  EXPECT_EQ(run.Format("#{alternate_on}"), "0");

  // The notice on the top line in yellow and the prompt on the line below; nothing else on the
  // terminal, whose blanks after the notice are its own.
  const Screen end = run.Capture();
  const std::u32string notice = Utf32("Fin del programa. ¡Hasta la próxima!");
  EXPECT_EQ(Text(end, 0, 0, 35), notice);
  ExpectColours(end, 0, 0, 35, 0x0E, colours);
  EXPECT_EQ(end[0][36].bg, Colour{});
  const std::vector<std::string> lines = run.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "prompt$");
  for (std::size_t row = 2; row < lines.size(); ++row) EXPECT_EQ(lines[row], "") << row;
  EXPECT_EQ(run.Format("#{cursor_y}"), "1");
}

INSTANTIATE_TEST_SUITE_P(Colours, TitleAndExit,
                         ::testing::Values(Colours::Sixteen, Colours::TrueColour),
                         [](const auto& param_info) {
                           return param_info.param == Colours::Sixteen ? "SixteenColours"
                                                                       : "TrueColour";
                         });

struct MenuKeyCase {
  const char* name;
  const char* key;
  bool mute;
  const char* game_answer;  // the stand-in game's key: 1 asks for the continuation screen
};

class MenuKeys : public TmuxTest, public ::testing::WithParamInterface<MenuKeyCase> {};

// F7 chooses CGA as a does, F8 MCGA as b does. Then the beep (the terminal's bell unless
// muted), the graphics screen in half blocks, the game with the terminal to itself (the stand-in
// draws its box over picture 97 in place: nothing is scrolled into the terminal's history), the
// continuation screen when the game ends with exit code 1, and the exit.
TEST_P(MenuKeys, AFunctionKeyChoosesAModeAndTheRunGoesOnToTheExit) {
  const MenuKeyCase& param = GetParam();
  std::vector<std::string> arguments = {"--trace", "trace.txt"};
  if (param.mute) arguments.push_back("--mute");
  TmuxRun run({80, 25, Colours::TrueColour, arguments, {}});
  ASSERT_TRUE(run.WaitForTitle());
  EXPECT_EQ(run.Format("#{window_bell_flag}"), "0");
  run.SendKeys(param.key);

  std::vector<std::string> graphics;  // the first screen in cell symbols
  std::string history_at_graphics;    // the lines scrolled into the history by then
  bool graphics_arriving = false;
  bool game_answered = false;
  bool continuation_seen = false;
  const bool finished = TmuxRun::WaitFor(
      [&] {
        if (run.Finished()) return true;
        const std::vector<std::string> lines = run.Lines();
        const auto shows = [&](const std::string& text) {
          return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
          });
        };
        if (graphics.empty() && shows("\u2580")) {
          // Taken at the next look, once the whole screen has surely arrived; the key wait after
          // picture 96 holds it until a key is sent.
          if (graphics_arriving) {
            graphics = lines;
            history_at_graphics = run.Format("#{history_size}");
          } else {
            graphics_arriving = true;
            std::this_thread::sleep_for(200ms);
            return false;
          }
        }
        if (!game_answered && shows("Your choice:")) {
          EXPECT_EQ(run.Format("#{history_size}"), history_at_graphics) << "the game scrolled";
          // Picture 97 round the box: its top row still in cell symbols.
          const std::u32string top = Utf32(lines.at(0));
          EXPECT_TRUE(std::any_of(top.begin(), top.end(), [](char32_t c) {
            return c >= U'\u2580' && c <= U'\u259F';
          })) << lines.at(0);
          run.SendKeys(param.game_answer);
          game_answered = true;
        } else if (!continuation_seen && shows("MURO DE ORO")) {
          // Red up to "de" and the blank after it, the magazine's name in light red, the next
          // episode in yellow inside its yellow stretch.
          const Screen screen = run.Capture();
          EXPECT_EQ(Text(screen, 11, 17, 62),
                    Utf32("Continuara en el proximo número de QUIMBOLERA:"));
          ExpectColours(screen, 11, 17, 51, 0x04, Colours::TrueColour);
          ExpectColours(screen, 11, 52, 62, 0x0C, Colours::TrueColour);
          EXPECT_EQ(Text(screen, 12, 35, 45), U"MURO DE ORO");
          ExpectColours(screen, 12, 17, 62, 0x0E, Colours::TrueColour);
          continuation_seen = true;
        } else if (!graphics.empty()) {
          // The key wait after picture 96, the continuation screen; none before picture 96 has
          // been seen, or a slow machine's first look could already find the game over it.
          run.SendKeys("Space");
        }
        std::this_thread::sleep_for(200ms);
        return false;
      },
      30s);
  ASSERT_TRUE(finished) << run.Tmux("capture-pane -p -t run");
  EXPECT_EQ(run.File("status.txt"), "0\n");
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
  EXPECT_NE(run.Lines().at(0).find("Fin del programa."), std::string::npos);

  // The graphics screen: 320 x 200 as 67 x 25 cells of block elements (U+2580-259F) and blanks
  // in an 80 x 25 terminal (inside tmux, symbols rather than pixels).
  ASSERT_EQ(graphics.size(), 25u);
  std::size_t widest = 0;
  for (const std::string& line : graphics) {
    const std::u32string cells = Utf32(line);
    widest = std::max(widest, cells.size());
    EXPECT_LE(cells.size(), 67u);
    for (const char32_t cell : cells) {
      EXPECT_TRUE(cell == U' ' || (cell >= U'\u2580' && cell <= U'\u259F')) << line;
    }
  }
  EXPECT_EQ(widest, 67u);

  EXPECT_TRUE(game_answered) << "the game asked on the terminal";
  EXPECT_EQ(continuation_seen, std::string(param.game_answer) == "1");

  // The beep: port 61h written with its gate and data bits both set, and the bell with it.
  const std::string trace = run.File("trace.txt");
  bool sounded = false;
  static const std::regex kPort61("out 61 ([0-9a-f]{2})");
  for (auto it = std::sregex_iterator(trace.begin(), trace.end(), kPort61);
       it != std::sregex_iterator(); ++it) {
    if ((std::stoi((*it)[1], nullptr, 16) & 0x03) == 0x03) sounded = true;
  }
  EXPECT_TRUE(sounded);
  EXPECT_EQ(run.Format("#{window_bell_flag}"), param.mute ? "0" : "1");
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeys,
                         ::testing::Values(MenuKeyCase{"F7ThenContinued", "F7", false, "1"},
                                           MenuKeyCase{"F8MutedThenTheEnd", "F8", true, "0"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A game directory with no pictures and no game: the run goes on as after exit code 0, and what
// went wrong is printed once the terminal has been given back, between the notice and the
// prompt.
TEST_F(TmuxTest, MessagesOfTheRunFollowTheExitNotice) {
  testing_support::ScratchDirectory empty;
  // Wide enough for the messages, which name the directory, to stay on one line each.
  TmuxRun run({160, 25, Colours::Sixteen, {}, empty.path().string()});
  ASSERT_TRUE(run.WaitForTitle());
  run.SendKeys("a");
  ASSERT_TRUE(TmuxRun::WaitFor([&] {
    if (run.Finished()) return true;
    run.SendKeys("Space");  // the key wait after picture 96
    std::this_thread::sleep_for(200ms);
    return false;
  })) << run.Tmux("capture-pane -p -t run");
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
  std::vector<std::string> lines = run.Lines();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front().rfind("Fin del programa.", 0), 0u);
  EXPECT_EQ(lines.back(), "prompt$");
  bool game_message = false;
  for (std::size_t row = 1; row + 1 < lines.size(); ++row) {
    EXPECT_EQ(lines[row].rfind("launcher: ", 0), 0u) << lines[row];
    if (lines[row].find("cannot start the game") != std::string::npos) game_message = true;
  }
  EXPECT_TRUE(game_message) << run.Tmux("capture-pane -p -t run");
}

// The terminal front end is a module of the program's own: a launcher without it says so in one
// line on the terminal and leaves it as it found it.
TEST_F(TmuxTest, WithoutTheTerminalModuleTheRunIsOneLine) {
  testing_support::ScratchDirectory folder;
  const fs::path program = folder.path() / "launcher";
  fs::copy_file(LAUNCHER_BINARY, program);
  TmuxRun::Setup setup;
  setup.columns = 200;  // the line names both places looked in
  setup.program = program.string();
  TmuxRun run(setup);
  ASSERT_TRUE(TmuxRun::WaitFor([&] { return run.Finished(); }))
      << run.Tmux("capture-pane -p -t run");
  EXPECT_EQ(run.File("status.txt"), "1\n");
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
  std::vector<std::string> lines = run.Lines();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  ASSERT_EQ(lines.size(), 2u) << run.Tmux("capture-pane -p -t run");
  for (const char* words : {"the terminal front end is not installed", "launcher-terminal.so",
                            folder.path().c_str(), "lib/launcher"}) {
    EXPECT_NE(lines[0].find(words), std::string::npos) << lines[0];
  }
  EXPECT_EQ(lines[1], "prompt$");
}

// A DOS game needs a window of DOSBox's own: with no display, the launcher says so in one line
// and goes on as after a game that could not start, without starting DOSBox.
TEST_F(TmuxTest, ADosGameWithNoDisplayIsToldInOneLineAndTheRunGoesOn) {
  testing_support::ScratchDirectory game;
  testing_support::PutScreenProbe(game.path());
  TmuxRun run({160, 25, Colours::Sixteen, {}, game.path().string()});
  ASSERT_TRUE(run.WaitForTitle());
  run.SendKeys("a");
  ASSERT_TRUE(TmuxRun::WaitFor([&] {
    if (run.Finished()) return true;
    run.SendKeys("Space");
    std::this_thread::sleep_for(200ms);
    return false;
  })) << run.Tmux("capture-pane -p -t run");
  std::vector<std::string> notices;
  for (const std::string& line : run.Lines()) {
    if (line.starts_with("launcher: ")) notices.push_back(line);
  }
  EXPECT_EQ(notices, std::vector<std::string>{
                         "launcher: cannot start the game: ZK2.EXE is a DOS program; running it "
                         "needs a display for DOSBox"});
  EXPECT_FALSE(fs::exists(game.path() / testing_support::kScreenProbeOutput));
  EXPECT_EQ(run.File("status.txt"), "0\n");
}

class Signals : public TmuxTest, public ::testing::WithParamInterface<int> {};

// A signal from outside in the middle of the run: the terminal's modes as they were, no
// alternate screen, the reason on standard error below the launcher's screen.
TEST_P(Signals, TheTerminalIsGivenBackAsItWas) {
  const int signal_number = GetParam();
  TmuxRun run({80, 25, Colours::Sixteen, {}, {}});
  ASSERT_TRUE(run.WaitForTitle());
  const pid_t pid = std::stoi(run.File("pid.txt"));
  ASSERT_EQ(kill(pid, signal_number), 0);
  ASSERT_TRUE(TmuxRun::WaitFor([&] { return run.Finished(); }))
      << run.Tmux("capture-pane -p -t run");
  EXPECT_EQ(run.File("status.txt"), std::to_string(128 + signal_number) + "\n");
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
  EXPECT_EQ(run.Format("#{alternate_on}"), "0");
  std::vector<std::string> lines = run.Lines();
  ASSERT_GE(lines.size(), 25u);
  // The program ends by the signal, as every front end's run does; a shell reports that itself
  // for all but SIGINT ("Terminated", "Hangup"), on a line of its own that scrolls the pane by one.
  const bool shell_reports = signal_number != SIGINT;
  if (shell_reports) lines.insert(lines.begin(), std::string());
  // The title stays where it was; the message and the prompt follow its last line (row 22).
  EXPECT_NE(lines[13].find("ESC: Salir"), std::string::npos) << run.Tmux("capture-pane -p -t run");
  EXPECT_EQ(lines[23].rfind("launcher: ended by signal " + std::to_string(signal_number) + " (", 0),
            0u)
      << lines[23];
  EXPECT_EQ(lines[24 + (shell_reports ? 1 : 0)], "prompt$");
}

INSTANTIATE_TEST_SUITE_P(FromOutside, Signals, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& param_info) {
                           return param_info.param == SIGINT    ? "Sigint"
                                  : param_info.param == SIGTERM ? "Sigterm"
                                                                : "Sighup";
                         });

// A terminal smaller than the screen is told so on its last line and shows the part that fits;
// when it grows, the whole screen comes back.
TEST_F(TmuxTest, AResizeRedrawsTheScreen) {
  TmuxRun run({80, 25, Colours::Sixteen, {}, {}});
  ASSERT_TRUE(run.WaitForTitle());
  run.Resize(70, 20);
  ASSERT_TRUE(TmuxRun::WaitFor([&] { return run.LinesContain("Needs 80 x 25"); }))
      << run.Tmux("capture-pane -p -t run");
  std::vector<std::string> lines = run.Lines();
  ASSERT_EQ(lines.size(), 20u);
  // The wording that fits in 70 columns, with what to do.
  EXPECT_EQ(lines[19].rfind(" Needs 80 x 25 cells, has 70 x 20: enlarge the terminal", 0), 0u);
  EXPECT_NE(lines[1].find("ZEBOR KASTRIN  EN EUROPA"), std::string::npos);
  EXPECT_NE(lines[13].find("ESC: Salir"), std::string::npos) << run.Tmux("capture-pane -p -t run");
  const Screen small = run.Capture();
  EXPECT_TRUE(small[19][1].reverse);

  run.Resize(90, 30);
  ASSERT_TRUE(TmuxRun::WaitFor([&] { return !run.LinesContain("Needs 80 x 25"); }));
  lines = run.Lines();
  EXPECT_NE(lines[22].find("QUIMBOLERA"), std::string::npos);
  run.SendKeys("Escape");
  ASSERT_TRUE(TmuxRun::WaitFor([&] { return run.Finished(); }));
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
}

}  // namespace

namespace {

// --- the terminal while the game has it ---

struct GameTerminalCase {
  const char* name;
  // The game's script: it writes `ready` once it runs, as far as it goes.
  const char* game;
  // What happens once the game is ready: "C-c" typed, or a signal sent to the launcher.
  const char* keys;
  int signal;
  int status;
  bool continuation;  // the continuation screen comes, and a key goes on from it
  const char* told;   // the launcher's one line below its last screen, "" for none
  const char* front_end = "terminal";
  std::vector<std::string> arguments = {};
};

void PrintTo(const GameTerminalCase& c, std::ostream* out) {
  *out << c.name;
}

class GameTerminal : public TmuxTest, public ::testing::WithParamInterface<GameTerminalCase> {};

// Ctrl+C and Ctrl+\ at the terminal while the game runs are the game's, whatever it makes of
// them; the terminal is given back as the user had it, whatever the game did to it, also when a
// signal from outside ends the launcher while the game runs.
TEST_P(GameTerminal, TheGameHasTheKeysAndTheTerminalComesBackAsItWas) {
  const GameTerminalCase& c = GetParam();
  testing_support::ScratchDirectory game;
  for (const char* name : {"dm96.c", "dm97.c"}) {
    fs::copy_file(fs::path(LAUNCHER_BUILD_DIR) / "demo" / name, game.path() / name);
  }
  const std::string script = std::string("#!/bin/sh\n") + c.game + "\n";
  std::ofstream(game.path() / "zk2.exe") << script;
  fs::permissions(game.path() / "zk2.exe", fs::perms::owner_all);
  TmuxRun run({120, 25, Colours::Sixteen, c.arguments, game.path().string(), c.front_end});
  if (std::string_view(c.front_end) == "terminal") {
    ASSERT_TRUE(run.WaitForTitle());
    run.SendKeys("a");
  }
  ASSERT_TRUE(TmuxRun::WaitFor([&] {
    if (fs::exists(game.path() / "ready")) return true;
    // The key wait after picture 96; a headless run has its keys already.
    if (std::string_view(c.front_end) == "terminal") run.SendKeys("Space");
    std::this_thread::sleep_for(300ms);
    return false;
  })) << run.Tmux("capture-pane -p -t run");
  const pid_t group = std::stoi(testing_support::ReadFileText(game.path() / "ready"));
  std::this_thread::sleep_for(200ms);
  if (*c.keys != '\0') run.SendKeys(c.keys);
  if (c.signal != 0) {
    ASSERT_EQ(kill(std::stoi(run.File("pid.txt")), c.signal), 0);
  }

  if (c.continuation) {
    ASSERT_TRUE(TmuxRun::WaitFor([&] { return run.LinesContain("Continuara"); }))
        << run.Tmux("capture-pane -p -t run");
    std::this_thread::sleep_for(300ms);
    run.SendKeys("Space");
  }
  ASSERT_TRUE(TmuxRun::WaitFor([&] { return run.Finished(); }))
      << run.Tmux("capture-pane -p -t run");
  EXPECT_EQ(run.File("status.txt"), std::to_string(c.status) + "\n");
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
  EXPECT_EQ(run.Format("#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{keypad_flag}"),
            "0 1 0 0");
  std::vector<std::string> lines = run.Lines();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines.back(), "prompt$");
  std::vector<std::string> told;
  for (const std::string& line : lines) {
    if (line.starts_with("launcher: ")) told.push_back(line);
  }
  if (*c.told == '\0') {
    EXPECT_TRUE(told.empty()) << testing::PrintToString(told);
  } else {
    ASSERT_EQ(told.size(), 1u) << run.Tmux("capture-pane -p -t run");
    EXPECT_EQ(told[0].rfind(c.told, 0), 0u) << told[0];
  }
  // Nothing of the game's process group is left.
  bool gone = false;
  for (int i = 0; i < 300 && !gone; ++i) {
    gone = kill(-group, 0) != 0 && errno == ESRCH;
    if (!gone) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(gone) << "a process of the game's group is still running";
}

// A game that takes the terminal over: no echo, no line editing, the alternate screen, mouse
// reporting, the application keypad and no cursor; then it writes its process group into `ready`
// and waits with a child of its own in that group. With the terminal's signal keys on (ISIG) or
// in raw mode.
#define UNRULY "printf '\\033[?1049h\\033[?1000h\\033[?1006h\\033[?25l\\033='; "
#define KEYS_ON "stty -echo -icanon; " UNRULY
#define RAW "stty raw -echo -opost; " UNRULY
#define WAITS "cut -d' ' -f5 /proc/$$/stat > ready; sleep 60 & wait"

INSTANTIATE_TEST_SUITE_P(
    WhileTheGameRuns, GameTerminal,
    ::testing::Values(
        GameTerminalCase{"CtrlCEndsTheGameAndTheRunGoesOn", "trap 'exit 1' INT; " KEYS_ON WAITS,
                         "C-c", 0, 0, true, ""},
        GameTerminalCase{"CtrlBackslashIsTheGamesToo", "trap 'exit 1' QUIT; " KEYS_ON WAITS,
                         "C-\\\\", 0, 0, true, ""},
        GameTerminalCase{"AGameThatLeavesTheTerminalRaw",
                         RAW "cut -d' ' -f5 /proc/$$/stat > ready; sleep 1; exit 1", "", 0, 0, true,
                         ""},
        // The launcher never takes the terminal here, and gives it back as the game found it.
        GameTerminalCase{"AGameThatLeavesTheTerminalRawHeadless",
                         "stty raw -echo -opost; cut -d' ' -f5 /proc/$$/stat > ready; sleep 1; "
                         "exit 1",
                         "",
                         0,
                         0,
                         false,
                         "",
                         "headless",
                         {"--keys", "a,k,c"}},
        GameTerminalCase{"SigtermFromOutside", RAW WAITS, "", SIGTERM, 128 + SIGTERM, false,
                         "launcher: ended by signal 15"},
        GameTerminalCase{"SigintFromOutside", KEYS_ON WAITS, "", SIGINT, 128 + SIGINT, false,
                         "launcher: ended by signal 2"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
