// The inner loops of a picture load, written for speed: the short copies and runs of the
// run-length decoding, and the conversion of a scan line's five planes to one byte a pixel. Each
// has a plain loop beside it that says what it does; the fuzz target checks the one against the
// other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace picture {

// The longest token: a run pair or a literal block carries at most 255 bytes. Every token is put
// by the moves below, none through memcpy or memset, whose start-up costs more than a token's
// whole length does.
inline constexpr std::size_t kShortToken = 255;

namespace kernel_detail {
template <std::size_t N>
inline void Move(std::uint8_t* to, const std::uint8_t* from) {
  std::memcpy(to, from, N);
}
}  // namespace kernel_detail

// A token's bytes are put with fixed-size moves, the last of which overlaps the one before it, in
// place of a call that has to sort out their length first; nothing outside the token's bytes is
// touched. They stay inline here: the decoding puts one for each token.
inline void PutShort(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  using kernel_detail::Move;
  if (count > 32) {
    for (std::size_t at = 0; at + 16 < count; at += 16) Move<16>(to + at, from + at);
    Move<16>(to + count - 16, from + count - 16);
  } else if (count >= 16) {
    Move<16>(to, from);
    Move<16>(to + count - 16, from + count - 16);
  } else if (count >= 8) {
    Move<8>(to, from);
    Move<8>(to + count - 8, from + count - 8);
  } else if (count >= 4) {
    Move<4>(to, from);
    Move<4>(to + count - 4, from + count - 4);
  } else {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

// A run, from sixteen copies of its byte, by the same overlapping moves.
inline void PutShortRun(std::uint8_t* to, std::uint8_t value, std::size_t count) {
  const std::uint64_t eight = 0x0101010101010101ull * value;
  if (count >= 16) {
    const std::uint64_t sixteen[2] = {eight, eight};
    const auto put16 = [&](std::size_t at) { std::memcpy(to + at, sixteen, 16); };
    for (std::size_t at = 0; at + 16 < count; at += 16) put16(at);
    put16(count - 16);
  } else if (count >= 8) {
    std::memcpy(to, &eight, 8);
    std::memcpy(to + count - 8, &eight, 8);
  } else if (count >= 4) {
    const auto four = static_cast<std::uint32_t>(eight);
    std::memcpy(to, &four, 4);
    std::memcpy(to + count - 4, &four, 4);
  } else {
    to[0] = value;
    to[count / 2] = value;
    to[count - 1] = value;
  }
}

// A token put ahead of its end: `count` bytes (1 to kShortToken) from `from`, in chunks of
// sixteen, at least two; up to 31 bytes past the token's end are overwritten as well (and read,
// for the literal block), which the caller must have room for and put right.
inline void PutChunks(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  using kernel_detail::Move;
  Move<16>(to, from);
  Move<16>(to + 16, from + 16);
  for (std::size_t at = 32; at < count; at += 16) Move<16>(to + at, from + at);
}

// A run put the same way.
inline void PutRunChunks(std::uint8_t* to, std::uint8_t value, std::size_t count) {
  const std::uint64_t eight = 0x0101010101010101ull * value;
  const std::uint64_t sixteen[2] = {eight, eight};
  std::memcpy(to, sixteen, 16);
  std::memcpy(to + 16, sixteen, 16);
  for (std::size_t at = 32; at < count; at += 16) std::memcpy(to + at, sixteen, 16);
}

// One scan line: `record` holds five plane rows of `width` bytes one after the other; bit 7 - m
// of byte j of plane k is bit k of pixel 8j + m. Writes the 8 x width pixels to `pixels`.
void PlanesToPixelLine(const std::uint8_t* record, std::size_t width, std::uint8_t* pixels);
// The same for `lines` scan lines whose records lie one after the other, their pixels likewise.
void PlanesToPixelLines(const std::uint8_t* records, std::size_t width, std::size_t lines,
                        std::uint8_t* pixels);

// The same, one byte and one bit at a time.
void PutShortReference(std::uint8_t* to, const std::uint8_t* from, std::size_t count);
void PutShortRunReference(std::uint8_t* to, std::uint8_t value, std::size_t count);
void PlanesToPixelLineReference(const std::uint8_t* record, std::size_t width,
                                std::uint8_t* pixels);

}  // namespace picture
