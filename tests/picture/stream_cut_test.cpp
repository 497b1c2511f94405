// A stream that the decoding has to cut, because it runs on past the 41,000 bytes read or past
// the 64,000 bytes of the unpack buffer, is told to the user even when what was cut off is not
// needed and the picture is shown; a file that only ends early (zeros follow it) is not.
#include <gtest/gtest.h>

#include "launcher/picture_show.h"
#include "picture/picture_file.h"
#include "picture_fixture.h"

namespace {

using launcher::GraphicsMode;
using picture_testing::Bytes;
using picture_testing::ColourEntries;
using picture_testing::DecodedPicture;
using picture_testing::Encode;

class StreamCutTest : public picture_testing::PictureTest {};

// A picture of 1 x 1 cell, one colour, its pixel data whole, and no end marker after it.
Bytes SmallPictureWithoutEnd(bool mcga) {
  const auto pixel = [](int x, int y) { return static_cast<std::uint8_t>((x + y) % 4); };
  Bytes file = Encode(DecodedPicture(1, 1, ColourEntries(1, 2),
                                     mcga ? picture_testing::PlanarPixels(1, 1, pixel)
                                          : picture_testing::PackedPixels(1, 1, pixel)));
  file.resize(file.size() - 2);
  return file;
}

TEST_F(StreamCutTest, ACutStreamIsToldAndItsWholePictureShown) {
  struct Case {
    const char* what;
    Bytes tail;  // after the picture's tokens
    const char* reason;
  };
  // Pairs of 01h 77h until the read ends: one decoded byte per two bytes read, so the stream
  // reaches the end of the 41,000 bytes first.
  Bytes to_read_end(41000, 0);
  for (std::size_t i = 0; i + 1 < to_read_end.size(); i += 2)
    to_read_end[i] = 1, to_read_end[i + 1] = 0x77;
  // Runs of 255 bytes: 252 of them decode past 64,000 bytes within 504 bytes read.
  Bytes past_buffer;
  for (int i = 0; i < 252; ++i) past_buffer.insert(past_buffer.end(), {0xFF, 0x77});
  past_buffer.insert(past_buffer.end(), {0, 0});
  // A literal block that starts before the end of the read and ends after it.
  Bytes literal_at_read_end(40990, 0);
  for (std::size_t i = 0; i + 1 < literal_at_read_end.size(); i += 2)
    literal_at_read_end[i] = 1, literal_at_read_end[i + 1] = 0x77;
  literal_at_read_end.insert(literal_at_read_end.end(), {0x00, 0xFF});
  literal_at_read_end.resize(literal_at_read_end.size() + 255, 0x55);

  const std::vector<Case> cases = {
      {"run pairs up to the end of the read", to_read_end,
       "the stream has no end marker within the 41000 bytes that are read"},
      {"a literal block across the end of the read", literal_at_read_end,
       "the stream has no end marker within the 41000 bytes that are read"},
      {"runs past the unpack buffer", past_buffer,
       "the stream decodes to more than the 64000 bytes of the unpack buffer"},
  };
  for (const auto mode : {GraphicsMode::Mcga, GraphicsMode::Cga}) {
    const bool mcga = mode == GraphicsMode::Mcga;
    const std::string name = mcga ? "dm96.v" : "dm96.c";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " in " + name);
      Bytes file = SmallPictureWithoutEnd(mcga);
      file.insert(file.end(), c.tail.begin(), c.tail.end());
      WriteFile(name, file);
      state().graphics_mode = mode;
      const std::size_t told = notices().size();
      picture::LoadPicture(pictures(), 96);
      EXPECT_EQ(state().picture_height_cells, 1);
      EXPECT_EQ(state().picture_width_cells, 1);
      ASSERT_EQ(notices().size(), told + 1);
      EXPECT_TRUE(notices().back().starts_with(name + ": " + c.reason +
                                               "; cut there, the picture is shown (for the "
                                               "details: dmpic info "))
          << notices().back();
    }
  }
}

TEST_F(StreamCutTest, AFileThatEndsWithoutItsEndMarkerIsNotACut) {
  // The zeros of the cleared staging buffer follow the file and end the stream.
  WriteFile("dm96.v", SmallPictureWithoutEnd(true));
  state().graphics_mode = GraphicsMode::Mcga;
  picture::LoadPicture(pictures(), 96);
  EXPECT_EQ(state().picture_height_cells, 1);
  EXPECT_TRUE(notices().empty()) << notices().front();
}

TEST_F(StreamCutTest, ACutPictureThatIsRejectedIsToldOnce) {
  // 25 x 40 cells whose pixel data the cut at 41,000 bytes leaves incomplete.
  Bytes file = {0x00, 0x03, 25, 40, 1};
  file.resize(41000, 0);
  for (std::size_t i = 5; i + 1 < file.size(); i += 2) file[i] = 1, file[i + 1] = 0x77;
  WriteFile("dm97.v", file);
  state().graphics_mode = GraphicsMode::Mcga;
  picture::LoadPicture(pictures(), 97);
  EXPECT_EQ(state().picture_height_cells, 0);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_NE(notices()[0].find("; picture not shown"), std::string::npos) << notices()[0];
}

}  // namespace
