// The game's own window (DOSBox's), kept out of the user's sight while the game gets ready, then
// shown in the launcher's window's very place, until the game has ended. A file for each system
// implements it.
//
// On X11 the launcher knows DOSBox's window by the class it asks SDL to give it, and takes it
// into a window of its own that is never shown as soon as DOSBox makes it (before DOSBox shows
// it, on any desktop); when the game starts it goes inside the launcher's window, which thus
// keeps its frame, title, place, size and full screen, and takes the focus there. On Windows
// DOSBox's window opens far off the screen, with no button on the taskbar, and the foreground
// stays the launcher's; when the game starts it is put over the launcher's window, its inside
// over the launcher's inside (without a frame, over the whole screen, when the launcher's is
// full screen), named as the launcher's is, and given the foreground. The launcher's window
// stays under it, and has the foreground back when DOSBox's closes.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace host::window {

class GameWindowKeeper {
 public:
  explicit GameWindowKeeper(SDL_Window* launcher);
  ~GameWindowKeeper();
  GameWindowKeeper(const GameWindowKeeper&) = delete;
  GameWindowKeeper& operator=(const GameWindowKeeper&) = delete;

  // The entries of the game program's environment that let the keeper know its window; none
  // where the desktop does not let it keep the window out of sight.
  std::vector<std::string> Conceal();
  // A descriptor that is readable when the desktop has told something of the game's window, or
  // -1 (then Pump is called at every turn anyway).
  int descriptor() const;
  // Takes in what the desktop told: the game's window made (taken out of sight), moved, gone.
  void Pump();
  // Where the desktop tells nothing by itself (descriptor() is -1), how soon Pump must look.
  std::chrono::milliseconds LookAgainWithin() const;
  // The game's window in the launcher's place, with the keyboard's focus when `focus`. False
  // while the game's window has not been seen.
  bool Show(bool focus);
  // The launcher's window got the focus: the game's window inside it takes it.
  void Focus();
  // Out of sight again (the game has ended).
  void Release();
  bool shown() const { return shown_; }

  // The desktop's keyboard layout, as X names it ("de", "fr(oss)"); "" where it cannot tell.
  std::string KeyboardLayout() const;

 private:
  struct Desktop;  // the system's own handles
  std::unique_ptr<Desktop> desktop_;
  bool shown_ = false;
};

}  // namespace host::window
