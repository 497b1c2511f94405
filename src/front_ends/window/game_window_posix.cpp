#include <SDL_syswm.h>
#include <unistd.h>

#include "front_ends/window/game_window.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#endif

namespace host::window {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The keeper's own connection to the X server: SDL's carries SDL's events, which it would drop.
// Requests about the game's window may fail once the window has gone; those errors are the
// keeper's to ignore, and every other connection's go to the handler that was there before.
Display* keeper_display = nullptr;
XErrorHandler earlier_handler = nullptr;

int IgnoreKeepersErrors(Display* display, XErrorEvent* error) {
  if (display == keeper_display) return 0;
  return earlier_handler != nullptr ? earlier_handler(display, error) : 0;
}

}  // namespace

struct GameWindowKeeper::Desktop {
  Display* display = nullptr;
  Window root = 0;
  Window launcher = 0;  // the launcher's window, SDL's
  Window holder = 0;    // never shown: the game's window waits inside it
  Window game = 0;      // DOSBox's top window, once seen
  std::string game_class;
  int x = 0;  // where the game's window sits inside the launcher's
  int y = 0;

  bool IsGame(Window window) const {
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) return false;
    const bool game_class_found = hint.res_class != nullptr && game_class == hint.res_class;
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return game_class_found;
  }

  // Out of sight: inside the holder. DOSBox's window may be mapped there, and draw; nothing of
  // it shows, whatever the desktop (a window manager places only the root's own windows).
  void Take(Window window) {
    game = window;
    XSelectInput(display, game, StructureNotifyMask);
    // Shown already (DOSBox was quicker than the keeper), a window manager may have given it
    // the focus: the launcher's window has it back.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    XReparentWindow(display, game, holder, 0, 0);
    if (focus != None && focus != PointerRoot && Within(focus, game)) {
      XSetInputFocus(display, launcher, RevertToParent, CurrentTime);
    }
    XFlush(display);
  }

  // Whether `window` is `ancestor` or inside it.
  bool Within(Window window, Window ancestor) const {
    for (int depth = 0; window != 0 && depth < 8; ++depth) {
      if (window == ancestor) return true;
      Window root_return = 0;
      Window parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      if (XQueryTree(display, window, &root_return, &parent, &children, &count) == 0) break;
      if (children != nullptr) XFree(children);
      window = parent;
    }
    return false;
  }

  // A window of the root's, or one a window manager framed: the game's, when its class says so.
  void Consider(Window window) {
    if (game != 0 || holder == 0) return;
    if (IsGame(window)) {
      Take(window);
      return;
    }
    // Its class may come a moment later; it may also have come since it was looked at.
    XSelectInput(display, window, PropertyChangeMask);
    if (IsGame(window)) Take(window);
  }

  // Shown as it is, the window and the one SDL draws in: no background painted over what is
  // there already (the launcher's own picture) before DOSBox draws.
  void NoBackground(Window window) {
    XSetWindowBackgroundPixmap(display, window, None);
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root_return, &parent, &children, &count) != 0) {
      for (unsigned i = 0; i < count; ++i) XSetWindowBackgroundPixmap(display, children[i], None);
      if (children != nullptr) XFree(children);
    }
  }

  // The game's window in the middle of the launcher's (where both are of a size, exactly over it).
  void Place() {
    XWindowAttributes outer{};
    XWindowAttributes inner{};
    if (XGetWindowAttributes(display, launcher, &outer) == 0 ||
        XGetWindowAttributes(display, game, &inner) == 0) {
      return;
    }
    x = (outer.width - inner.width) / 2;
    y = (outer.height - inner.height) / 2;
  }
};

GameWindowKeeper::GameWindowKeeper(SDL_Window* launcher) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (launcher == nullptr || SDL_GetWindowWMInfo(launcher, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
    return;
  }
  Display* display = XOpenDisplay(DisplayString(info.info.x11.display));
  if (display == nullptr) return;
  desktop_ = std::make_unique<Desktop>();
  desktop_->display = display;
  desktop_->root = DefaultRootWindow(display);
  desktop_->launcher = info.info.x11.window;
  if (keeper_display == nullptr) {
    keeper_display = display;
    earlier_handler = XSetErrorHandler(IgnoreKeepersErrors);
  }
}

GameWindowKeeper::~GameWindowKeeper() {
  if (!desktop_) return;
  if (desktop_->holder != 0) XDestroyWindow(desktop_->display, desktop_->holder);
  XCloseDisplay(desktop_->display);
  if (keeper_display == desktop_->display) {
    XSetErrorHandler(earlier_handler);
    keeper_display = nullptr;
  }
}

std::vector<std::string> GameWindowKeeper::Conceal() {
  if (!desktop_) return {};
  Desktop& d = *desktop_;
  if (d.holder == 0) {
    d.holder = XCreateWindow(d.display, d.root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                             CopyFromParent, 0, nullptr);
    d.game_class = "launcher-game-" + std::to_string(getpid());
    XSelectInput(d.display, d.root, SubstructureNotifyMask);
    // The launcher's window resized: the game's stays in its middle.
    XSelectInput(d.display, d.launcher, StructureNotifyMask);
    XSync(d.display, False);
  }
  d.game = 0;
  shown_ = false;
  // SDL 1.2, which DOSBox draws with, names its window's class after this.
  return {"SDL_VIDEO_X11_WMCLASS=" + d.game_class};
}

int GameWindowKeeper::descriptor() const {
  return desktop_ ? ConnectionNumber(desktop_->display) : -1;
}

std::chrono::milliseconds GameWindowKeeper::LookAgainWithin() const {
  return std::chrono::milliseconds::max();
}

void GameWindowKeeper::Pump() {
  if (!desktop_) return;
  Desktop& d = *desktop_;
  while (XPending(d.display) > 0) {
    XEvent event;
    XNextEvent(d.display, &event);
    switch (event.type) {
      case CreateNotify:
        if (event.xcreatewindow.parent == d.root) d.Consider(event.xcreatewindow.window);
        break;
      case MapNotify:
        if (event.xmap.event == d.root) d.Consider(event.xmap.window);
        break;
      case PropertyNotify:
        if (d.game == 0 && event.xproperty.atom == XA_WM_CLASS &&
            d.IsGame(event.xproperty.window)) {
          d.Take(event.xproperty.window);
        }
        break;
      case ReparentNotify:
        if (d.game == 0 && event.xreparent.event == d.root) d.Consider(event.xreparent.window);
        // A window manager that framed it before the keeper took it gives it up again.
        if (event.xreparent.window == d.game && event.xreparent.parent != d.holder &&
            event.xreparent.parent != d.launcher) {
          if (shown_) {
            XReparentWindow(d.display, d.game, d.launcher, d.x, d.y);
          } else {
            XReparentWindow(d.display, d.game, d.holder, 0, 0);
          }
          XFlush(d.display);
        }
        break;
      case ConfigureNotify:
        // DOSBox resizes its window with the game's video mode, and may move it: it stays in
        // the middle of the launcher's.
        if (shown_ &&
            (event.xconfigure.window == d.game || event.xconfigure.window == d.launcher)) {
          const int x = d.x;
          const int y = d.y;
          d.Place();
          const bool moved = event.xconfigure.window == d.game &&
                             (event.xconfigure.x != d.x || event.xconfigure.y != d.y);
          if (moved || x != d.x || y != d.y) {
            XMoveWindow(d.display, d.game, d.x, d.y);
            XFlush(d.display);
          }
        }
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == d.game) {
          d.game = 0;
          shown_ = false;
        }
        break;
      default:
        break;
    }
  }
}

bool GameWindowKeeper::Show(bool focus) {
  Pump();
  if (!desktop_ || desktop_->game == 0) return false;
  Desktop& d = *desktop_;
  d.NoBackground(d.game);
  d.Place();
  XReparentWindow(d.display, d.game, d.launcher, d.x, d.y);
  XMapRaised(d.display, d.game);
  XSync(d.display, False);
  if (focus) XSetInputFocus(d.display, d.game, RevertToParent, CurrentTime);
  XFlush(d.display);
  shown_ = true;
  return true;
}

void GameWindowKeeper::Focus() {
  if (!desktop_ || !shown_ || desktop_->game == 0) return;
  XSetInputFocus(desktop_->display, desktop_->game, RevertToParent, CurrentTime);
  XFlush(desktop_->display);
}

void GameWindowKeeper::Release() {
  if (!desktop_) return;
  Desktop& d = *desktop_;
  if (d.game != 0 && shown_) {
    XReparentWindow(d.display, d.game, d.holder, 0, 0);
    XSync(d.display, False);
  }
  shown_ = false;
}

std::string GameWindowKeeper::KeyboardLayout() const {
  if (!desktop_) return "";
  Display* display = desktop_->display;
  // What setxkbmap and the desktops record: rules, model, layouts, variants and options, each
  // ending in a zero; the layouts and variants are lists, one entry for each group.
  const Atom names = XInternAtom(display, "_XKB_RULES_NAMES", True);
  if (names == None) return "";
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, desktop_->root, names, 0, 1024, False, XA_STRING, &type, &format,
                         &count, &left, &data) != Success ||
      data == nullptr) {
    return "";
  }
  std::vector<std::string> fields;
  std::string field;
  for (unsigned long i = 0; i < count; ++i) {
    if (data[i] == 0) {
      fields.push_back(field);
      field.clear();
    } else {
      field += static_cast<char>(data[i]);
    }
  }
  fields.push_back(field);
  XFree(data);
  if (fields.size() < 4) return "";
  // The group in use picks the layout from the list.
  XkbStateRec state{};
  const unsigned group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
  const auto entry = [group](const std::string& list) {
    std::size_t start = 0;
    for (unsigned i = 0; i < group; ++i) {
      const std::size_t comma = list.find(',', start);
      if (comma == std::string::npos) return std::string();
      start = comma + 1;
    }
    return list.substr(start, list.find(',', start) - start);
  };
  const std::string layout = entry(fields[2]);
  const std::string variant = entry(fields[3]);
  return variant.empty() ? layout : layout + "(" + variant + ")";
}

#else

// A desktop that is not X11 (Wayland's own): DOSBox's window is where the desktop puts it.
struct GameWindowKeeper::Desktop {};

GameWindowKeeper::GameWindowKeeper(SDL_Window* /*launcher*/) {}
GameWindowKeeper::~GameWindowKeeper() = default;
std::vector<std::string> GameWindowKeeper::Conceal() {
  return {};
}
int GameWindowKeeper::descriptor() const {
  return -1;
}
std::chrono::milliseconds GameWindowKeeper::LookAgainWithin() const {
  return std::chrono::milliseconds::max();
}
void GameWindowKeeper::Pump() {}
bool GameWindowKeeper::Show(bool /*focus*/) {
  return false;
}
void GameWindowKeeper::Focus() {}
void GameWindowKeeper::Release() {}
std::string GameWindowKeeper::KeyboardLayout() const {
  return "";
}

#endif

}  // namespace host::window
