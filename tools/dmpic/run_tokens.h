// The run-length tokens of a picture file, from the writing side: the shortest token stream for
// a decoded picture, and a walk over a file's tokens that measures them without decoding them.
//
// Every token begins with two bytes a, b: a run pair (a = 1-255: a copies of b), a literal block
// (a = 0, b = 1-255: the b bytes that follow) or the end marker (0, 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dmpic {

inline constexpr std::size_t kLongestToken = 255;

// The shortest stream of tokens that decodes to `decoded`, end marker included. A stretch of
// equal bytes may go into a literal block when that is shorter (a run of two or three inside
// literals costs more as a pair of its own than it saves).
std::vector<std::uint8_t> EncodeRuns(std::span<const std::uint8_t> decoded);

// What a walk over the tokens of `stream` finds, reading them as the launcher does: only the
// first `read_limit` bytes are read, and past the end of what was read every byte is zero.
struct RunStreamMeasure {
  std::size_t tokens = 0;         // run pairs and literal blocks, not the end marker
  bool end_marker = false;        // found among the bytes read (not in the zeros after them)
  std::size_t stream_bytes = 0;   // bytes up to and with the end marker, zeros after the
                                  // bytes read included
  std::size_t decoded_bytes = 0;  // what the tokens claim, without any buffer's limit
  std::size_t cut_short = 0;      // bytes of the last token that lie beyond the bytes read
};

RunStreamMeasure MeasureRuns(std::span<const std::uint8_t> stream, std::size_t read_limit);

}  // namespace dmpic
