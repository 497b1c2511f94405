/*
 * Keeps the keyboard ring wholly in the modelled BIOS data area: Store at the tail and Take at the
 * head read both pointers from there on each call, so the object holds no copy that could go
 * stale.
 */
#include "pc/keyboard_buffer.h"

namespace pc {

void KeyboardBuffer::Reset() {
  memory_.Write16(kBiosDataSegment, kKeyboardHeadOffset, kKeyboardBufferStart);
  memory_.Write16(kBiosDataSegment, kKeyboardTailOffset, kKeyboardBufferStart);
  memory_.Write16(kBiosDataSegment, 0x0080, kKeyboardBufferStart);  // buffer start pointer
  memory_.Write16(kBiosDataSegment, 0x0082, kKeyboardBufferEnd);    // buffer end pointer
}

std::uint16_t KeyboardBuffer::Advance(std::uint16_t pointer) {
  pointer = static_cast<std::uint16_t>(pointer + 2);
  return pointer >= kKeyboardBufferEnd ? kKeyboardBufferStart : pointer;
}

bool KeyboardBuffer::Store(std::uint16_t word) {
  const std::uint16_t tail = Tail();
  const std::uint16_t next = Advance(tail);
  // A tail moved onto the head would make a full ring look empty, so the word is refused before
  // anything is written.
  if (next == Head()) return false;
  memory_.Write16(kBiosDataSegment, tail, word);
  memory_.Write16(kBiosDataSegment, kKeyboardTailOffset, next);
  return true;
}

std::optional<std::uint16_t> KeyboardBuffer::Take() {
  const std::uint16_t head = Head();
  if (head == Tail()) return std::nullopt;
  const std::uint16_t word = memory_.Read16(kBiosDataSegment, head);
  memory_.Write16(kBiosDataSegment, kKeyboardHeadOffset, Advance(head));
  return word;
}

bool KeyboardBuffer::Empty() const { return Head() == Tail(); }

int KeyboardBuffer::Count() const {
  const int span = kKeyboardBufferEnd - kKeyboardBufferStart;
  // Adding the span keeps a wrapped difference positive: head 003Ah and tail 0020h give (-26 + 32)
  // % 32 = 6 bytes, so 3 keys.
  return ((Tail() - Head() + span) % span) / 2;
}

}  // namespace pc
