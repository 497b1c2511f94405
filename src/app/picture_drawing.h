// A developer's check of the picture routines before the whole show is in place: after the boot,
// set a graphics mode and show the given pictures one after the other, as the show does, with a
// snapshot after each when recording. Reached through a hidden option (--draw-pictures).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "picture/graphics_mode.h"

namespace launcher {
struct Launcher;
}

namespace host {

class Recorder;

// A developer's check of the picture routines: a graphics mode and the pictures to show in it.
struct PictureDrawing {
  picture::GraphicsMode mode = picture::GraphicsMode::None;
  std::vector<std::uint8_t> numbers;
};

class PictureDrawingError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// "MODE:N[,N...]": MODE cga, mcga or a graphics-mode byte 0-255 as the menu would store it; the
// picture numbers 0-255. Throws PictureDrawingError naming what it cannot read.
PictureDrawing ParsePictureDrawing(std::string_view text);

void DrawPictures(launcher::Launcher& launcher, const PictureDrawing& drawing, Recorder* recorder);

}  // namespace host
