/*
 * Checks a decoded picture against the size limits and returns one text for each breach, or an
 * empty list when it passes. The first three bytes give height, width and colour count, from which
 * follows the length that the decoded bytes must reach.
 */
#include "picture/picture_limits.h"

namespace picture {

std::vector<std::string> PictureLimitProblems(std::span<const std::uint8_t> decoded,
                                              PixelLayout layout) {
  std::vector<std::string> problems;
  // Returns at once, or each field below would read as 0 and add its own complaint.
  if (decoded.empty()) {
    problems.emplace_back("empty: nothing decodes from it");
    return problems;
  }
  // Bytes past the end read as 0, so a single decoded byte also yields "no width" and "no
  // colours".
  const auto field = [&](std::size_t position) -> std::uint8_t {
    return position < decoded.size() ? decoded[position] : 0;
  };
  const std::uint8_t height = field(0);
  const std::uint8_t width = field(1);
  const std::uint8_t colour_count = field(2);
  if (height < 1) problems.emplace_back("no height (0 cells)");
  if (height > kMaxPictureHeightCells) {
    problems.push_back("too tall: " + std::to_string(height) + " cells (at most " +
                       std::to_string(kMaxPictureHeightCells) + ")");
  }
  if (width < 1) problems.emplace_back("no width (0 cells)");
  if (width > kMaxPictureWidthCells) {
    problems.push_back("too wide: " + std::to_string(width) + " cells (at most " +
                       std::to_string(kMaxPictureWidthCells) + ")");
  }
  if (colour_count < 1) problems.emplace_back("no colours (a colour count of 0)");

  const std::size_t header = PictureHeaderBytes(colour_count);
  const std::size_t pixels = PixelDataBytes(layout, height, width);
  // Surplus bytes pass up to the maximum; a picture cut short is not also called too long.
  if (decoded.size() < header + pixels) {
    problems.push_back("cut short: " + std::to_string(decoded.size()) +
                       " bytes decoded, where its size needs " + std::to_string(header) +
                       " of header and " + std::to_string(pixels) + " of pixels");
  } else if (decoded.size() > kMaxDecodedPictureBytes) {
    problems.push_back("too long: " + std::to_string(decoded.size()) + " bytes decoded (at most " +
                       std::to_string(kMaxDecodedPictureBytes) + ")");
  }
  return problems;
}

}  // namespace picture
