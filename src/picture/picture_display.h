// Picture display: the graphics mode, the picture area, and the copy of a loaded picture's rows
// into CGA or mode 13h memory.
#pragma once

#include <cstdint>

#include "picture/picture_state.h"

namespace picture {

void SetGraphicsMode(Pictures& pictures);
void ClearPictureArea(Pictures& pictures);
std::uint16_t CellOffset(const Pictures& pictures, std::uint8_t row, std::uint8_t column);
std::uint16_t NextCgaLine(std::uint16_t position);
void DrawPicture(Pictures& pictures, std::uint16_t screen_position, std::uint16_t source_position,
                 std::uint8_t row_count, std::uint8_t width_cells);

}  // namespace picture
