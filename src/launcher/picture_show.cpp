#include "launcher/picture_show.h"

#include "picture/picture_display.h"
#include "picture/picture_file.h"

namespace launcher {

void ShowPicture(Launcher& launcher, std::uint8_t number) {
  picture::LoadPicture(launcher, number);
  picture::ClearPictureArea(launcher);
  const std::uint16_t top_left = picture::CellOffset(launcher, 0, 0);
  // The row count is taken in one byte: 25 cells give 200 rows.
  const auto row_count = static_cast<std::uint8_t>(launcher.state.picture_height_cells * 8);
  picture::DrawPicture(launcher, top_left, 0, row_count, launcher.state.picture_width_cells);
}

}  // namespace launcher
