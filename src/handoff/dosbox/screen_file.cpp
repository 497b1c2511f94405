#include "handoff/dosbox/screen_file.h"

namespace host {

std::vector<std::uint8_t> ScreenFile(const pc::Machine& machine) {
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
  std::vector<std::uint8_t> file;
  file.reserve(kScreenFileHeaderBytes + video.dac.size() + memory.size());
  for (const std::uint8_t byte :
       {static_cast<std::uint8_t>(video.mode), video.cga_color_select, video.cursor_row,
        video.cursor_column, video.cursor.start_line, video.cursor.end_line}) {
    file.push_back(byte);
  }
  file.insert(file.end(), video.dac.begin(), video.dac.end());
  file.insert(file.end(), memory.begin(), memory.end());
  return file;
}

}  // namespace host
