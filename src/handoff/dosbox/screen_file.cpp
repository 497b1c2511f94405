#include "handoff/dosbox/screen_file.h"

#include <algorithm>

namespace host {

std::vector<std::uint16_t> TypedAhead(const pc::Machine& machine,
                                      std::span<const std::uint16_t> more) {
  const pc::Memory& memory = machine.memory();
  std::vector<std::uint16_t> keys;
  std::uint16_t head = memory.Read16(pc::kBiosDataSegment, pc::kKeyboardHeadOffset);
  const std::uint16_t tail = memory.Read16(pc::kBiosDataSegment, pc::kKeyboardTailOffset);
  const auto in_ring = [](std::uint16_t pointer) {
    return pointer >= pc::kKeyboardBufferStart && pointer < pc::kKeyboardBufferEnd &&
           (pointer - pc::kKeyboardBufferStart) % 2 == 0;
  };
  if (in_ring(head) && in_ring(tail)) {
    while (head != tail && keys.size() < static_cast<std::size_t>(pc::kKeyboardBufferCapacity)) {
      keys.push_back(memory.Read16(pc::kBiosDataSegment, head));
      head = static_cast<std::uint16_t>(head + 2);
      if (head >= pc::kKeyboardBufferEnd) head = pc::kKeyboardBufferStart;
    }
  }
  for (const std::uint16_t key : more) {
    if (keys.size() >= static_cast<std::size_t>(pc::kKeyboardBufferCapacity)) break;
    keys.push_back(key);
  }
  return keys;
}

std::vector<std::uint8_t> ScreenFile(const pc::Machine& machine,
                                     std::span<const std::uint16_t> keys) {
  const pc::VideoState& video = machine.video();
  std::span<const std::uint8_t> memory;
  switch (video.mode) {
    case pc::VideoMode::Text80x25:
      memory = machine.memory().View(pc::kTextSegment, 0, pc::kTextMemoryBytes);
      break;
    case pc::VideoMode::Cga320x200:
      memory = machine.memory().View(pc::kTextSegment, 0, pc::kCgaMemoryBytes);
      break;
    case pc::VideoMode::Vga320x200:
      memory = machine.memory().View(pc::kVgaSegment, 0, pc::kVgaMemoryBytes);
      break;
  }
  keys = keys.first(std::min<std::size_t>(keys.size(), pc::kKeyboardBufferCapacity));
  std::vector<std::uint8_t> file;
  file.reserve(kScreenFileHeaderBytes + video.dac.size() + memory.size() + 1 + 2 * keys.size());
  for (const std::uint8_t byte :
       {static_cast<std::uint8_t>(video.mode), video.cga_color_select, video.cursor_row,
        video.cursor_column, video.cursor.start_line, video.cursor.end_line}) {
    file.push_back(byte);
  }
  file.insert(file.end(), video.dac.begin(), video.dac.end());
  file.insert(file.end(), memory.begin(), memory.end());
  file.push_back(static_cast<std::uint8_t>(keys.size()));
  for (const std::uint16_t key : keys) {
    file.push_back(static_cast<std::uint8_t>(key & 0xFF));
    file.push_back(static_cast<std::uint8_t>(key >> 8));
  }
  return file;
}

}  // namespace host
