// The window and what it shows: one picture of the model's screen (from the shared rasteriser),
// enlarged by a whole factor with nearest-neighbour, then drawn at 4:3 (or with square pixels)
// with linear filtering, letterboxed in black; over or beside it the window's own words.
//
// SDL draws it in one of two ways, chosen once for the run. On most desktops with its software
// renderer straight into the window's framebuffer: no GL driver is loaded, which makes the first
// frame come sooner and the process a fraction of the size, for a picture that changes only a
// few times a run. On a very large desktop (more than kLargestSoftwareDesktop pixels) with a
// graphics card, where each full-screen frame would take the software renderer some 25 ms, with
// an accelerated renderer and vertical sync. SDL_RENDER_DRIVER, when set, is SDL's own choice
// and wins.
#pragma once

#include <optional>
#include <stdexcept>

#include "frame/console_font.h"
#include "frame/rasteriser.h"
#include "front_ends/window/sdl_handles.h"
#include "front_ends/window/view_layout.h"
#include "front_ends/window/window_words.h"

namespace host::window {

// The most pixels a desktop may have for the software renderer: 2560 x 1600. Beyond them a
// full-screen frame (enlargement and filtering of some 7 million pixels) takes long enough that
// the accelerated renderer's slower start pays.
inline constexpr long kLargestSoftwareDesktop = 2560L * 1600;

class SdlScreen {
 public:
  // Opens the window at the largest whole factor of `largest_screen` (the text screen, the
  // largest picture the window shows) that fits the desktop. `words` and `font` (the window's
  // own words and their font) outlive it. Throws std::runtime_error.
  // `fullscreen`: the window is shown in full screen from the start.
  SdlScreen(const char* title, PixelSize largest_screen, bool square_pixels, bool fullscreen,
            const WindowWords& words, const ConsoleFont& font);

  void Show(Image image);
  // Draws the last picture again (after the window was resized or uncovered, or the words
  // changed).
  void ShowAgain() { Draw(); }
  // The renderer lost its textures (a device reset): make them anew and draw again.
  void RecoverTextures();
  void ToggleFullscreen();
  SDL_Window* window() const { return window_.get(); }
  // The picture last shown, at the model's resolution.
  const Image& shown() const { return shown_; }
  // The size it is drawn at in the window, in drawable pixels (its 4:3 shape, unless square
  // pixels were asked for).
  PixelSize drawn_size() const { return drawn_size_; }
  // Whether SDL draws with its software renderer, into the window's framebuffer.
  bool software() const { return software_; }

 private:
  void Draw();
  bool Upload();
  bool EnsureTextures(PixelSize screen, int whole_factor);
  void DrawWords(PixelSize output, const PixelRect& picture);
  void DrawImage(const Image& image, const PixelRect& where);

  bool square_pixels_;
  const WindowWords& words_;
  const ConsoleFont& font_;
  WindowHandle window_;
  RendererHandle renderer_;
  bool software_ = false;
  TextureHandle screen_texture_;    // the model's pixels
  TextureHandle enlarged_texture_;  // the same, a whole factor larger
  PixelSize screen_size_;
  int enlarged_factor_ = 0;
  PixelSize largest_texture_{8192, 8192};
  Image shown_;
  PixelSize drawn_size_;
  // The window's place before a full screen made by hand (on a desktop with no window manager).
  std::optional<SDL_Rect> windowed_;
};

}  // namespace host::window
