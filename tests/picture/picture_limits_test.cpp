// The limit check on decoded pictures, as the launcher and the picture tool use it.
#include "picture/picture_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using picture::PixelLayout;
using Bytes = std::vector<std::uint8_t>;
using Problems = std::vector<std::string>;

// Height, width, colour count, the colour entries (zeros) and `pixel_bytes` of pixel data.
Bytes Decoded(std::uint8_t height, std::uint8_t width, std::uint8_t colours,
              std::size_t pixel_bytes) {
  Bytes bytes = {height, width, colours};
  // The size is three fields, three bytes per colour and the pixels: the largest planar picture
  // comes to 3 + 765 + 40,000 = 40,768 bytes.
  bytes.resize(3 + 3 * std::size_t{colours} + pixel_bytes, 0);
  return bytes;
}

TEST(PictureLimits, ProblemsInWords) {
  struct Case {
    const char* what;
    Bytes decoded;
    PixelLayout layout;
    Problems problems;
  };
  // A cell needs 40 bytes in planes and 16 packed, so 4 x 2 cells need 128 and 26 x 41 need
  // 17,056. One colour makes a header of 6 bytes, hence 64,000 - 6 pixel bytes just fit and one
  // more gives 64,001. Packed data may run longer than its size needs.
  const std::vector<Case> cases = {
      {"smallest", Decoded(1, 1, 1, 40), PixelLayout::Planar, {}},
      {"largest planar", Decoded(25, 40, 255, 40000), PixelLayout::Planar, {}},
      {"largest packed, with bytes to spare",
       Decoded(25, 40, 255, 16000 + 100),
       PixelLayout::Packed,
       {}},
      {"as long as may be", Decoded(1, 1, 1, 64000 - 6), PixelLayout::Packed, {}},
      {"one byte longer",
       Decoded(1, 1, 1, 64000 - 5),
       PixelLayout::Packed,
       {"too long: 64001 bytes decoded (at most 64000)"}},
      {"planar size in a packed picture's bytes",
       Decoded(1, 1, 1, 16),
       PixelLayout::Planar,
       {"cut short: 22 bytes decoded, where its size needs 6 of header and 40 of pixels"}},
      {"nothing", {}, PixelLayout::Packed, {"empty: nothing decodes from it"}},
      {"fields beyond the end count as zero",
       {4, 2},
       PixelLayout::Packed,
       {"no colours (a colour count of 0)",
        "cut short: 2 bytes decoded, where its size needs 3 of header and 128 of pixels"}},
      {"every field",
       Decoded(26, 41, 0, 0),
       PixelLayout::Packed,
       {"too tall: 26 cells (at most 25)", "too wide: 41 cells (at most 40)",
        "no colours (a colour count of 0)",
        "cut short: 3 bytes decoded, where its size needs 3 of header and 17056 of pixels"}},
  };
  for (const Case& c : cases) {
    // The lists are compared whole, so the order of the messages counts as well as their wording:
    // height, width, colours, then length. Empty input must give its single message and none about
    // missing fields.
    EXPECT_EQ(picture::PictureLimitProblems(c.decoded, c.layout), c.problems) << c.what;
  }
}

}  // namespace
