/*
 * Turns the machine's screen and waiting keys into one run of bytes, and such bytes back into a
 * screen. TypedAhead gathers keys in the form ScreenFile takes; ScreenFile and ReadScreenFile
 * share one layout and take the length of the video memory from MemoryBytes, so a change to one
 * needs the same change to the other. Reading back uses the key count only to check the length:
 * the keys are not returned.
 */
#include "handoff/dosbox/screen_file.h"

#include <algorithm>

namespace host {
namespace {

// Gives 0 for a value that is none of the modes; ReadScreenFile casts an unchecked byte to a mode
// and relies on this to refuse it.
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

std::vector<std::uint16_t> TypedAhead(const pc::Machine& machine,
                                      std::span<const std::uint16_t> more) {
  const pc::Memory& memory = machine.memory();
  std::vector<std::uint16_t> keys;
  std::uint16_t head = memory.Read16(pc::kBiosDataSegment, pc::kKeyboardHeadOffset);
  const std::uint16_t tail = memory.Read16(pc::kBiosDataSegment, pc::kKeyboardTailOffset);
  // Each key takes two bytes, so a pointer at an odd distance from the start would step past the
  // tail without ever meeting it. If either pointer is bad, the machine's keys are skipped and
  // only `more` is used.
  const auto in_ring = [](std::uint16_t pointer) {
    return pointer >= pc::kKeyboardBufferStart && pointer < pc::kKeyboardBufferEnd &&
           (pointer - pc::kKeyboardBufferStart) % 2 == 0;
  };
  if (in_ring(head) && in_ring(tail)) {
    // Equal pointers mean an empty buffer. With head on the last slot and tail on the second, two
    // keys are taken: the last slot's, then, after the wrap, the first's.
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
  const std::uint16_t segment =
      video.mode == pc::VideoMode::Vga320x200 ? pc::kVgaSegment : pc::kTextSegment;
  const std::span<const std::uint8_t> memory =
      machine.memory().View(segment, 0, MemoryBytes(video.mode));
  // Cut before the count is written, so that the count byte and the keys after it agree.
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
    // Low byte first: 0x1E61 is written as 61, then 1E.
    file.push_back(static_cast<std::uint8_t>(key & 0xFF));
    file.push_back(static_cast<std::uint8_t>(key >> 8));
  }
  return file;
}

std::optional<HandedScreen> ReadScreenFile(std::span<const std::uint8_t> file) {
  if (file.size() < kScreenFileHeaderBytes) return std::nullopt;
  HandedScreen screen;
  const auto mode = static_cast<pc::VideoMode>(file[0]);
  const std::size_t memory_bytes = MemoryBytes(mode);
  const std::size_t screen_bytes = kScreenFileHeaderBytes + screen.video.dac.size() + memory_bytes;
  // The order of the tests matters: the file must be longer than the screen before the count byte
  // behind it may be read. With a count of 2 the file must be exactly screen_bytes + 5 long.
  if (memory_bytes == 0 || file.size() <= screen_bytes ||
      file.size() != screen_bytes + 1 + 2 * std::size_t{file[screen_bytes]}) {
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
  const auto memory = file.subspan(kScreenFileHeaderBytes + screen.video.dac.size(), memory_bytes);
  screen.memory.assign(memory.begin(), memory.end());
  return screen;
}

}  // namespace host
