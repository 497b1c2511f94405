// A developer's check of the picture routines before the whole show is in place: after the boot,
// set a graphics mode and show the given pictures one after the other, as the show does, with a
// snapshot after each when recording. Reached through a hidden option (--draw-pictures).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "host/options.h"
#include "host/recorder.h"
#include "launcher/launcher_state.h"

namespace host {

class PictureDrawingError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// "MODE:N[,N...]": MODE cga, mcga or a graphics-mode byte 0-255 as the menu would store it; the
// picture numbers 0-255. Throws PictureDrawingError naming what it cannot read.
PictureDrawing ParsePictureDrawing(std::string_view text);

void DrawPictures(launcher::Launcher& launcher, const PictureDrawing& drawing, Recorder* recorder);

}  // namespace host
