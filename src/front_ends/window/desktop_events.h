// Waiting for the desktop's next event at the cost of one system call. SDL, asked for events,
// looks at the display connection a dozen times over; a launcher polling its keyboard every few
// milliseconds would spend a noticeable part of a core on that. On X11 the connection itself is
// watched, and SDL is asked only when something has arrived there.
#pragma once

#include <SDL.h>

#include <chrono>

namespace host::window {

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

}  // namespace host::window
