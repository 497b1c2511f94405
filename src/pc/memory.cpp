/*
 * Splits block writes and fills at the end of the segment, so that a run past offset FFFFh goes on
 * at offset 0, and notes each piece as a write of its own.
 */
#include "pc/memory.h"

#include <algorithm>
#include <cstring>

namespace pc {

void Memory::WriteBlock(std::uint16_t segment, std::uint16_t offset,
                        std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::size_t room = 0x10000u - offset;
    const std::size_t count = std::min(room, bytes.size());
    const std::uint32_t address = LinearAddress(segment, offset);
    std::memcpy(bytes_->data() + address, bytes.data(), count);
    NoteWrite(address, count);
    bytes = bytes.subspan(count);
    // A piece that fills the room brings the sum to 10000h, which the cast makes 0.
    offset = static_cast<std::uint16_t>(offset + count);
  }
}

void Memory::Fill(std::uint16_t segment, std::uint16_t offset, std::size_t count,
                  std::uint8_t value) {
  while (count > 0) {
    const std::size_t room = 0x10000u - offset;
    const std::size_t n = std::min(room, count);
    const std::uint32_t address = LinearAddress(segment, offset);
    std::memset(bytes_->data() + address, value, n);
    NoteWrite(address, n);
    count -= n;
    offset = static_cast<std::uint16_t>(offset + n);
  }
}

}  // namespace pc
