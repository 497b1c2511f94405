// Screen records and the writer that copies them straight into colour text memory.
//
// A record is: row, column, then one or more lines (content bytes and a zero byte each), then
// 0xFF. Line k starts at cell (row + k, column); lines are not clipped at the right edge but run
// on into the next row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/machine.h"

namespace textscreen {

enum class TextLayer : std::uint8_t { Characters = 0, Attributes = 1 };

using ScreenRecord = std::span<const std::uint8_t>;

// Stores `value` into the chosen byte of all 2,000 cells.
void FillTextLayer(pc::Machine& pc, TextLayer layer, std::uint8_t value);

// row x 160 + column x 2: the offset of the cell's character byte.
std::uint16_t TextCellOffset(std::uint8_t row, std::uint8_t column);

// Writes the line whose first byte is at `line_position` in the record, from the cell at
// `offset`; returns the position of the zero byte that ends it.
std::size_t WriteScreenLine(pc::Machine& pc, ScreenRecord record, std::size_t line_position,
                            std::uint16_t offset, TextLayer layer);

void WriteScreenRecord(pc::Machine& pc, ScreenRecord record, TextLayer layer);

}  // namespace textscreen
