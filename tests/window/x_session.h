// Helpers for the window tests: an X server of their own (Xvfb), the launcher run as a process
// on it, the window's pixels as the X server holds them, and key presses through the server's
// XTEST extension, as a keyboard makes them.
#pragma once

// The launcher's headers first: X11's macros (CursorShape, None, Status) would change them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frame/rasteriser.h"
#include "support/child_process.h"
#include "support/run_program.h"

namespace window_testing {

using namespace std::chrono_literals;

inline std::optional<std::filesystem::path> FindProgram(const std::string& name) {
  return testing_support::FindOnPath(name);
}

// Polls `done` every 20 ms until it holds or `timeout` passes; whether it held.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// A child process with its standard output and error in files; killed if still running when
// the object goes away.
using testing_support::ChildProcess;

// Xvfb on a display number it chooses itself, with one screen of `width` x `height`.
class XvfbServer {
 public:
  static bool Installed() { return FindProgram("Xvfb").has_value(); }

  XvfbServer(int width, int height) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Xvfb writes the display number it took once it is ready for clients.
    testing_support::ReportPipe ready;
    testing_support::SpawnOptions options;
    options.descriptor_3 = ready.write_end();
    pid_ = testing_support::SpawnProgram({FindProgram("Xvfb")->string(), "-displayfd", "3",
                                          "-screen", "0", screen, "-nolisten", "tcp"},
                                         options);
    const std::string number = ready.ReadLine(10s);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_name_ = ":" + number;
    // Windows come and go (SDL's own helper windows too) while the test looks at them: a
    // request about one that has gone fails, and the test carries on.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(display_name_.c_str());
    if (display_ == nullptr) throw std::runtime_error("cannot connect to Xvfb at " + display_name_);
  }
  ~XvfbServer() {
    if (display_ != nullptr) XCloseDisplay(display_);
    kill(pid_, SIGTERM);
    int ignored = 0;
    waitpid(pid_, &ignored, 0);
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& name() const { return display_name_; }
  Display* display() const { return display_; }
  // The environment entries that put a program's windows on this server.
  // Sanitizer builds do not look for leaks there: the desktop bus and GL libraries that SDL
  // loads keep allocations of their own to the end.
  std::vector<std::string> environment() const {
    return {"DISPLAY=" + display_name_, "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"};
  }

  // The viewable top-level windows, bottom first.
  std::vector<Window> ViewableWindows() const {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children,
                    &count)) {
      return found;
    }
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, children[i], &attributes) &&
          attributes.map_state == IsViewable) {
        found.push_back(children[i]);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }
  // The title of `window`, or "" when it has none.
  std::string WindowName(Window window) const {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display_, window, &name) && name != nullptr) title = name;
    if (name != nullptr) XFree(name);
    return title;
  }
  // The viewable top-level window named `title`, or whose title ends in " - " and `title` (the
  // launcher names its window after the game directory), or 0; under a window manager, inside
  // the frame it put it in.
  Window FindWindow(const std::string& title) const {
    const auto named = [&](Window window) {
      const std::string name = WindowName(window);
      return name == title || name.ends_with(" - " + title);
    };
    for (const Window window : ViewableWindows()) {
      if (named(window)) return window;
      if (!WindowName(window).empty()) continue;
      Window root_return = 0;
      Window parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      Window found = 0;
      if (XQueryTree(display_, window, &root_return, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
          if (named(children[i])) found = children[i];
        }
      }
      if (children != nullptr) XFree(children);
      if (found != 0) return found;
    }
    return 0;
  }

  // The window inside `parent` (a game's window inside the launcher's) whose title starts
  // with `prefix`, or 0.
  Window FindChild(Window parent, const std::string& prefix) const {
    Window root_return = 0;
    Window grandparent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display_, parent, &root_return, &grandparent, &children, &count)) {
      for (unsigned i = 0; i < count && found == 0; ++i) {
        if (WindowName(children[i]).starts_with(prefix)) found = children[i];
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // What the window shows, as the X server holds it.
  host::Image Capture(Window window) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    return CaptureArea(window, 0, 0, attributes.width, attributes.height);
  }
  // What the screen shows where `window` is, whichever window shows it (or the desktop).
  host::Image CaptureScreenAt(Window window) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return CaptureArea(DefaultRootWindow(display_), x, y, attributes.width, attributes.height);
  }
  host::Image CaptureArea(Window window, int left, int top, int width, int height) const {
    host::Image image{width, height, {}};
    XImage* got = XGetImage(display_, window, left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (got == nullptr) return {};
    image.rgb.reserve(static_cast<std::size_t>(image.width * image.height) * 3);
    const bool words = got->bits_per_pixel == 32 && got->red_mask == 0xFF0000 &&
                       got->green_mask == 0xFF00 && got->blue_mask == 0xFF;
    for (int row = 0; row < image.height; ++row) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(
          got->data + static_cast<std::ptrdiff_t>(row) * got->bytes_per_line);
      for (int px = 0; px < image.width; ++px) {
        const unsigned long pixel = words ? line[px] : XGetPixel(got, px, row);
        image.rgb.push_back(static_cast<std::uint8_t>((pixel & got->red_mask) >> 16));
        image.rgb.push_back(static_cast<std::uint8_t>((pixel & got->green_mask) >> 8));
        image.rgb.push_back(static_cast<std::uint8_t>(pixel & got->blue_mask));
      }
    }
    XDestroyImage(got);
    return image;
  }
  // Where `window` is on the screen, and its size.
  XWindowAttributes Place(Window window) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &attributes.x,
                          &attributes.y, &child);
    return attributes;
  }
  // The desktop's own colour, where no window covers it.
  void PaintDesktop(unsigned long rgb) const {
    XSetWindowBackground(display_, DefaultRootWindow(display_), rgb);
    XClearWindow(display_, DefaultRootWindow(display_));
    XSync(display_, False);
  }

  // A key pressed and released on the keyboard, with `modifiers` (keysyms) held.
  void PressKeycode(KeyCode key, const std::vector<KeySym>& modifiers = {}) const {
    for (const KeySym m : modifiers)
      XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, m), True, 0);
    XTestFakeKeyEvent(display_, key, True, 0);
    XTestFakeKeyEvent(display_, key, False, 0);
    for (const KeySym m : modifiers)
      XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, m), False, 0);
    XSync(display_, False);
  }
  void PressKey(KeySym key, const std::vector<KeySym>& modifiers = {}) const {
    PressKeycode(XKeysymToKeycode(display_, key), modifiers);
  }
  void Focus(Window window) const {
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
  }
  // What a window manager sends when the user clicks the window's close button.
  void Close(Window window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
  }

 private:
  pid_t pid_ = 0;
  std::string display_name_;
  Display* display_ = nullptr;
};

// The window manager of a test's desktop, where one is installed (openbox); ended with it.
class WindowManager {
 public:
  explicit WindowManager(const XvfbServer& server) {
    const auto openbox = FindProgram("openbox");
    if (!openbox) return;
    testing_support::SpawnOptions options;
    options.extra_environment = server.environment();
    pid_ = testing_support::SpawnProgram({openbox->string()}, options);
    std::this_thread::sleep_for(1s);
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int ignored = 0;
    waitpid(pid_, &ignored, 0);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

inline host::Image ReadPng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    throw std::runtime_error(path.string() + ": cannot read the PNG");
  }
  png.format = PNG_FORMAT_RGB;
  host::Image image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    throw std::runtime_error(path.string() + ": damaged PNG");
  }
  return image;
}

// `image` enlarged `factor` times in both directions, each pixel a square block.
inline host::Image Enlarge(const host::Image& image, int factor) {
  host::Image big{image.width * factor, image.height * factor, {}};
  big.rgb.reserve(static_cast<std::size_t>(big.width * big.height) * 3);
  for (int y = 0; y < big.height; ++y) {
    for (int x = 0; x < big.width; ++x) {
      const host::Rgb c = image.At(x / factor, y / factor);
      big.rgb.insert(big.rgb.end(), {c.r, c.g, c.b});
    }
  }
  return big;
}

// How `shown` differs from `expected`, in words, for a failing test's message.
inline std::string Difference(const host::Image& shown, const host::Image& expected) {
  if (shown.width != expected.width || shown.height != expected.height) {
    return "the window is " + std::to_string(shown.width) + "x" + std::to_string(shown.height) +
           ", not " + std::to_string(expected.width) + "x" + std::to_string(expected.height);
  }
  int differing = 0;
  int first_x = -1;
  int first_y = -1;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.At(x, y) == expected.At(x, y)) continue;
      if (differing++ == 0) {
        first_x = x;
        first_y = y;
      }
    }
  }
  return std::to_string(differing) + " pixels differ, the first at " + std::to_string(first_x) +
         ", " + std::to_string(first_y);
}

inline bool SameImage(const host::Image& a, const host::Image& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// The window's own notice line over the foot of a window that the picture fills: `shown` is
// `expected` down to the line, and differs from it in the line, at most three lines of the
// font (16 lines each, and a margin) high.
inline ::testing::AssertionResult ShowsWithNoticeLine(const host::Image& shown,
                                                      const host::Image& expected) {
  if (shown.width != expected.width || shown.height != expected.height) {
    return ::testing::AssertionFailure() << Difference(shown, expected);
  }
  int first = -1;
  for (int y = 0; y < shown.height && first < 0; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.At(x, y) != expected.At(x, y)) {
        first = y;
        break;
      }
    }
  }
  if (first < 0) return ::testing::AssertionFailure() << "no notice line";
  if (first < shown.height - 3 * 16 - 4) {
    return ::testing::AssertionFailure() << "the window differs from line " << first << " on";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace window_testing
