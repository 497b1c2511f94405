#include "launcher/picture_show.h"

namespace launcher {

void ShowPicture(Launcher& /*launcher*/, std::uint8_t /*number*/) {}

}  // namespace launcher
