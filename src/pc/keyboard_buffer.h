// The BIOS keyboard buffer in the BIOS data area: a ring of 16 words at 0040:001E-003D with its
// head pointer at 0040:001A and tail pointer at 0040:001C (offsets within segment 0040h). One
// slot is kept free, so it holds 15 keys; a key that finds it full is dropped, as the BIOS drops it.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/memory.h"

namespace pc {

inline constexpr std::uint16_t kKeyboardHeadOffset = 0x001A;
inline constexpr std::uint16_t kKeyboardTailOffset = 0x001C;
inline constexpr std::uint16_t kKeyboardBufferStart = 0x001E;
inline constexpr std::uint16_t kKeyboardBufferEnd = 0x003E;  // one past the last slot
inline constexpr int kKeyboardBufferCapacity = 15;

class KeyboardBuffer {
 public:
  explicit KeyboardBuffer(Memory& memory) : memory_(memory) {}

  // What the BIOS does at power-on: empty ring, pointers at its start, its bounds recorded.
  void Reset();

  // The keyboard interrupt's store at the tail. Returns false when the buffer was full.
  bool Store(std::uint16_t word);
  // Takes the word at the head, as INT 16h does; nothing when head equals tail.
  std::optional<std::uint16_t> Take();
  bool Empty() const;
  int Count() const;

 private:
  std::uint16_t Head() const { return memory_.Read16(kBiosDataSegment, kKeyboardHeadOffset); }
  std::uint16_t Tail() const { return memory_.Read16(kBiosDataSegment, kKeyboardTailOffset); }
  static std::uint16_t Advance(std::uint16_t pointer);

  Memory& memory_;
};

}  // namespace pc
