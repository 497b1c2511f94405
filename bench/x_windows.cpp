/*
 * Lets a benchmark start a program, wait for its window and read that window's pixels through
 * Xlib. What FindWindow returns is handed to Line and ShowsAnythingAtTop, which go by the size
 * recorded in it, so a window that has been resized must be found again. Nothing is kept between
 * calls; the caller owns the display connection.
 */
#include "x_windows.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>

#include <algorithm>
#include <thread>

extern char** environ;

namespace bench_x {

namespace {

// The viewable window among `parent`'s children whose name `matches`; under a window manager
// the programs' windows are the children of its frames, one level down.
std::optional<Found> FindChild(Display* display, Window parent, int levels,
                               const std::function<bool(const std::string&)>& matches) {
  Window root = 0;
  Window grandparent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::optional<Found> found;
  if (!XQueryTree(display, parent, &root, &grandparent, &children, &count)) return found;
  // XQueryTree lists children from the bottom of the stack up, so of several matches the lowest
  // one is returned.
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable) {
      continue;
    }
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      if (matches(name)) found = Found{children[i], attributes.width, attributes.height};
      XFree(name);
    } else if (levels > 1) {
      // Only a child without a name is searched further; a named one that does not match is passed
      // over with all it contains.
      found = FindChild(display, children[i], levels - 1, matches);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

std::optional<Found> FindWindow(Display* display,
                                const std::function<bool(const std::string&)>& matches) {
  return FindChild(display, XDefaultRootWindow(display), 2, matches);
}

// Line `y` must lie inside the window, as XGetImage answers a rectangle reaching outside it with
// an X error. Empty when no image comes back.
std::vector<unsigned long> Line(Display* display, const Found& found, int y) {
  std::vector<unsigned long> pixels;
  XImage* image =
      XGetImage(display, found.window, 0, y, static_cast<unsigned>(found.width), 1, ~0UL, ZPixmap);
  if (image == nullptr) return pixels;
  for (int x = 0; x < found.width; ++x) pixels.push_back(XGetPixel(image, x, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

bool ShowsAnythingAtTop(Display* display, const Found& found, int lines) {
  // Asking for 50 lines of a window 30 high reads 30; an empty area is refused below because X
  // rejects a size of zero.
  lines = std::min(lines, found.height);
  if (lines <= 0 || found.width <= 0) return false;
  XImage* image = XGetImage(display, found.window, 0, 0, static_cast<unsigned>(found.width),
                            static_cast<unsigned>(lines), ~0UL, ZPixmap);
  if (image == nullptr) return false;
  bool shown = false;
  for (int y = 0; y < lines && !shown; ++y) {
    for (int x = 0; x < found.width && !shown; ++x)
      shown = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  }
  XDestroyImage(image);
  return shown;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto until = Clock::now() + limit;
  // The limit is checked only between calls, so a slow `done` can overrun it, and a limit of zero
  // returns false without asking.
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

// `arguments` must hold at least the program's name. The caller has to reap the child.
pid_t Spawn(std::vector<std::string> arguments, const std::vector<std::string>& extra) {
  std::vector<std::string> environment(extra);
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  std::vector<char*> argv;
  std::vector<char*> envp;
  // Pointers are taken only once both lists are complete, since a growing vector moves its
  // strings. posix_spawnp needs a null at the end of each array.
  for (auto& a : arguments) argv.push_back(a.data());
  for (auto& e : environment) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // Failure comes back as the return value, and pid is then unspecified, so it is set to -1 again.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Sorts its own copy. An even count gives the upper middle value: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace bench_x
