/*
 * Asks the desktop, on systems other than Windows, what SDL does not tell or tells slowly: when
 * events have arrived, and whether a full screen request will be honoured. The X11 parts borrow
 * SDL's own display connection through SDL_GetWindowWMInfo and never close it, so a DesktopEvents
 * is of use only while that connection is open. Without X11, waiting falls back to SDL and full
 * screen counts as supported. The remaining functions look only at the environment and the file
 * system, apart from the one that hands the keyboard back.
 */
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif
#include <poll.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "front_ends/window/desktop_events.h"
#include "os/environment.h"
#include "os/signal_owner.h"

namespace host::window {

VideoDrivers DesktopVideoDrivers() {
  if (EnvironmentSet("SDL_VIDEODRIVER")) return {};
  std::string drivers;
  if (EnvironmentSet("DISPLAY")) drivers = "x11";
  // With both displays named this gives "x11,wayland", and SDL tries the drivers in that order.
  if (EnvironmentSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  return {drivers, true};
}

DesktopEvents::DesktopEvents(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo fails unless the caller has filled in the version first.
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
    // Only a timeout gives 0 and so false; a poll that fails or is interrupted gives -1, which
    // also sends the caller to SDL.
    return poll(watched, other_fd_ >= 0 ? 3 : 2, static_cast<int>(timeout.count())) != 0;
  }
#endif
  // The null event leaves what arrived in SDL's queue for the caller to fetch.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(timeout.count()));
  return true;
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The property `name` of `window`: its 32-bit items.
std::vector<unsigned long> Property(Display* display, ::Window window, const char* name,
                                    Atom type) {
  std::vector<unsigned long> items;
  // True means the atom is not created: None says that no client has ever used the name, so no
  // window can have the property.
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return items;
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual_type, &format,
                         &count, &left, &data) == Success &&
      data != nullptr && actual_type == type && format == 32) {
    // Xlib hands over 32-bit items as longs, 8 bytes each on 64-bit Linux, so a cast to a 32-bit
    // type would misread them.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

}  // namespace
#endif

bool WindowManagerTakesFullScreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
    return true;
  }
  Display* display = info.info.x11.display;
  const ::Window root = DefaultRootWindow(display);
  // A window manager names a window of its own on the root, which names itself again (a name
  // left by one that has gone leads to no such window, and the error of asking it is ignored).
  XSync(display, False);
  // Xlib's default handler ends the process on an error such as BadWindow. The XSync before this
  // lets errors of earlier requests reach the previous handler.
  const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const auto check = Property(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  // If the root names window 0x400003, that window must name 0x400003 too; a vanished one yields
  // an empty list, which does not match.
  const bool running =
      !check.empty() && Property(display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
  // Errors of the requests above must arrive before the previous handler is back.
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!running) return false;
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  for (const unsigned long atom : Property(display, root, "_NET_SUPPORTED", XA_ATOM)) {
    if (fullscreen != None && atom == fullscreen) return true;
  }
  return false;
#else
  (void)window;
  return true;
#endif
}

void TakeKeyboardBack(SDL_Window* window) {
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
}

bool GraphicsCardPresent() {
  std::error_code error;
  // With the error_code overloads a missing or unreadable /dev/dri ends the loop instead of
  // throwing, and the answer is false.
  for (std::filesystem::directory_iterator it("/dev/dri", error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

NoBusLaunch::NoBusLaunch() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat bus {};
  // Only a socket counts as a bus; another kind of file at that path does not.
  if (runtime != nullptr && *runtime != '\0' &&
      stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) {
    return;
  }
  // Stays false after the early returns, so the destructor leaves an address that was already
  // there alone.
  set_ = setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1) == 0;
}

NoBusLaunch::~NoBusLaunch() {
  if (set_) unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace host::window
