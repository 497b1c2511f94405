// What the benchmarks that time windows on an X server share: finding a program's top-level
// window by its name, reading its pixels, starting a program quietly and waiting for a moment.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bench_x {

using Clock = std::chrono::steady_clock;

struct Found {
  Window window = 0;
  int width = 0;
  int height = 0;
};

// The viewable top-level window whose name `matches` (under a window manager, inside its frame).
std::optional<Found> FindWindow(Display* display,
                                const std::function<bool(const std::string&)>& matches);

// The pixels of one line of a window, as 0xRRGGBB.
std::vector<unsigned long> Line(Display* display, const Found& found, int y);

// Whether any pixel of the window's top `lines` lines is not black.
bool ShowsAnythingAtTop(Display* display, const Found& found, int lines);

// Polls `done` every half millisecond until it holds or `limit` has passed.
bool WaitFor(const std::function<bool()>& done,
             std::chrono::seconds limit = std::chrono::seconds(30));

// Starts `arguments` (looked up in PATH) with `extra` before the environment, its output and
// errors thrown away; -1 when it cannot be started.
pid_t Spawn(std::vector<std::string> arguments, const std::vector<std::string>& extra);

double Ms(Clock::duration d);
double Median(std::vector<double> v);

}  // namespace bench_x
