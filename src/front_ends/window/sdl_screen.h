// The window and what it shows: one picture of the model's screen (from the shared rasteriser),
// enlarged by a whole factor with nearest-neighbour into a texture, then drawn at 4:3 (or with
// square pixels) with linear filtering, letterboxed in black, in sync with the display.
#pragma once

#include <stdexcept>

#include "frame/rasteriser.h"
#include "front_ends/window/sdl_handles.h"
#include "front_ends/window/view_layout.h"

namespace host::window {

class SdlScreen {
 public:
  // Opens the window at the largest whole factor of `largest_screen` (the text screen, the
  // largest picture the window shows) that fits the desktop. Throws std::runtime_error.
  SdlScreen(const char* title, PixelSize largest_screen, bool square_pixels);

  void Show(Image image);
  // Draws the last picture again (after the window was resized or uncovered).
  void ShowAgain() { Show(shown_); }
  // The renderer lost its textures (a device reset): make them anew and draw again.
  void RecoverTextures();
  void ToggleFullscreen();
  SDL_Window* window() const { return window_.get(); }
  // The picture last shown, at the model's resolution.
  const Image& shown() const { return shown_; }
  // The size it is drawn at in the window, in drawable pixels (its 4:3 shape, unless square
  // pixels were asked for).
  PixelSize drawn_size() const { return drawn_size_; }

 private:
  void Draw();
  bool EnsureTextures(PixelSize screen, int whole_factor);

  bool square_pixels_;
  WindowHandle window_;
  RendererHandle renderer_;
  TextureHandle screen_texture_;    // the model's pixels
  TextureHandle enlarged_texture_;  // the same, a whole factor larger
  PixelSize screen_size_;
  int enlarged_factor_ = 0;
  PixelSize largest_texture_{8192, 8192};
  Image shown_;
  PixelSize drawn_size_;
};

}  // namespace host::window
