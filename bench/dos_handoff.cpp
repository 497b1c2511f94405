// The hand-off to a DOS game, timed as a user sees it, on an X server (run it through
// bench/dos_handoff.sh, which starts Xvfb): from the key after picture 96 to the game's first
// frame in DOSBox's window, beside a bare DOSBox start of the same program in the same run, and
// from the game's end (its last frame) to the continuation screen in the launcher's window.
//   dos_handoff LAUNCHER GAME.COM DEMO_DIR [RUNS [LAUNCHER OPTIONS...]]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "x_windows.h"

namespace {

using bench_x::Clock;
namespace fs = std::filesystem;

Display* display = nullptr;

using bench_x::Found;

// The viewable top-level window whose name `matches`.
std::optional<Found> FindWindow(const std::function<bool(const std::string&)>& matches) {
  return bench_x::FindWindow(display, matches);
}

bool IsDosBox(const std::string& name) {
  return name.starts_with("DOSBox");
}
bool IsLauncher(const std::string& name) {
  return name.ends_with("launcher");
}

std::vector<unsigned long> Line(const Found& found, int y) {
  return bench_x::Line(display, found, y);
}

// The middle of the window in pure red (shift 16), green (8) or blue (0): DOSBox turns level 63
// into 252 or 255.
bool ShowsPure(const Found& found, int shift) {
  const auto line = Line(found, found.height / 2);
  if (line.empty()) return false;
  const unsigned long p = line[line.size() / 2];
  for (const int s : {0, 8, 16}) {
    const unsigned long level = (p >> s) & 0xFF;
    if (s == shift ? level < 0xF0 : level >= 16) return false;
  }
  return true;
}
bool ShowsGreen(const Found& found) {
  return ShowsPure(found, 8);
}
bool ShowsRed(const Found& found) {
  return ShowsPure(found, 16);
}

// The continuation screen: its first rows black, its announcement in red in the middle.
bool ShowsContinuation(const Found& found) {
  const auto top = Line(found, found.height / 20);
  if (top.empty() || std::any_of(top.begin(), top.end(), [](unsigned long p) { return p != 0; }))
    return false;
  for (int y = found.height * 44 / 100; y < found.height * 48 / 100; ++y) {
    for (const unsigned long p : Line(found, y)) {
      if ((p >> 16) > 120 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100) return true;
    }
  }
  return false;
}

using bench_x::WaitFor;

void PressKey(KeySym key) {
  const KeyCode code = XKeysymToKeycode(display, key);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  XSync(display, False);
}

using bench_x::Median;
using bench_x::Ms;
using bench_x::Spawn;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: dos_handoff LAUNCHER GAME.COM DEMO_DIR [RUNS]\n");
    return 2;
  }
  const fs::path launcher = argv[1];
  const fs::path game = argv[2];
  const fs::path demo = argv[3];
  const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
  display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "dos_handoff: no X display\n");
    return 1;
  }
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

  char scratch_pattern[] = "/tmp/dos-handoff-XXXXXX";
  const fs::path scratch = mkdtemp(scratch_pattern);
  const fs::path game_dir = scratch / "game";
  const fs::path home = scratch / "home";
  fs::create_directories(game_dir);
  fs::create_directories(home);
  for (const char* picture : {"dm96.v", "dm97.v"})
    fs::copy_file(demo / picture, game_dir / picture);
  fs::copy_file(game, game_dir / "ZK2.EXE");

  std::vector<double> bare;
  std::vector<double> forth;
  std::vector<double> back;
  for (int run = 0; run < runs; ++run) {
    // DOSBox on its own, as a user starts it on the program; its home is a scratch one.
    const auto bare_start = Clock::now();
    const pid_t dosbox =
        Spawn({"dosbox", (game_dir / "ZK2.EXE").string(), "-exit"}, {"HOME=" + home.string()});
    if (!WaitFor([] {
          const auto w = FindWindow(IsDosBox);
          return w && ShowsGreen(*w);
        })) {
      std::fprintf(stderr, "dos_handoff: the bare DOSBox never showed the game\n");
      return 1;
    }
    bare.push_back(Ms(Clock::now() - bare_start));
    WaitFor([] { return !FindWindow(IsDosBox).has_value(); });
    waitpid(dosbox, nullptr, 0);

    std::vector<std::string> arguments = {launcher.string(), "--frontend", "window",
                                          "--mute",          "--dir",      game_dir.string()};
    for (int i = 5; i < argc; ++i) arguments.emplace_back(argv[i]);
    const pid_t pid = Spawn(arguments, {});
    std::optional<Found> window;
    if (!WaitFor([&] { return (window = FindWindow(IsLauncher)).has_value(); })) {
      std::fprintf(stderr, "dos_handoff: no launcher window\n");
      return 1;
    }
    XSetInputFocus(display, window->window, RevertToPointerRoot, CurrentTime);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    PressKey(XK_b);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // picture 96 is up
    const auto key = Clock::now();
    PressKey(XK_k);
    if (!WaitFor([] {
          const auto w = FindWindow(IsDosBox);
          return w && ShowsGreen(*w);
        })) {
      std::fprintf(stderr, "dos_handoff: the game never showed in DOSBox\n");
      return 1;
    }
    forth.push_back(Ms(Clock::now() - key));
    // The game's last frame: it ends as it shows (the launcher's DOSBox stays a moment longer,
    // for its batch file).
    WaitFor([] {
      const auto w = FindWindow(IsDosBox);
      return !w || ShowsRed(*w);
    });
    const auto game_end = Clock::now();
    if (!WaitFor([] {
          const auto w = FindWindow(IsLauncher);
          return w && ShowsContinuation(*w);
        })) {
      std::fprintf(stderr, "dos_handoff: no continuation screen\n");
      return 1;
    }
    back.push_back(Ms(Clock::now() - game_end));
    window = FindWindow(IsLauncher);
    if (window) XSetInputFocus(display, window->window, RevertToPointerRoot, CurrentTime);
    PressKey(XK_space);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PressKey(XK_space);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::printf("run %d: bare %.0f ms, key to the game %.0f ms, game end to continuation %.0f ms\n",
                run + 1, bare.back(), forth.back(), back.back());
  }
  const double b = Median(bare);
  const double f = Median(forth);
  std::printf("== bare DOSBox start to the game's first frame: %.0f ms (median of %d)\n", b, runs);
  std::printf("== key after picture 96 to the game's first frame: %.0f ms (%+.1f%%)\n", f,
              100 * (f - b) / b);
  std::printf("== game's end to the continuation screen: %.0f ms\n", Median(back));
  fs::remove_all(scratch);
  return 0;
}
