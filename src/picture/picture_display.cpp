#include "picture/picture_display.h"

#include <algorithm>

#include "picture/picture_file.h"

namespace picture {
namespace {

constexpr std::uint16_t kCgaOddLines = 0x2000;
constexpr std::uint16_t kCgaLineBytes = 80;
constexpr std::uint16_t kCgaHalfBytes = 8000;  // 100 lines of one half
constexpr std::uint16_t kMcgaLineBytes = 320;
constexpr std::uint16_t kMcgaScreenBytes = 64000;
constexpr int kPictureAreaLines = 96;
constexpr std::size_t kMcgaReadyBytes = 64000;

bool IsMcga(const Pictures& pictures) {
  return pictures.state.graphics_mode == GraphicsMode::Mcga;
}

// The bytes from `position` to the end of its scan line; 0 when it lies on no line of the screen.
std::uint16_t RoomOnCgaLine(std::uint16_t position) {
  const std::uint16_t in_half =
      position >= kCgaOddLines ? static_cast<std::uint16_t>(position - kCgaOddLines) : position;
  if (in_half >= kCgaHalfBytes) return 0;
  return static_cast<std::uint16_t>(kCgaLineBytes - in_half % kCgaLineBytes);
}

std::uint16_t RoomOnMcgaLine(std::uint16_t position) {
  if (position >= kMcgaScreenBytes) return 0;
  return static_cast<std::uint16_t>(kMcgaLineBytes - position % kMcgaLineBytes);
}

}  // namespace

void SetGraphicsMode(Pictures& pictures) {
  if (IsMcga(pictures)) {
    pictures.pc.SetVideoMode(pc::VideoMode::Vga320x200);
    return;
  }
  pictures.pc.SetVideoMode(pc::VideoMode::Cga320x200);
  // The request also carries the pair palette-select 1, palette 0, which function 01h ignores:
  // the mode's own palette 1 stays in force.
  pictures.pc.SetCursorType(0, 0);
}

void ClearPictureArea(Pictures& pictures) {
  pc::Memory& memory = pictures.pc.memory();
  if (IsMcga(pictures)) {
    memory.Fill(pc::kVgaSegment, 0, std::size_t{kPictureAreaLines} * kMcgaLineBytes, 0);
    return;
  }
  std::uint16_t position = 0;
  for (int line = 0; line < kPictureAreaLines; ++line) {
    memory.Fill(pc::kTextSegment, position, kCgaLineBytes, 0);
    position = NextCgaLine(position);
  }
}

std::uint16_t CellOffset(const Pictures& pictures, std::uint8_t row, std::uint8_t column) {
  if (IsMcga(pictures)) return static_cast<std::uint16_t>(row * 2560u + column * 8u);
  return static_cast<std::uint16_t>(row * 320u + column * 2u);
}

// Even lines lie in the first half, odd lines in the second: from an even line to the odd line
// below it, and from an odd line back to the even line after that, one line further on.
std::uint16_t NextCgaLine(std::uint16_t position) {
  constexpr std::uint16_t kOddToNextEven = kCgaOddLines - kCgaLineBytes;
  if (position >= kCgaOddLines) return static_cast<std::uint16_t>(position - kOddToNextEven);
  return static_cast<std::uint16_t>(position + kCgaOddLines);
}

// Rows are written only where they lie on the screen: a row is cut at the end of its scan line,
// and the drawing ends at the first row below the screen or beyond the display-ready pixels.
void DrawPicture(Pictures& pictures, std::uint16_t screen_position, std::uint16_t source_position,
                 std::uint8_t row_count, std::uint8_t width_cells) {
  const bool mcga = IsMcga(pictures);
  const auto row_length = static_cast<std::uint16_t>(width_cells * (mcga ? 8u : 2u));
  const std::size_t ready_bytes = mcga ? kMcgaReadyBytes : kCgaPixelBytes;
  const std::uint16_t segment = mcga ? pc::kVgaSegment : pc::kTextSegment;
  const auto staging = std::span<const std::uint8_t>(pictures.buffers.staging_buffer);
  pc::Memory& memory = pictures.pc.memory();

  std::uint16_t line = screen_position;
  std::size_t source = source_position;
  for (int row = 0; row < row_count && row_length > 0; ++row) {
    if (source + row_length > ready_bytes) break;
    const std::uint16_t room = mcga ? RoomOnMcgaLine(line) : RoomOnCgaLine(line);
    if (room == 0) break;
    memory.WriteBlock(segment, line, staging.subspan(source, std::min(row_length, room)));
    source += row_length;
    line = mcga ? static_cast<std::uint16_t>(line + kMcgaLineBytes) : NextCgaLine(line);
  }
}

}  // namespace picture
