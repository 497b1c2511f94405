// The limits of a picture that the launcher shows, checked on the decoded picture.
//
// A decoded picture is what the run-length decoding of a picture file gives: height H and width
// W in cells (one byte each), colour count N (one byte), N colour entries of 3 bytes, then the
// pixel data: 40 x W x H bytes of planes in a "v" file, 16 x W x H packed bytes in a "c" file.
// It is within the limits when
//   - H is 1 to 25, W is 1 to 40 and N is at least 1, and
//   - it is at least 3 + 3 x N + its pixel data long, and at most 64,000 bytes.
// A picture outside them is not shown. Nothing here looks at the file's run-length tokens: the
// decoding cuts a stream that runs past the 41,000 bytes read or the 64,000 bytes decoded, and
// what was cut off then shows up as a picture too short for its size.
//
// Used by the launcher before it takes a picture's header, and by the picture tool to tell why
// a file would not be shown. Needs nothing but the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace picture {

// The form of a picture file's pixel data, by its extension letter.
enum class PixelLayout : std::uint8_t {
  Planar,  // "v": five bit planes, 32 colours, for MCGA
  Packed,  // "c": four 2-bit pixels a byte, for CGA
};

inline constexpr std::uint8_t kMaxPictureHeightCells = 25;
inline constexpr std::uint8_t kMaxPictureWidthCells = 40;
inline constexpr std::size_t kMaxDecodedPictureBytes = 64000;

// 3 + 3 x N: height, width, colour count and the colour entries.
constexpr std::size_t PictureHeaderBytes(std::uint8_t colour_count) {
  return 3 + 3 * std::size_t{colour_count};
}

// 40 x W x H planar, 16 x W x H packed.
constexpr std::size_t PixelDataBytes(PixelLayout layout, std::uint8_t height_cells,
                                     std::uint8_t width_cells) {
  return (layout == PixelLayout::Planar ? 40u : 16u) * std::size_t{height_cells} * width_cells;
}

// Why the decoded picture `decoded` (all of its bytes, and no more: for the launcher the first
// L bytes of the unpack buffer, L the length that the decoding returned) is not shown, one
// phrase per problem, to follow the file's name in a message:
//   "empty: nothing decodes from it"            (L = 0; nothing else is said then)
//   "no height (0 cells)", "too tall: 30 cells (at most 25)"
//   "no width (0 cells)", "too wide: 41 cells (at most 40)"
//   "no colours (a colour count of 0)"
//   "cut short: 900 bytes decoded, where its size needs 6 of header and 16000 of pixels"
//   "too long: 70000 bytes decoded (at most 64000)"
// The picture tool says the same words of the same file.
// Header fields that lie beyond L count as zero. Empty when the picture is within the limits.
std::vector<std::string> PictureLimitProblems(std::span<const std::uint8_t> decoded,
                                              PixelLayout layout);

}  // namespace picture
