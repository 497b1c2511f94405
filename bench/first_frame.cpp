// The launcher's first frame in its window, timed as a user sees it, on an X server (run it
// through bench/first_frame.sh, which starts Xvfb): from the start of the process to the title
// screen showing in the window, beside a bare SDL2 window (bare_window) of the same size started
// and timed the same way, in turn, in the same run. Also the peak resident memory and the
// threads of each process once its window shows.
//   first_frame LAUNCHER BARE_WINDOW [RUNS [LAUNCHER OPTIONS...]]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "x_windows.h"

namespace {

using bench_x::Clock;
using bench_x::Found;

Display* display = nullptr;

// What a process has taken so far: its peak resident memory in MB, and its threads.
struct Weight {
  double peak_mb = 0;
  int threads = 0;
};

Weight WeightOf(pid_t pid) {
  Weight weight;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) weight.peak_mb = std::atof(line.c_str() + 6) / 1024.0;
    if (line.starts_with("Threads:")) weight.threads = std::atoi(line.c_str() + 8);
  }
  return weight;
}

// Starts the program, waits until its window shows something other than black at its top (the
// title screen's first lines; the bare window's colour), and ends it. The time taken, in ms;
// a negative one when the window never showed.
double TimeFirstFrame(const std::vector<std::string>& arguments,
                      const std::function<bool(const std::string&)>& is_its_window,
                      Found* window_out = nullptr, Weight* weight = nullptr) {
  const auto start = Clock::now();
  const pid_t pid = bench_x::Spawn(arguments, {});
  if (pid < 0) return -1;
  std::optional<Found> window;
  const bool shown = bench_x::WaitFor([&] {
    window = bench_x::FindWindow(display, is_its_window);
    return window && bench_x::ShowsAnythingAtTop(display, *window, window->height / 10);
  });
  const double ms = bench_x::Ms(Clock::now() - start);
  if (shown && window_out != nullptr) *window_out = *window;
  if (weight != nullptr) *weight = WeightOf(pid);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  bench_x::WaitFor([&] { return !bench_x::FindWindow(display, is_its_window).has_value(); },
                   std::chrono::seconds(5));
  return shown ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: first_frame LAUNCHER BARE_WINDOW [RUNS [LAUNCHER OPTIONS...]]\n");
    return 2;
  }
  const std::string launcher = argv[1];
  const std::string bare = argv[2];
  const int runs = argc > 3 ? std::atoi(argv[3]) : 10;
  display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_frame: no X display\n");
    return 1;
  }
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

  char scratch_pattern[] = "/tmp/first-frame-XXXXXX";
  const std::filesystem::path game = mkdtemp(scratch_pattern);  // an empty game directory
  std::vector<std::string> launcher_run = {launcher, "--frontend", "window", "--dir",
                                           game.string()};
  for (int i = 4; i < argc; ++i) launcher_run.emplace_back(argv[i]);
  const auto is_launcher = [](const std::string& name) { return name.ends_with("launcher"); };
  const auto is_bare = [](const std::string& name) { return name == "bare SDL2 window"; };

  // A first run of each, not counted, warms the caches and tells the launcher window's size.
  Found size;
  if (TimeFirstFrame(launcher_run, is_launcher, &size) < 0) {
    std::fprintf(stderr, "first_frame: the launcher's title never showed\n");
    return 1;
  }
  const std::vector<std::string> bare_run = {bare, std::to_string(size.width),
                                             std::to_string(size.height)};
  if (TimeFirstFrame(bare_run, is_bare) < 0) {
    std::fprintf(stderr, "first_frame: the bare window never showed\n");
    return 1;
  }

  std::vector<double> launcher_ms;
  std::vector<double> bare_ms;
  std::vector<double> ratios;
  std::vector<double> launcher_mb;
  std::vector<double> bare_mb;
  Weight launcher_weight;
  Weight bare_weight;
  for (int run = 0; run < runs; ++run) {
    const double l = TimeFirstFrame(launcher_run, is_launcher, nullptr, &launcher_weight);
    const double b = TimeFirstFrame(bare_run, is_bare, nullptr, &bare_weight);
    launcher_mb.push_back(launcher_weight.peak_mb);
    bare_mb.push_back(bare_weight.peak_mb);
    if (l < 0 || b < 0) {
      std::fprintf(stderr, "first_frame: run %d: a window never showed\n", run + 1);
      return 1;
    }
    launcher_ms.push_back(l);
    bare_ms.push_back(b);
    ratios.push_back(l / b);
    std::printf("run %d: launcher %.0f ms, bare window %.0f ms, %.2f x\n", run + 1, l, b, l / b);
  }
  std::printf(
      "== window %d x %d; medians of %d runs: title visible %.1f ms, bare SDL2 window's "
      "first frame %.1f ms; ratio %.2f x (median of the pairs)\n",
      size.width, size.height, runs, bench_x::Median(launcher_ms), bench_x::Median(bare_ms),
      bench_x::Median(ratios));
  std::printf(
      "== peak resident memory at the first frame (medians): launcher %.1f MB, %d threads; "
      "bare SDL2 window %.1f MB, %d threads\n",
      bench_x::Median(launcher_mb), launcher_weight.threads, bench_x::Median(bare_mb),
      bare_weight.threads);
  std::filesystem::remove_all(game);
  return 0;
}
