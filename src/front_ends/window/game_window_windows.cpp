#include <SDL_syswm.h>
#include <tlhelp32.h>
#include <windows.h>

#include <string>

#include "front_ends/window/game_window.h"

namespace host::window {

namespace {

using namespace std::chrono_literals;

// Where DOSBox's window opens: far off every screen.
constexpr const char* kOffScreen = "SDL_VIDEO_WINDOW_POS=-32000,-32000";
// SDL 1.2's window class, which DOSBox's window has.
constexpr const wchar_t* kGameWindowClass = L"SDL_app";

// Whether `process` was started by this one.
bool StartedByUs(DWORD process) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool ours = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !ours;
       more = Process32NextW(snapshot, &entry)) {
    ours = entry.th32ProcessID == process && entry.th32ParentProcessID == GetCurrentProcessId();
  }
  CloseHandle(snapshot);
  return ours;
}

std::wstring TitleOf(HWND window) {
  std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(
      GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
  return title;
}

}  // namespace

struct GameWindowKeeper::Desktop {
  SDL_Window* sdl_window = nullptr;
  HWND launcher = nullptr;
  HWND game = nullptr;
  bool looking = false;  // concealed, not yet found
  RECT placed{};         // where the game's window was put
  std::wstring title;    // the launcher's, given to the game's window

  // DOSBox's top window: of SDL's class, in a process the launcher started.
  HWND Find() const {
    struct Search {
      HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          wchar_t name[32];
          if (GetClassNameW(window, name, 32) == 0 || std::wstring(name) != kGameWindowClass) {
            return TRUE;
          }
          DWORD process = 0;
          GetWindowThreadProcessId(window, &process);
          if (process == GetCurrentProcessId() || !StartedByUs(process)) return TRUE;
          reinterpret_cast<Search*>(data)->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
};

GameWindowKeeper::GameWindowKeeper(SDL_Window* launcher) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (launcher == nullptr || SDL_GetWindowWMInfo(launcher, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_WINDOWS) {
    return;
  }
  desktop_ = std::make_unique<Desktop>();
  desktop_->sdl_window = launcher;
  desktop_->launcher = info.info.win.window;
}

GameWindowKeeper::~GameWindowKeeper() {
  if (desktop_ && desktop_->looking) LockSetForegroundWindow(LSFW_UNLOCK);
}

std::vector<std::string> GameWindowKeeper::Conceal() {
  if (!desktop_) return {};
  desktop_->game = nullptr;
  desktop_->looking = true;
  shown_ = false;
  // DOSBox's window would take the foreground at every video mode it sets: while it is out of
  // sight, the launcher's keeps it (the launcher is the foreground process, so it may lock it).
  LockSetForegroundWindow(LSFW_LOCK);
  return {kOffScreen};
}

int GameWindowKeeper::descriptor() const {
  return -1;
}

std::chrono::milliseconds GameWindowKeeper::LookAgainWithin() const {
  if (!desktop_) return std::chrono::milliseconds::max();
  if (desktop_->looking && desktop_->game == nullptr) return 2ms;
  return shown_ ? 50ms : std::chrono::milliseconds::max();
}

void GameWindowKeeper::Pump() {
  if (!desktop_) return;
  Desktop& d = *desktop_;
  if (d.game != nullptr && IsWindow(d.game) == FALSE) {
    d.game = nullptr;
    shown_ = false;
  }
  if (d.looking && d.game == nullptr) {
    d.game = d.Find();
    if (d.game != nullptr) {
      // No button on the taskbar while it is out of sight.
      const LONG_PTR extended = GetWindowLongPtrW(d.game, GWL_EXSTYLE);
      SetWindowLongPtrW(d.game, GWL_EXSTYLE, (extended | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
    }
  }
  if (d.game == nullptr) return;
  if (!shown_) {
    // A system that let it take the foreground anyway (one where the lock does nothing).
    if (GetForegroundWindow() == d.game) SetForegroundWindow(d.launcher);
    return;
  }
  // DOSBox moves its window back where it opened when the game's video mode changes its size,
  // and names it anew at every program's start and end: it goes back, named as the launcher's.
  RECT now{};
  if (GetWindowRect(d.game, &now) != FALSE &&
      (now.left != d.placed.left || now.top != d.placed.top)) {
    SetWindowPos(d.game, HWND_TOP, d.placed.left, d.placed.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (TitleOf(d.game) != d.title) SetWindowTextW(d.game, d.title.c_str());
}

bool GameWindowKeeper::Show(bool focus) {
  Pump();
  if (!desktop_ || desktop_->game == nullptr) return false;
  Desktop& d = *desktop_;
  d.looking = false;
  d.title = TitleOf(d.launcher);
  LONG_PTR style = GetWindowLongPtrW(d.game, GWL_STYLE);
  LONG_PTR extended = GetWindowLongPtrW(d.game, GWL_EXSTYLE);
  extended = (extended & ~WS_EX_TOOLWINDOW) | WS_EX_APPWINDOW;
  RECT target{};
  if ((SDL_GetWindowFlags(d.sdl_window) & SDL_WINDOW_FULLSCREEN) != 0) {
    // The whole screen the launcher's window fills, with no frame.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(d.launcher, MONITOR_DEFAULTTONEAREST), &monitor);
    target = monitor.rcMonitor;
    style = (style & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW)) | WS_POPUP;
  } else {
    // Its inside over the launcher's inside.
    GetClientRect(d.launcher, &target);
    MapWindowPoints(d.launcher, nullptr, reinterpret_cast<POINT*>(&target), 2);
    AdjustWindowRectEx(&target, static_cast<DWORD>(style), FALSE, static_cast<DWORD>(extended));
  }
  SetWindowLongPtrW(d.game, GWL_STYLE, style);
  SetWindowLongPtrW(d.game, GWL_EXSTYLE, extended);
  SetWindowTextW(d.game, d.title.c_str());
  SetWindowPos(d.game, HWND_TOP, target.left, target.top, target.right - target.left,
               target.bottom - target.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  GetWindowRect(d.game, &d.placed);
  LockSetForegroundWindow(LSFW_UNLOCK);
  if (focus || GetForegroundWindow() == d.launcher) SetForegroundWindow(d.game);
  shown_ = true;
  return true;
}

void GameWindowKeeper::Focus() {
  if (desktop_ && shown_ && desktop_->game != nullptr) SetForegroundWindow(desktop_->game);
}

// The game has ended: DOSBox's window goes out of sight, and the launcher's, under it, is on top
// again with the foreground.
void GameWindowKeeper::Release() {
  if (!desktop_) return;
  Desktop& d = *desktop_;
  if (d.looking) LockSetForegroundWindow(LSFW_UNLOCK);
  d.looking = false;
  if (shown_ && d.game != nullptr && IsWindow(d.game) != FALSE) {
    // Out of sight without waiting for DOSBox, which may be busy ending.
    ShowWindowAsync(d.game, SW_HIDE);
    SetWindowPos(d.launcher, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(d.launcher);
  }
  d.game = nullptr;
  shown_ = false;
}

// DOSBox for Windows finds the layout itself (its keyboardlayout=auto).
std::string GameWindowKeeper::KeyboardLayout() const {
  return "";
}

}  // namespace host::window
