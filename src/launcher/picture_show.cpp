#include "launcher/picture_show.h"

#include "picture/picture_display.h"
#include "picture/picture_file.h"

namespace launcher {

void ShowPicture(Launcher& launcher, std::uint8_t number) {
  picture::Pictures& pictures = launcher.pictures;
  picture::LoadPicture(pictures, number);
  picture::ClearPictureArea(pictures);
  const std::uint16_t top_left = picture::CellOffset(pictures, 0, 0);
  // The row count is taken in one byte: 25 cells give 200 rows.
  const auto row_count = static_cast<std::uint8_t>(pictures.state.picture_height_cells * 8);
  picture::DrawPicture(pictures, top_left, 0, row_count, pictures.state.picture_width_cells);
}

}  // namespace launcher
