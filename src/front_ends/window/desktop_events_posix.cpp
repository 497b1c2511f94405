#include <SDL_syswm.h>
#include <poll.h>

#include "front_ends/window/desktop_events.h"
#include "os/signal_owner.h"

namespace host::window {

DesktopEvents::DesktopEvents(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr) {
    x11_display_ = info.info.x11.display;
    connection_fd_ = ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
}

bool DesktopEvents::Wait(std::chrono::milliseconds timeout) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (connection_fd_ >= 0) {
    // Events that Xlib has already read (while drawing, say) are waiting in its own queue.
    if (QLength(static_cast<Display*>(x11_display_)) > 0) return true;
    // A signal for the run ends the wait as the desktop's events do.
    pollfd watched[3] = {
        {connection_fd_, POLLIN, 0}, {SignalDescriptor(), POLLIN, 0}, {other_fd_, POLLIN, 0}};
    return poll(watched, other_fd_ >= 0 ? 3 : 2, static_cast<int>(timeout.count())) != 0;
  }
#endif
  SDL_WaitEventTimeout(nullptr, static_cast<int>(timeout.count()));
  return true;
}

}  // namespace host::window
