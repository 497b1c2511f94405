// The hand-off to a DOS game, timed as a user sees it, on an X server (run it through
// bench/dos_handoff.sh, which starts Xvfb, and a window manager when asked): from the key after
// picture 96 to the game's first frame where the launcher's window is on the screen, and from the
// game's end (its last frame, red) to the continuation screen there. What is timed is what the
// screen shows at the middle of the launcher's window, whichever window shows it (the launcher's, a
// DOSBox window inside it or one of its own over it). Picture 96 is shown for each of the times
// HOLDS names before its key; each launcher named runs in turn, A B A B ..., in the same run.
//   dos_handoff GAME.COM DEMO_DIR RUNS HOLDS LAUNCHER [LAUNCHER...]
//   (HOLDS: seconds, comma-separated, such as 0.2,2)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "x_windows.h"

namespace {

using bench_x::Clock;
using bench_x::Median;
using bench_x::Ms;
using bench_x::Spawn;
using bench_x::WaitFor;
namespace fs = std::filesystem;

Display* display = nullptr;

// The launcher's window's inside, on the screen.
struct Area {
  Window window = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

std::optional<Area> LauncherWindow() {
  const auto found = bench_x::FindWindow(
      display, [](const std::string& name) { return name.ends_with("launcher"); });
  if (!found) return std::nullopt;
  Area area{found->window, 0, 0, found->width, found->height};
  Window child = 0;
  XTranslateCoordinates(display, found->window, DefaultRootWindow(display), 0, 0, &area.x, &area.y,
                        &child);
  return area;
}

// One line of what the screen shows across the area, as 0xRRGGBB.
std::vector<unsigned long> ScreenLine(const Area& area, int y) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y + y,
                            static_cast<unsigned>(area.width), 1, ~0UL, ZPixmap);
  if (image == nullptr) return pixels;
  for (int x = 0; x < area.width; ++x) pixels.push_back(XGetPixel(image, x, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

// The middle of the area in pure red (shift 16), green (8) or blue (0): DOSBox turns level 63
// into 252 or 255.
bool ShowsPure(const Area& area, int shift) {
  const auto line = ScreenLine(area, area.height / 2);
  if (line.empty()) return false;
  const unsigned long p = line[line.size() / 2];
  for (const int s : {0, 8, 16}) {
    const unsigned long level = (p >> s) & 0xFF;
    if (s == shift ? level < 0xF0 : level >= 16) return false;
  }
  return true;
}

// The continuation screen: its first rows black, its announcement in red in the middle.
bool ShowsContinuation(const Area& area) {
  const auto top = ScreenLine(area, area.height / 20);
  if (top.empty() || std::any_of(top.begin(), top.end(), [](unsigned long p) { return p != 0; }))
    return false;
  for (int y = area.height * 44 / 100; y < area.height * 48 / 100; ++y) {
    for (const unsigned long p : ScreenLine(area, y)) {
      if ((p >> 16) > 120 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100) return true;
    }
  }
  return false;
}

void PressKey(KeySym key) {
  const KeyCode code = XKeysymToKeycode(display, key);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  XSync(display, False);
}

struct Timing {
  double forth_ms = 0;  // key after picture 96 to the game's first frame
  double back_ms = 0;   // the game's last frame to the continuation screen
};

std::optional<Timing> RunOnce(const fs::path& launcher, const fs::path& game_dir, double hold_s) {
  const pid_t pid =
      Spawn({launcher.string(), "--frontend", "window", "--mute", "--dir", game_dir.string()}, {});
  const auto end = [pid](const char* what) -> std::optional<Timing> {
    if (what != nullptr) std::fprintf(stderr, "dos_handoff: %s\n", what);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
  };
  std::optional<Area> area;
  if (!WaitFor([&] { return (area = LauncherWindow()).has_value(); })) return end("no window");
  XSetInputFocus(display, area->window, RevertToPointerRoot, CurrentTime);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  PressKey(XK_b);
  std::this_thread::sleep_for(std::chrono::duration<double>(hold_s));  // picture 96 is up
  area = LauncherWindow();
  if (!area) return end("the window went");
  const auto key = Clock::now();
  PressKey(XK_k);
  Timing timing;
  if (!WaitFor([&] { return ShowsPure(*area, 8); })) return end("the game never showed");
  timing.forth_ms = Ms(Clock::now() - key);
  // The game's last frame: its red one, or where that one never reaches the screen (the
  // launcher's window covers the game's first), the last green one seen.
  auto game_end = Clock::now();
  bool red_seen = false;
  if (!WaitFor([&] {
        const auto now = LauncherWindow();
        if (now && ShowsContinuation(*now)) return true;
        if (!red_seen && ShowsPure(*area, 16)) {
          red_seen = true;
          game_end = Clock::now();
        } else if (!red_seen && ShowsPure(*area, 8)) {
          game_end = Clock::now();
        }
        return false;
      })) {
    return end("no continuation screen");
  }
  timing.back_ms = Ms(Clock::now() - game_end);
  area = LauncherWindow();
  if (area) XSetInputFocus(display, area->window, RevertToPointerRoot, CurrentTime);
  PressKey(XK_space);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  PressKey(XK_space);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  end(nullptr);
  return timing;
}

std::string LoadAverage() {
  double one = 0;
  std::FILE* file = std::fopen("/proc/loadavg", "r");
  if (file != nullptr) {
    if (std::fscanf(file, "%lf", &one) != 1) one = 0;
    std::fclose(file);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", one);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: dos_handoff GAME.COM DEMO_DIR RUNS HOLDS LAUNCHER [LAUNCHER...]\n");
    return 2;
  }
  const fs::path game = argv[1];
  const fs::path demo = argv[2];
  const int runs = std::atoi(argv[3]);
  std::vector<double> holds;
  {
    std::istringstream list(argv[4]);
    std::string hold;
    while (std::getline(list, hold, ',')) holds.push_back(std::atof(hold.c_str()));
  }
  std::vector<fs::path> launchers(argv + 5, argv + argc);
  display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "dos_handoff: no X display\n");
    return 1;
  }
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

  char scratch_pattern[] = "/tmp/dos-handoff-XXXXXX";
  const fs::path scratch = mkdtemp(scratch_pattern);
  const fs::path game_dir = scratch / "game";
  fs::create_directories(game_dir);
  for (const char* picture : {"dm96.v", "dm97.v"})
    fs::copy_file(demo / picture, game_dir / picture);
  fs::copy_file(game, game_dir / "ZK2.EXE");

  // [launcher][hold] -> timings
  std::vector<std::vector<std::vector<Timing>>> timings(
      launchers.size(), std::vector<std::vector<Timing>>(holds.size()));
  std::vector<std::string> loads;
  int failures = 0;
  for (int run = 0; run < runs; ++run) {
    for (std::size_t h = 0; h < holds.size(); ++h) {
      for (std::size_t l = 0; l < launchers.size(); ++l) {
        const auto timing = RunOnce(launchers[l], game_dir, holds[h]);
        if (!timing) {
          // Told, and left out of the medians.
          std::printf("run %d: %s, picture 96 for %.1f s: failed\n", run + 1,
                      launchers[l].string().c_str(), holds[h]);
          ++failures;
          continue;
        }
        timings[l][h].push_back(*timing);
        std::printf("run %d: %s, picture 96 for %.1f s: key to the game %.0f ms, back %.0f ms\n",
                    run + 1, launchers[l].string().c_str(), holds[h], timing->forth_ms,
                    timing->back_ms);
        std::fflush(stdout);
      }
    }
    loads.push_back(LoadAverage());
  }
  std::printf("== medians of %d runs (load average after each run: ", runs);
  for (std::size_t i = 0; i < loads.size(); ++i)
    std::printf("%s%s", i ? ", " : "", loads[i].c_str());
  std::printf(")\n");
  for (std::size_t l = 0; l < launchers.size(); ++l) {
    for (std::size_t h = 0; h < holds.size(); ++h) {
      std::vector<double> forth;
      std::vector<double> back;
      for (const Timing& t : timings[l][h]) {
        forth.push_back(t.forth_ms);
        back.push_back(t.back_ms);
      }
      if (forth.empty()) continue;
      const auto [forth_min, forth_max] = std::minmax_element(forth.begin(), forth.end());
      std::printf(
          "== %s, picture 96 for %.1f s: key to the game's first frame %.0f ms (%.0f-%.0f), "
          "game's end to the continuation %.0f ms (%zu runs)\n",
          launchers[l].string().c_str(), holds[h], Median(forth), *forth_min, *forth_max,
          Median(back), forth.size());
    }
  }
  if (failures > 0) std::printf("== %d runs failed\n", failures);
  fs::remove_all(scratch);
  return failures > 0 ? 1 : 0;
}
