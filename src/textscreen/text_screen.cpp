/*
 * Copies constant screen records into colour text memory, one byte layer at a time.
 * WriteScreenRecord turns a record's first two bytes into a cell offset and hands its lines to
 * WriteScreenLine, whose returned position leads it to the next line or the end marker.
 */
#include "textscreen/text_screen.h"

namespace textscreen {
namespace {

constexpr std::uint16_t kRowBytes = 160;
constexpr std::uint8_t kRecordEnd = 0xFF;

}  // namespace

void FillTextLayer(pc::Machine& pc, TextLayer layer, std::uint8_t value) {
  auto target = static_cast<std::uint16_t>(layer);
  for (int cell = 0; cell < 2000; ++cell) {
    pc.memory().Write8(pc::kTextSegment, target, value);
    target = static_cast<std::uint16_t>(target + 2);
  }
}

std::uint16_t TextCellOffset(std::uint8_t row, std::uint8_t column) {
  return static_cast<std::uint16_t>(row * kRowBytes + column * 2);
}

std::size_t WriteScreenLine(pc::Machine& pc, ScreenRecord record, std::size_t line_position,
                            std::uint16_t offset, TextLayer layer) {
  // The layer, 0 or 1, selects the character or attribute byte, and steps of 2 stay in that layer.
  auto target = static_cast<std::uint16_t>(offset + static_cast<std::uint16_t>(layer));
  // The first byte is stored before any test, so every line writes at least one cell.
  do {
    pc.memory().Write8(pc::kTextSegment, target, record[line_position]);
    target = static_cast<std::uint16_t>(target + 2);
    ++line_position;
  } while (record[line_position] != 0);
  return line_position;
}

void WriteScreenRecord(pc::Machine& pc, ScreenRecord record, TextLayer layer) {
  std::uint16_t offset = TextCellOffset(record[0], record[1]);
  std::size_t position = 2;
  do {
    position = WriteScreenLine(pc, record, position, offset, layer);
    offset = static_cast<std::uint16_t>(offset + kRowBytes);
    // 0xFF ends the record only here, where a line would start; inside a line it is stored as
    // content.
    ++position;  // past the zero byte
  } while (record[position] != kRecordEnd);
}

}  // namespace textscreen
