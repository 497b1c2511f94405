#include "picture/picture_limits.h"

namespace picture {

std::vector<std::string> PictureLimitProblems(std::span<const std::uint8_t> decoded,
                                              PixelLayout layout) {
  std::vector<std::string> problems;
  if (decoded.empty()) {
    problems.emplace_back("nothing decoded");
    return problems;
  }
  const auto field = [&](std::size_t position) -> std::uint8_t {
    return position < decoded.size() ? decoded[position] : 0;
  };
  const std::uint8_t height = field(0);
  const std::uint8_t width = field(1);
  const std::uint8_t colour_count = field(2);
  if (height < 1 || height > kMaxPictureHeightCells) {
    problems.push_back("height " + std::to_string(height) + " cells is outside 1-" +
                       std::to_string(kMaxPictureHeightCells));
  }
  if (width < 1 || width > kMaxPictureWidthCells) {
    problems.push_back("width " + std::to_string(width) + " cells is outside 1-" +
                       std::to_string(kMaxPictureWidthCells));
  }
  if (colour_count < 1) problems.emplace_back("colour count 0 is outside 1-255");

  const std::size_t header = PictureHeaderBytes(colour_count);
  const std::size_t pixels = PixelDataBytes(layout, height, width);
  if (decoded.size() < header + pixels) {
    problems.push_back("decoded picture of " + std::to_string(decoded.size()) +
                       " bytes is shorter than its " + std::to_string(header) +
                       "-byte header and " + std::to_string(pixels) + " bytes of pixels");
  } else if (decoded.size() > kMaxDecodedPictureBytes) {
    problems.push_back("decoded picture of " + std::to_string(decoded.size()) +
                       " bytes is longer than " + std::to_string(kMaxDecodedPictureBytes));
  }
  return problems;
}

}  // namespace picture
