// One picture of the show: load it, clear the picture area, and draw it from the top-left cell.
#pragma once

#include <cstdint>

#include "launcher/launcher_state.h"

namespace launcher {

void ShowPicture(Launcher& launcher, std::uint8_t number);

}  // namespace launcher
