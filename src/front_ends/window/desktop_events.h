// Waiting for the desktop's next event at the cost of one system call. SDL, asked for events,
// looks at the display connection a dozen times over; a launcher polling its keyboard every few
// milliseconds would spend a noticeable part of a core on that. On X11 the connection itself is
// watched, and SDL is asked only when something has arrived there.
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>

namespace host::window {

// Which of SDL's video drivers the window may use. On Windows SDL's own Windows driver, always,
// whatever the environment says: nothing else SDL offers there opens a window. Elsewhere the
// drivers of the displays that the environment names (x11 for DISPLAY, wayland for
// WAYLAND_DISPLAY), unless the user chose SDL's driver (SDL_VIDEODRIVER): SDL would otherwise go
// on to draw off screen when the named display cannot be reached, and the user would look at a
// terminal that nothing is shown in.
struct VideoDrivers {
  std::string names;          // for SDL's hint, as a list; empty: the user's choice stands
  bool for_displays = false;  // the named displays' drivers: a failure means none answers there
};
VideoDrivers DesktopVideoDrivers();

class DesktopEvents {
 public:
  explicit DesktopEvents(SDL_Window* window);

  // Waits up to `timeout` for the display connection to have something to read. True when SDL
  // should look for events: something arrived, or the connection cannot be watched (then SDL's
  // own wait has run).
  bool Wait(std::chrono::milliseconds timeout);
  // Another descriptor whose input ends the wait as the desktop's events do (-1: none).
  void Watch(int fd) { other_fd_ = fd; }

 private:
  int connection_fd_ = -1;
  int other_fd_ = -1;
  void* x11_display_ = nullptr;
};

// Whether the desktop of `window` has a window manager that takes requests for full screen (on
// X11 one that says it supports _NET_WM_STATE_FULLSCREEN); true where that cannot be told. Without
// one SDL would take a window for full screen that the X server never made so.
bool WindowManagerTakesFullScreen(SDL_Window* window);

// `window` raised and given the keyboard, as after the game's window has gone. On Windows the
// system lets a program take the foreground only while it has it (or had the last input), and the
// game's window had both: the launcher's window joins the input of the window in front for the
// moment it takes it over, else Windows only flashes it in the taskbar and the keys go on to
// whatever had them (the console it was started from).
void TakeKeyboardBack(SDL_Window* window);

// Whether the system has a graphics card with a driver for drawing (on Linux a render node in
// /dev/dri): without one an accelerated renderer draws on the processor too, only more slowly to
// start and with many threads.
bool GraphicsCardPresent();

// While it lives, a video start of SDL's finds no desktop bus to launch. SDL connects to the
// session's bus as its video starts; where the session has none (no DBUS_SESSION_BUS_ADDRESS, no
// bus socket in XDG_RUNTIME_DIR), the bus library would try to launch one (dbus-launch), which
// costs the window's start some milliseconds for nothing. It then names no bus
// (DBUS_SESSION_BUS_ADDRESS=disabled:), and takes that back on its way, so that the game's
// environment is the launcher's. SDL tries a bus once only: after it has found none, it asks no
// more for the rest of the run.
class NoBusLaunch {
 public:
  NoBusLaunch();
  ~NoBusLaunch();
  NoBusLaunch(const NoBusLaunch&) = delete;
  NoBusLaunch& operator=(const NoBusLaunch&) = delete;

 private:
  bool set_ = false;
};

}  // namespace host::window
