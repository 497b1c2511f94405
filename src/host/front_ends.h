// Chooses and builds the front end that the options ask for.
#pragma once

#include <memory>

#include "host/options.h"
#include "host/recorder.h"
#include "host/window_place.h"
#include "platform/front_end.h"

namespace host {

// The front end made, and which kind it is: Sdl, Terminal or Headless (never Auto), so that the
// program chooses how the game runs without asking the front end what it is.
struct MadeFrontEnd {
  std::unique_ptr<pc::FrontEnd> front_end;
  FrontEndKind kind = FrontEndKind::Headless;
  const DesktopWindow* window = nullptr;  // the window's place on the desktop, for Sdl
};

// Throws std::runtime_error when the chosen front end cannot run here.
MadeFrontEnd MakeFrontEnd(const Options& options, Recorder* recorder);

}  // namespace host
