// Picture files that are missing or outside the limits: nothing is read through a handle that no
// open gave, nothing is read or written outside the buffers and the screen, and a picture that
// is rejected is told to the user and leaves the picture area as the clear made it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "launcher/picture_show.h"
#include "picture/picture_display.h"
#include "picture/picture_file.h"
#include "picture_fixture.h"

namespace {

using launcher::GraphicsMode;
using picture_testing::Bytes;
using picture_testing::ColourEntries;
using picture_testing::DecodedPicture;
using picture_testing::Encode;

class FaultTest : public picture_testing::PictureTest {
 protected:
  void PutStaging(std::size_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), staging().begin() + static_cast<std::ptrdiff_t>(at));
  }
  Bytes StagingBytes() { return {staging().begin(), staging().end()}; }
  Bytes UnpackBytes() { return {unpack().begin(), unpack().end()}; }
};

TEST_F(FaultTest, AFailedOpenIsNotUsedAsAHandle) {
  for (const auto mode : {GraphicsMode::Mcga, GraphicsMode::Cga}) {
    std::ostringstream trace;
    machine().trace().Attach(&trace);
    state().graphics_mode = mode;
    picture::LoadPicture(pictures(), 96);
    const std::string name = mode == GraphicsMode::Mcga ? "dm96.v" : "dm96.c";
    EXPECT_EQ(trace.str(), "int21 ah=3d al=00 name=\"" + name + "\" -> cf=1 ax=0002\n");
    EXPECT_EQ(state().picture_file_handle, picture::kNoFileHandle);
    EXPECT_EQ(state().picture_height_cells, 0);
    EXPECT_EQ(state().picture_width_cells, 0);
    EXPECT_EQ(notices().back(), name + ": not found in " + directory().string());
  }
  EXPECT_EQ(notices().size(), 2u);
}

TEST_F(FaultTest, AFileThatCannotBeOpenedIsToldWithTheCause) {
  std::filesystem::create_directory(directory() / "DM96.C");
  picture::LoadPicture(pictures(), 96);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_EQ(notices()[0], "dm96.c: cannot be opened (access denied)");
  EXPECT_EQ(trace().find("ah=3f"), std::string::npos);
}

// Earlier loads leave bytes from 41,000 on; a stream that runs to the end of the bytes read stops
// there, whether a token's count, its byte or its literal block would lie beyond.
TEST_F(FaultTest, DecodingReadsNothingPast41000) {
  struct Case {
    const char* what;
    Bytes head;  // the first token, then run pairs 01h 11h up to the tail
    std::size_t decoded_head;
    Bytes tail;  // ends at 41,000
    std::size_t decoded_tail;
  };
  const std::vector<Case> cases = {
      {"run pairs up to the end", {}, 0, {}, 0},
      {"a literal block cut short", {}, 0, {0x00, 0x20, 1, 2, 3, 4, 5, 6, 7, 8}, 8},
      {"a count whose byte lies beyond", {0x00, 0x01, 0x11}, 1, {0x05}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    picture::ClearPictureBuffers(pictures());
    std::fill(staging().begin() + 41000, staging().end(), 0x66);
    PutStaging(0, c.head);
    const std::size_t pairs = (41000 - c.head.size() - c.tail.size()) / 2;
    for (std::size_t i = 0; i < pairs; ++i) PutStaging(c.head.size() + 2 * i, {0x01, 0x11});
    PutStaging(41000 - c.tail.size(), c.tail);
    const std::size_t expected = c.decoded_head + pairs + c.decoded_tail;
    EXPECT_EQ(picture::UnpackRuns(pictures()), expected);
    EXPECT_TRUE(std::none_of(unpack().begin(), unpack().end(), [](auto b) { return b == 0x66; }));
    EXPECT_TRUE(std::all_of(unpack().begin() + static_cast<std::ptrdiff_t>(expected),
                            unpack().end(), [](auto b) { return b == 0; }));
  }
}

TEST_F(FaultTest, DecodingWritesNothingPast64000) {
  struct Case {
    const char* what;
    Bytes stream;
  };
  Bytes runs;
  for (int i = 0; i < 251; ++i) runs.insert(runs.end(), {0xFF, 0x33});  // 64,005 bytes
  Bytes literal;
  for (int i = 0; i < 250; ++i) literal.insert(literal.end(), {0xFF, 0x33});  // 63,750 bytes
  literal.insert(literal.end(), {0x00, 0xFF});
  literal.resize(literal.size() + 255, 0x44);
  for (const Case& c : {Case{"a run", runs}, Case{"a literal block", literal}}) {
    SCOPED_TRACE(c.what);
    picture::ClearPictureBuffers(pictures());
    std::copy(c.stream.begin(), c.stream.end(), staging().begin());
    const Bytes staging_before = StagingBytes();
    EXPECT_EQ(picture::UnpackRuns(pictures()), 64000);
    EXPECT_EQ(StagingBytes(), staging_before);
  }
}

TEST_F(FaultTest, HeaderTakingMovesNoNegativeOrOversizedLength) {
  for (std::size_t i = 0; i < unpack().size(); ++i)
    unpack()[i] = static_cast<std::uint8_t>(i * 3 + 1);
  for (std::size_t i = 0; i < staging().size(); ++i)
    staging()[i] = static_cast<std::uint8_t>(i * 5);
  const Bytes staging_before = StagingBytes();

  // Ten colour entries make a 33-byte header; a length of 20 has no pixel data to move.
  unpack()[2] = 10;
  Bytes before = UnpackBytes();
  picture::TakePictureHeader(pictures(), 20);
  EXPECT_EQ(UnpackBytes(), before);

  // A length beyond the buffer moves the data up to the buffer's end, no further.
  unpack()[2] = 1;
  before = UnpackBytes();
  picture::TakePictureHeader(pictures(), 0xFFFF);
  Bytes expected(before.begin() + 6, before.end());
  expected.insert(expected.end(), before.end() - 6, before.end());
  EXPECT_EQ(UnpackBytes(), expected);
  EXPECT_EQ(StagingBytes(), staging_before);
}

TEST_F(FaultTest, PlanesToPixelsConvertsOnlyWholeLinesInsideItsBuffers) {
  std::mt19937 random(7);
  for (auto& byte : unpack()) byte = static_cast<std::uint8_t>(random());
  const Bytes source = UnpackBytes();

  // 30 cells high: 200 lines fill the staging buffer, and there the conversion stops.
  state().picture_height_cells = 30;
  state().picture_width_cells = 40;
  picture::PlanesToPixels(pictures(), unpack());
  const std::size_t last = 64000 - 1;  // pixel 319 of line 199: bit 0 of byte 39 of each plane
  int value = 0;
  for (int k = 0; k < 5; ++k)
    value |= (source[199 * 200 + static_cast<std::size_t>(k) * 40 + 39] & 1) << k;
  EXPECT_EQ(staging()[last], value);
  EXPECT_EQ(UnpackBytes(), source);

  // A source too short for one scan-line record converts nothing.
  staging().fill(0xEE);
  state().picture_height_cells = 1;
  picture::PlanesToPixels(pictures(), std::span(unpack()).first(199));
  EXPECT_TRUE(std::all_of(staging().begin(), staging().end(), [](auto b) { return b == 0xEE; }));
}

// Picture 96 fills the screen; picture 97 is outside the limits. The top 96 lines are left as the
// clear made them, picture 96 goes on showing below them in its own colours, and the user is told.
TEST_F(FaultTest, RejectedPicturesAreToldAndNotDrawn) {
  struct Case {
    const char* what;
    std::function<Bytes(bool mcga)> file;
    std::function<std::string(bool mcga)> reason;
  };
  const auto pixels = [](bool mcga, int height, int width) {
    // Lines of one colour: run pairs keep the stream inside the bytes read.
    const auto pixel = [](int, int y) { return static_cast<std::uint8_t>(y / 8 % 31 + 1); };
    return mcga ? picture_testing::PlanarPixels(height, width, pixel)
                : picture_testing::PackedPixels(height, width, pixel);
  };
  const auto picture = [&](std::uint8_t height, std::uint8_t width, int colours, int pixel_height,
                           int pixel_width) {
    return [=](bool mcga) {
      return Encode(DecodedPicture(height, width, ColourEntries(colours, 5),
                                   pixels(mcga, pixel_height, pixel_width)));
    };
  };
  const auto says = [](std::string text) { return [text](bool) { return text; }; };
  const std::vector<Case> cases = {
      {"height 0", picture(0, 10, 4, 1, 10), says("no height (0 cells)")},
      {"height 26", picture(26, 40, 4, 26, 40), says("too tall: 26 cells (at most 25)")},
      {"height 30", picture(30, 40, 4, 30, 40), says("too tall: 30 cells (at most 25)")},
      {"width 0", picture(5, 0, 4, 5, 0), says("no width (0 cells)")},
      {"width 41", picture(2, 41, 4, 2, 41), says("too wide: 41 cells (at most 40)")},
      {"height and width", picture(0, 50, 4, 0, 50),
       says("no height (0 cells), too wide: 50 cells (at most 40)")},
      {"no colours", picture(2, 2, 0, 2, 2), says("no colours (a colour count of 0)")},
      {"pixel data one byte short",
       [&](bool mcga) {
         Bytes decoded = DecodedPicture(10, 10, ColourEntries(1, 5), pixels(mcga, 10, 10));
         decoded.pop_back();
         return Encode(decoded);
       },
       [](bool mcga) {
         const int data = (mcga ? 40 : 16) * 100;
         return "cut short: " + std::to_string(6 + data - 1) +
                " bytes decoded, where its size needs 6 of header and " + std::to_string(data) +
                " of pixels";
       }},
      {"an empty file", [](bool) { return Bytes{}; }, says("empty: nothing decodes from it")},
      {"a file of zeros", [](bool) { return Bytes(1000, 0); },
       says("empty: nothing decodes from it")},
  };
  for (const auto mode : {GraphicsMode::Mcga, GraphicsMode::Cga}) {
    const bool mcga = mode == GraphicsMode::Mcga;
    const std::string extension = mcga ? ".v" : ".c";
    const auto fill = [](int x, int y) { return static_cast<std::uint8_t>((x * 3 + y) % 32 | 2); };
    WriteFile("dm96" + extension,
              Encode(DecodedPicture(25, 40, ColourEntries(32, 1),
                                    mcga ? picture_testing::PlanarPixels(25, 40, fill)
                                         : picture_testing::PackedPixels(25, 40, fill))));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mcga ? " in MCGA" : " in CGA"));
      state().graphics_mode = mode;
      picture::SetGraphicsMode(pictures());
      launcher::ShowPicture(launcher(), 96);
      const std::uint16_t segment = mcga ? pc::kVgaSegment : pc::kTextSegment;
      Bytes expected_screen = Segment(segment);
      if (mcga) {
        std::fill_n(expected_screen.begin(), 30720, 0);
      } else {
        std::fill_n(expected_screen.begin(), 3840, 0);
        std::fill_n(expected_screen.begin() + 8192, 3840, 0);
      }
      const auto table = state().dac_table;
      const auto dac = machine().video().dac;
      const std::size_t told = notices().size();

      WriteFile("dm97" + extension, c.file(mcga));
      launcher::ShowPicture(launcher(), 97);
      EXPECT_EQ(Segment(segment), expected_screen);
      EXPECT_EQ(state().dac_table, table);
      EXPECT_EQ(machine().video().dac, dac);
      EXPECT_EQ(state().picture_height_cells, 0);
      EXPECT_EQ(state().picture_width_cells, 0);
      ASSERT_EQ(notices().size(), told + 1);
      const std::string told_first = "dm97" + extension + ": " + c.reason(mcga) +
                                     "; picture not shown (for the details: dmpic info ";
      EXPECT_TRUE(notices().back().starts_with(told_first)) << notices().back();
      EXPECT_TRUE(notices().back().ends_with("dm97" + extension + ")")) << notices().back();
    }
  }
}

TEST_F(FaultTest, AStreamCutAtTheReadIsRejectedWhenItsPixelsAreIncomplete) {
  // 25 x 40 cells with 255 colours and pixels that do not repeat take literal blocks: more than
  // 41,000 bytes of tokens for 40,768 decoded bytes.
  std::mt19937 random(3);
  Bytes pixels(40000);
  for (auto& byte : pixels) byte = static_cast<std::uint8_t>(random());
  const Bytes file = Encode(DecodedPicture(25, 40, ColourEntries(255, 1), pixels));
  ASSERT_GT(file.size(), 41000u);
  WriteFile("dm97.v", file);
  state().graphics_mode = GraphicsMode::Mcga;
  picture::LoadPicture(pictures(), 97);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_TRUE(notices()[0].starts_with("dm97.v: cut short: ")) << notices()[0];
  EXPECT_NE(
      notices()[0].find(" bytes decoded, where its size needs 768 of header and 40000 of pixels; "
                        "picture not shown"),
      std::string::npos)
      << notices()[0];
  EXPECT_EQ(state().picture_height_cells, 0);
}

}  // namespace
