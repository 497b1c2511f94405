// Where the launcher's window is on the desktop, so a game's window can take its place.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct WindowPlace {
  int x = 0;  // of the window's inside, on the desktop
  int y = 0;
  int width = 0;
  int height = 0;
  bool fullscreen = false;
};

// `place` as text, "X,Y,WIDTH,HEIGHT", with ",fullscreen" after it in full screen; and the place
// in such a text (nothing for any other text, or a size of nothing).
std::string WindowPlaceText(const WindowPlace& place);
std::optional<WindowPlace> ParseWindowPlace(std::string_view text);

// A front end with a window on the desktop, whose place a game's window takes.
class DesktopWindow {
 public:
  virtual ~DesktopWindow() = default;
  // The window's place now; nothing when it has none to give.
  virtual std::optional<WindowPlace> Place() const = 0;

  // A program that opens a window of its own for the game (DOSBox) is about to start: the
  // entries of its environment that let the desktop know that window and keep it out of sight
  // until ShowGameWindow; none where the desktop cannot.
  virtual std::vector<std::string> ConcealGameWindow() { return {}; }
  // The game starts: its window takes the launcher's place, at its size, with the focus. False
  // while the desktop has not seen that window yet.
  virtual bool ShowGameWindow() { return false; }
  // DOSBox's window is one the desktop cannot keep out of sight or put in the launcher's place:
  // the launcher's window goes out of sight until the game has ended. (A program of this system
  // opens its own window over the launcher's, which stays beneath it.)
  virtual void GiveWay() {}

  // The desktop's keyboard layout, as X names it ("de", "fr(oss)"); "" where it cannot tell.
  virtual std::string KeyboardLayout() const { return ""; }
};

}  // namespace host
