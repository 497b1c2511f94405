#include "handoff/dosbox/screen_file.h"

#include <algorithm>

namespace host {
namespace {

std::size_t MemoryBytes(pc::VideoMode mode) {
  switch (mode) {
    case pc::VideoMode::Text80x25:
      return pc::kTextMemoryBytes;
    case pc::VideoMode::Cga320x200:
      return pc::kCgaMemoryBytes;
    case pc::VideoMode::Vga320x200:
      return pc::kVgaMemoryBytes;
  }
  return 0;
}

}  // namespace

std::vector<std::uint8_t> ScreenFile(const pc::Machine& machine) {
  const pc::VideoState& video = machine.video();
  const std::uint16_t segment =
      video.mode == pc::VideoMode::Vga320x200 ? pc::kVgaSegment : pc::kTextSegment;
  const std::span<const std::uint8_t> memory =
      machine.memory().View(segment, 0, MemoryBytes(video.mode));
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

std::optional<HandedScreen> ReadScreenFile(std::span<const std::uint8_t> file) {
  if (file.size() < kScreenFileHeaderBytes) return std::nullopt;
  HandedScreen screen;
  const auto mode = static_cast<pc::VideoMode>(file[0]);
  const std::size_t memory_bytes = MemoryBytes(mode);
  if (memory_bytes == 0 ||
      file.size() != kScreenFileHeaderBytes + screen.video.dac.size() + memory_bytes) {
    return std::nullopt;
  }
  screen.video.mode = mode;
  screen.video.cga_color_select = file[1];
  screen.video.cursor_row = file[2];
  screen.video.cursor_column = file[3];
  screen.video.cursor.start_line = file[4];
  screen.video.cursor.end_line = file[5];
  const auto dac = file.subspan(kScreenFileHeaderBytes, screen.video.dac.size());
  std::copy(dac.begin(), dac.end(), screen.video.dac.begin());
  const auto memory = file.subspan(kScreenFileHeaderBytes + screen.video.dac.size());
  screen.memory.assign(memory.begin(), memory.end());
  return screen;
}

}  // namespace host
