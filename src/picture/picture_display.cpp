#include "picture/picture_display.h"

namespace picture {

void SetGraphicsMode(launcher::Launcher& /*launcher*/) {}
void ClearPictureArea(launcher::Launcher& /*launcher*/) {}
std::uint16_t CellOffset(const launcher::Launcher& /*launcher*/, std::uint8_t /*row*/,
                         std::uint8_t /*column*/) {
  return 0;
}
std::uint16_t NextCgaLine(std::uint16_t position) { return position; }
void DrawPicture(launcher::Launcher& /*launcher*/, std::uint16_t /*screen_position*/,
                 std::uint16_t /*source_position*/, std::uint8_t /*row_count*/,
                 std::uint8_t /*width_cells*/) {}

}  // namespace picture
