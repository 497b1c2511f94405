// Where the launcher's window is on the desktop, so a game's window can take its place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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
};

}  // namespace host
