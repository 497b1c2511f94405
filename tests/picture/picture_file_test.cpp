// Loading a picture: its name, the read, the run-length decoding, the header and colour levels,
// and the display-ready pixels of both graphics modes.
#include "picture/picture_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "picture_fixture.h"

namespace {

using launcher::GraphicsMode;
using picture_testing::Bytes;
using picture_testing::ColourEntries;
using picture_testing::DecodedPicture;
using picture_testing::Encode;
using picture_testing::PackedPixels;
using picture_testing::PlanarPixels;

// The levels of the 16 intensities: the square of (100 x c) div 15, divided by 256.
constexpr std::array<std::uint8_t, 16> kLevels = {0,  0,  0,  1,  2,  4,  6,  8,
                                                  10, 14, 17, 20, 25, 28, 33, 39};

// Values run from 0 to 31, so each fits the five bit planes of an MCGA picture. Neighbouring
// pixels differ because 5 and 3 are no multiples of 32: PixelFor(2, 1, 9) is 10 + 3 + 9 = 22.
std::uint8_t PixelFor(int x, int y, int seed) {
  return static_cast<std::uint8_t>((x * 5 + y * 3 + seed) % 32);
}

// Tests either place bytes in a buffer and run one stage of the load, or write an encoded file and
// run LoadPicture whole. The inherited TearDown then checks the guard behind the launcher's
// storage.
class LoadTest : public picture_testing::PictureTest {
 protected:
  // Only the start of the buffer is overwritten. A test that relies on zeros behind its bytes has
  // to clear the buffers first, and the bytes may number at most 64,000.
  void PutStaging(const Bytes& bytes) { std::copy(bytes.begin(), bytes.end(), staging().begin()); }
  void PutUnpack(const Bytes& bytes) { std::copy(bytes.begin(), bytes.end(), unpack().begin()); }
  Bytes UnpackStart(std::size_t n) {
    return {unpack().begin(), unpack().begin() + static_cast<std::ptrdiff_t>(n)};
  }
  // A picture file for `mode` of H x W cells whose pixel x of line y is PixelFor(x, y, seed)
  // (in CGA, its low two bits).
  Bytes PictureFile(GraphicsMode mode, std::uint8_t height, std::uint8_t width, int colours,
                    int seed) {
    const auto pixel = [seed](int x, int y) { return PixelFor(x, y, seed); };
    // Every mode but Mcga gets packed pixels. A cell of 8 x 8 pixels takes 40 bytes as five planes
    // and 16 bytes at two bits a pixel.
    const Bytes pixels = mode == GraphicsMode::Mcga ? PlanarPixels(height, width, pixel)
                                                    : PackedPixels(height, width, pixel);
    return Encode(DecodedPicture(height, width, ColourEntries(colours, seed), pixels));
  }
  // The DAC table that a run's loads of these colour entries leave, by the level curve.
  static std::array<std::uint8_t, 768> TableAfter(const std::vector<Bytes>& entries_in_order) {
    std::array<std::uint8_t, 768> table;
    // Levels that no load has set stay at 63, the value the launcher's table starts with.
    table.fill(63);
    for (const Bytes& entries : entries_in_order) {
      // Each load overwrites from byte 0 for as many bytes as it has, so a shorter later list
      // leaves the tail of an earlier one. Only the high four bits pick the level: 80h gives
      // kLevels[8], which is 10.
      for (std::size_t i = 0; i < entries.size(); ++i) table[i] = kLevels[entries[i] >> 4];
    }
    return table;
  }
};

TEST_F(LoadTest, PictureNamesFollowNumberAndMode) {
  struct Case {
    std::uint8_t number;
    GraphicsMode mode;
    const char* name;
  };
  // Only Mcga gives the extension .v; Cga, None and the value 2, which is cast in, give .c.
  // Numbers below 10 are padded to two digits.
  for (const Case c :
       {Case{96, GraphicsMode::Mcga, "dm96.v"}, Case{97, GraphicsMode::Cga, "dm97.c"},
        Case{5, GraphicsMode::Cga, "dm05.c"}, Case{10, GraphicsMode::Mcga, "dm10.v"},
        Case{0, GraphicsMode::None, "dm00.c"}, Case{99, static_cast<GraphicsMode>(2), "dm99.c"}}) {
    SCOPED_TRACE(c.name);
    state().graphics_mode = c.mode;
    // No file is written in this test, so the names are checked on loads that find nothing: the
    // name must be built and passed to the open all the same.
    picture::LoadPicture(pictures(), c.number);
    EXPECT_STREQ(state().picture_file_name.data(), c.name);
    EXPECT_EQ(machine().last_opened_name(), c.name);
  }
}

TEST_F(LoadTest, RunLengthTokensDecode) {
  // FFh 07h is a run of 255 sevens; 00h FFh opens a literal block of 255 bytes, here 1 to 255.
  // Together they decode to 510 bytes, the longest token of each kind.
  Bytes literal_255 = {0xFF, 0x07, 0x00, 0xFF};
  for (int i = 0; i < 255; ++i) literal_255.push_back(static_cast<std::uint8_t>(i + 1));
  literal_255.insert(literal_255.end(), {0x00, 0x00});
  Bytes decoded_510(255, 0x07);
  for (int i = 0; i < 255; ++i) decoded_510.push_back(static_cast<std::uint8_t>(i + 1));

  struct Case {
    const char* what;
    Bytes stream;
    Bytes decoded;
  };
  // In the first stream 03 AA gives three AAh, 00 02 copies 11h and 22h, 01 55 gives one 55h, and
  // 00 00 ends it. The run 05 66 behind the marker must leave no trace.
  const std::vector<Case> cases = {
      {"runs and a literal block; what follows the end marker is not decoded",
       {0x03, 0xAA, 0x00, 0x02, 0x11, 0x22, 0x01, 0x55, 0x00, 0x00, 0x05, 0x66, 0x00, 0x00},
       {0xAA, 0xAA, 0xAA, 0x11, 0x22, 0x55}},
      {"the count is the first byte", {0x02, 0x41, 0x00, 0x00}, {0x41, 0x41}},
      {"a run of 65", {0x41, 0x02, 0x00, 0x00}, Bytes(65, 0x02)},
      {"zeros in a literal block and a run of zeros end nothing",
       {0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x07, 0x00, 0x00},
       {0, 0, 0, 0, 0, 0, 0x07}},
      {"255-byte run and literal block", literal_255, decoded_510},
      {"the end marker first", {0x00, 0x00, 0x03, 0x33}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, output of a longer earlier case would still lie behind a shorter one and fail
    // the check for zeros below.
    picture::ClearPictureBuffers(pictures());
    PutStaging(c.stream);
    EXPECT_EQ(picture::UnpackRuns(pictures()), c.decoded.size());
    // Sixteen bytes more than the decoded length are compared, so a decoder that returns the right
    // count but writes on past it fails too.
    EXPECT_EQ(UnpackStart(c.decoded.size() + 16), [&] {
      Bytes expected = c.decoded;
      expected.resize(c.decoded.size() + 16, 0);
      return expected;
    }());
  }
}

TEST_F(LoadTest, FilesThatStopShortDecodeAsThoughZerosFollowed) {
  struct Case {
    Bytes file;
    Bytes decoded;
  };
  // The first file lacks just its end marker, which the zeros supply. The second promises five
  // literal bytes and holds two, so three zeros fill the block. The third lacks the value of a run
  // of six, which becomes six zeros.
  const std::vector<Case> cases = {
      {{0x04, 0x33, 0x00, 0x03, 0x01, 0x02, 0x03}, {0x33, 0x33, 0x33, 0x33, 0x01, 0x02, 0x03}},
      {{0x04, 0x33, 0x00, 0x05, 0x01, 0x02}, {0x33, 0x33, 0x33, 0x33, 0x01, 0x02, 0, 0, 0}},
      {{0x04, 0x33, 0x06}, {0x33, 0x33, 0x33, 0x33, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    picture::ClearPictureBuffers(pictures());
    // The graphics mode is left as the fixture gives it, and the name built from it must end in .c
    // for the file to be found.
    WriteFile("dm96.c", c.file);
    picture::BuildPictureName(pictures(), 96);
    picture::ReadPictureFile(pictures());
    EXPECT_EQ(picture::UnpackRuns(pictures()), c.decoded.size());
    EXPECT_EQ(UnpackStart(c.decoded.size()), c.decoded);
  }
  EXPECT_TRUE(notices().empty());
}

TEST_F(LoadTest, OnlyTheFirst41000BytesOfAFileAreRead) {
  Bytes file;
  // 20,500 runs of one byte take exactly 41,000 bytes, which puts the run of five 77h and the end
  // marker just outside the read.
  for (int i = 0; i < 20500; ++i) file.insert(file.end(), {0x01, static_cast<std::uint8_t>(i)});
  file.insert(file.end(), {0x05, 0x77, 0x00, 0x00});
  WriteFile("dm96.c", file);
  picture::ClearPictureBuffers(pictures());
  picture::BuildPictureName(pictures(), 96);
  picture::ReadPictureFile(pictures());
  EXPECT_TRUE(
      std::all_of(staging().begin() + 41000, staging().end(), [](auto b) { return b == 0; }));
  // One decoded byte comes from each pair that was read. Had the run behind the limit been read as
  // well, the count would be 20,505.
  EXPECT_EQ(picture::UnpackRuns(pictures()), 20500);
  EXPECT_EQ(unpack()[20499], static_cast<std::uint8_t>(20499));
  EXPECT_EQ(unpack()[20500], 0);
  // A028h is 41,000. The file is four bytes longer, yet the trace must show the close directly
  // after this one read, with no second read for the rest.
  EXPECT_NE(
      trace().find("int21 ah=3f bx=0005 cx=a028 -> cf=0 ax=a028\nint21 ah=3e bx=0005 -> cf=0\n"),
      std::string::npos);
}

TEST_F(LoadTest, ColourLevelsFollowTheIntensityCurve) {
  // Entry c: red, green and blue with intensity c and low bits 0, c and Fh, which do not count.
  Bytes header = {1, 1, 18};
  for (int c = 0; c < 16; ++c) {
    header.insert(header.end(),
                  {static_cast<std::uint8_t>(c << 4), static_cast<std::uint8_t>(c << 4 | c),
                   static_cast<std::uint8_t>(c << 4 | 0x0F)});
  }
  // Entries 16 and 17 complete the count of 18. Their high digits are F, 8, 0, 3, A and F, which
  // the curve turns into 39, 10, 0, 1, 17 and 39.
  header.insert(header.end(), {0xF0, 0x80, 0x0F, 0x3C, 0xA5, 0xFF});
  PutUnpack(header);
  picture::TakePictureHeader(pictures(), static_cast<std::uint16_t>(header.size()));
  for (std::size_t c = 0; c < 16; ++c) {
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(state().dac_table[c * 3 + k], kLevels[c]) << c;
  }
  const std::array<std::uint8_t, 6> examples = {39, 10, 0, 1, 17, 39};
  EXPECT_TRUE(std::equal(examples.begin(), examples.end(), state().dac_table.begin() + 48));
  // Byte 54 is 18 x 3, the first level behind the last entry, and must keep its starting value.
  EXPECT_EQ(state().dac_table[54], 63);
}

TEST_F(LoadTest, AColourCountOf255KeepsEntry255) {
  Bytes header = {2, 3, 255};
  // 255 entries of three bytes make 765, numbered 0 to 254. Entry 255, at bytes 765 to 767, is
  // therefore out of reach of any colour count a byte can hold.
  header.resize(3 + 765, 0x80);
  PutUnpack(header);
  picture::TakePictureHeader(pictures(), static_cast<std::uint16_t>(header.size()));
  EXPECT_EQ(state().picture_height_cells, 2);
  EXPECT_EQ(state().picture_width_cells, 3);
  EXPECT_TRUE(std::all_of(state().dac_table.begin(), state().dac_table.begin() + 765,
                          [](auto level) { return level == 10; }));
  EXPECT_EQ(state().dac_table[765], 63);
  EXPECT_EQ(state().dac_table[767], 63);
}

TEST_F(LoadTest, HeaderTakingMovesThePixelDataToTheFront) {
  // Two colour entries (header 9 bytes), then 20 bytes of pixel data, then bytes past the length.
  Bytes decoded = {1, 1, 2, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
  for (int i = 0; i < 20; ++i) decoded.push_back(static_cast<std::uint8_t>(0xA0 + i));
  Bytes contents = decoded;
  contents.insert(contents.end(), {0xEE, 0xEE, 0xEE});
  PutUnpack(contents);
  // The length passed is 29 and leaves out the three EEh. The 20 pixel bytes move to offsets 0 to
  // 19, offsets 20 to 28 keep their old contents, and the EEh stay at 29 to 31.
  picture::TakePictureHeader(pictures(), static_cast<std::uint16_t>(decoded.size()));
  Bytes expected(decoded.begin() + 9, decoded.end());                 // moved
  expected.insert(expected.end(), decoded.end() - 9, decoded.end());  // behind it, as they were
  expected.insert(expected.end(), {0xEE, 0xEE, 0xEE, 0x00});
  EXPECT_EQ(UnpackStart(expected.size()), expected);
}

TEST_F(LoadTest, PlanesBecomeOneBytePerPixel) {
  struct Case {
    std::uint8_t height, width;
    Bytes first_record;
    Bytes first_line;
  };
  // A line's record holds the planes one after another, lowest bit first, each as wide as the
  // picture in bytes, with the leftmost pixel in bit 7. At width 2, 80 01 sets bit 0 of pixels 0
  // and 15, and FF 00 adds 16 to pixels 0 to 7.
  const std::vector<Case> cases = {
      {1, 1, {0x80, 0x00, 0x00, 0x00, 0xFF}, {17, 16, 16, 16, 16, 16, 16, 16}},
      {1,
       2,
       {0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00},
       {17, 16, 16, 16, 16, 16, 16, 16, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    PutUnpack(c.first_record);
    state().picture_height_cells = c.height;
    state().picture_width_cells = c.width;
    picture::PlanesToPixels(pictures(), unpack());
    EXPECT_EQ(Bytes(staging().begin(),
                    staging().begin() + static_cast<std::ptrdiff_t>(c.first_line.size())),
              c.first_line);
  }
}

TEST_F(LoadTest, PlanesToPixelsLeavesItsSourceAndWritesNothingPast64WH) {
  struct Size {
    std::uint8_t height, width;
  };
  for (const Size size :
       {Size{3, 5}, Size{2, 16}, Size{2, 17}, Size{1, 40}, Size{25, 1}, Size{25, 40}}) {
    SCOPED_TRACE(testing::Message() << int{size.height} << " x " << int{size.width});
    const auto pixel = [](int x, int y) { return PixelFor(x, y, 9); };
    const Bytes planes = PlanarPixels(size.height, size.width, pixel);
    unpack().fill(0x5A);
    PutUnpack(planes);
    // This copies the whole array, so the comparison after the call also covers the 5Ah bytes
    // behind the planes.
    const auto source_before = unpack();
    staging().fill(0xEE);
    state().picture_height_cells = size.height;
    state().picture_width_cells = size.width;
    picture::PlanesToPixels(pictures(), unpack());
    EXPECT_EQ(unpack(), source_before);
    const std::size_t line = 8u * size.width;
    const std::size_t end = 64u * size.width * size.height;
    for (std::size_t i = 0; i < end; ++i) {
      ASSERT_EQ(staging()[i], pixel(static_cast<int>(i % line), static_cast<int>(i / line))) << i;
    }
    // For 25 x 40 cells the pixels fill all 64,000 bytes and this range is empty.
    EXPECT_TRUE(std::all_of(staging().begin() + static_cast<std::ptrdiff_t>(end), staging().end(),
                            [](auto b) { return b == 0xEE; }));
  }
}

// This checks the test's own builder, since the expected CGA pixels elsewhere are made with it.
TEST_F(LoadTest, PackedPixelsKeepTheirBytes) {
  // 1Bh: pixels 0, 1, 2, 3 from left to right.
  EXPECT_EQ(PackedPixels(1, 1, [](int x, int) { return static_cast<std::uint8_t>(x % 4); })[0],
            0x1B);
}

// In CGA the first 16,000 bytes of the unpack buffer after the header is taken become the
// display-ready pixels, whatever the size; the staging buffer from 41,000 keeps what it held.
TEST_F(LoadTest, CgaLoadCopiesAWholeScreenOfPackedBytes) {
  for (const auto mode : {GraphicsMode::Cga, GraphicsMode::None}) {
    struct Size {
      std::uint8_t height, width;
    };
    for (const Size size : {Size{1, 1}, Size{12, 20}, Size{25, 40}}) {
      state().graphics_mode = mode;
      std::fill(staging().begin() + 41000, staging().end(), 0x77);
      const auto pixel = [](int x, int y) { return PixelFor(x, y, 4); };
      const Bytes decoded = DecodedPicture(size.height, size.width, ColourEntries(4, 1),
                                           PackedPixels(size.height, size.width, pixel));
      WriteFile("dm96.c", Encode(decoded));
      picture::LoadPicture(pictures(), 96);

      const std::size_t header = 3 + 12;
      Bytes expected(decoded.begin() + header, decoded.end());
      // Taking the header moves the pixel data forward by 15 bytes and leaves the last 15 decoded
      // bytes where they were, so they are copied along. At 1 x 1 cell they follow 16 pixel bytes;
      // at 25 x 40 the resize below cuts them off.
      expected.insert(expected.end(), decoded.end() - header, decoded.end());
      expected.resize(16000, 0);
      EXPECT_EQ(Bytes(staging().begin(), staging().begin() + 16000), expected);
      EXPECT_TRUE(std::all_of(staging().begin() + 16000, staging().begin() + 41000,
                              [](auto b) { return b == 0; }));
      EXPECT_TRUE(std::all_of(staging().begin() + 41000, staging().end(),
                              [](auto b) { return b == 0x77; }));
      EXPECT_EQ(state().picture_height_cells, size.height);
      EXPECT_EQ(state().picture_width_cells, size.width);
    }
  }
  EXPECT_TRUE(notices().empty());
}

TEST_F(LoadTest, McgaLoadReachesPast41000OnlyForLargePictures) {
  state().graphics_mode = GraphicsMode::Mcga;
  struct Case {
    std::uint8_t height, width;
  };
  for (const Case c : {Case{10, 40}, Case{25, 40}}) {
    std::fill(staging().begin() + 41000, staging().end(), 0x77);
    WriteFile("dm97.v", PictureFile(GraphicsMode::Mcga, c.height, c.width, 32, 2));
    picture::LoadPicture(pictures(), 97);
    const std::size_t end = 64u * c.width * c.height;
    const std::size_t line = 8u * c.width;
    for (std::size_t i = 0; i < end; ++i) {
      ASSERT_EQ(staging()[i], PixelFor(static_cast<int>(i % line), static_cast<int>(i / line), 2))
          << i;
    }
    // 10 x 40 cells end at 25,600, so everything from 41,000 on must still be 77h. 25 x 40 cells
    // end at 64,000, which leaves nothing to check.
    for (std::size_t i = std::max<std::size_t>(end, 41000); i < 64000; ++i)
      ASSERT_EQ(staging()[i], 0x77) << i;
  }
}

TEST_F(LoadTest, DacTableCarriesEntriesBeyondTheNextPicturesColourCount) {
  state().graphics_mode = GraphicsMode::Mcga;
  WriteFile("dm96.v", PictureFile(GraphicsMode::Mcga, 2, 2, 32, 1));
  WriteFile("dm97.v", PictureFile(GraphicsMode::Mcga, 2, 2, 16, 2));
  machine().SetVideoMode(0x13);
  picture::LoadPicture(pictures(), 96);
  EXPECT_EQ(state().dac_table, TableAfter({ColourEntries(32, 1)}));
  EXPECT_EQ(machine().video().dac, state().dac_table);
  picture::LoadPicture(pictures(), 97);
  // Bytes 0 to 47 now come from the second picture, 48 to 95 still from the first, and the rest is
  // 63.
  const auto expected = TableAfter({ColourEntries(32, 1), ColourEntries(16, 2)});
  EXPECT_EQ(state().dac_table, expected);
  EXPECT_EQ(machine().video().dac, expected);
  // The call sets 100h registers from register 0, the whole DAC, whatever the picture's colour
  // count.
  EXPECT_NE(trace().find("int10 ax=1012 bx=0000 cx=0100"), std::string::npos);
}

TEST_F(LoadTest, CgaLoadsSetTheTableButNotTheDac) {
  for (const auto mode : {GraphicsMode::Cga, GraphicsMode::None}) {
    state().graphics_mode = mode;
    const auto dac_before = machine().video().dac;
    WriteFile("dm96.c", PictureFile(GraphicsMode::Cga, 2, 2, 4, 1));
    picture::LoadPicture(pictures(), 96);
    EXPECT_EQ(state().dac_table, TableAfter({ColourEntries(4, 1)}));
    EXPECT_EQ(machine().video().dac, dac_before);
    // The trace gathers the calls of the whole test, so the second pass covers both modes.
    EXPECT_EQ(trace().find("ax=1012"), std::string::npos);
  }
}

TEST_F(LoadTest, PicturesAtTheLimitsLoadInFull) {
  struct Case {
    GraphicsMode mode;
    std::uint8_t height, width;
    int colours;
  };
  // The list grows over all four loads because the table outlives each picture and each change of
  // mode.
  std::vector<Bytes> loaded_colours;
  for (const Case c : {Case{GraphicsMode::Mcga, 25, 40, 255}, Case{GraphicsMode::Mcga, 1, 1, 1},
                       Case{GraphicsMode::Cga, 25, 40, 255}, Case{GraphicsMode::Cga, 1, 1, 1}}) {
    state().graphics_mode = c.mode;
    const bool mcga = c.mode == GraphicsMode::Mcga;
    WriteFile(mcga ? "dm96.v" : "dm96.c", PictureFile(c.mode, c.height, c.width, c.colours, 3));
    picture::LoadPicture(pictures(), 96);
    EXPECT_EQ(state().picture_height_cells, c.height);
    EXPECT_EQ(state().picture_width_cells, c.width);
    loaded_colours.push_back(ColourEntries(c.colours, 3));
    EXPECT_EQ(state().dac_table, TableAfter(loaded_colours));
    const auto pixel = [](int x, int y) { return PixelFor(x, y, 3); };
    // The MCGA pixels are spelled out line by line as one byte each, without the planar builder,
    // so an error shared by builder and decoder cannot hide.
    const Bytes expected = mcga ? [&] {
      Bytes pixels;
      for (int y = 0; y < 8 * c.height; ++y) {
        for (int x = 0; x < 8 * c.width; ++x) pixels.push_back(pixel(x, y));
      }
      return pixels;
    }()
                                : PackedPixels(c.height, c.width, pixel);
    EXPECT_EQ(
        Bytes(staging().begin(), staging().begin() + static_cast<std::ptrdiff_t>(expected.size())),
        expected);
  }
  EXPECT_TRUE(notices().empty());
}

}  // namespace
