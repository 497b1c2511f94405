#include <SDL_syswm.h>
#include <windows.h>

#include "front_ends/window/desktop_events.h"

namespace host::window {

VideoDrivers DesktopVideoDrivers() {
  return {"windows", false};
}

DesktopEvents::DesktopEvents(SDL_Window* /*window*/) {}

// The thread's message queue is the connection: SDL reads the window's messages from it. (SDL's
// own timed wait oversleeps there by several milliseconds.)
bool DesktopEvents::Wait(std::chrono::milliseconds timeout) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeout.count()), QS_ALLINPUT);
  return true;
}

// Windows makes a window full screen itself.
bool WindowManagerTakesFullScreen(SDL_Window* /*window*/) {
  return true;
}

void TakeKeyboardBack(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS) {
    SDL_RaiseWindow(window);
    return;
  }
  const HWND own = info.info.win.window;
  const HWND front = GetForegroundWindow();
  if (front == own) return;
  const DWORD own_thread = GetCurrentThreadId();
  const DWORD front_thread = front != nullptr ? GetWindowThreadProcessId(front, nullptr) : 0;
  const bool joined = front_thread != 0 && front_thread != own_thread &&
                      AttachThreadInput(front_thread, own_thread, TRUE) != 0;
  BringWindowToTop(own);
  SetForegroundWindow(own);
  SetFocus(own);
  if (joined) AttachThreadInput(front_thread, own_thread, FALSE);
}

// Windows draws through Direct3D, on the graphics card or on WARP, its own fast rasteriser.
bool GraphicsCardPresent() {
  return true;
}

// Windows has no desktop bus for SDL to launch.
NoBusLaunch::NoBusLaunch() = default;
NoBusLaunch::~NoBusLaunch() = default;

}  // namespace host::window
