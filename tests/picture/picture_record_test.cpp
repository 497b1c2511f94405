// The picture routines end to end, through the program: headless runs of the developer's
// picture check with --record, and the snapshots compared with screens built from the rules of
// the picture files, the two graphics modes and their colours.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <string>

#include "picture_fixture.h"
#include "support/run_program.h"

namespace {

using picture_testing::Bytes;
using picture_testing::ColourEntries;
using picture_testing::DecodedPicture;
using picture_testing::Encode;
using testing_support::ReadFileBytes;
using testing_support::RunLauncher;
using testing_support::ScratchDirectory;
using testing_support::WriteFileBytes;

using Rgb = std::array<std::uint8_t, 3>;

struct Png {
  int width = 0, height = 0;
  Bytes rgb;
  Rgb At(int x, int y) const {
    const std::size_t i = static_cast<std::size_t>(y * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Png ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Png png;
  if (png_image_begin_read_from_file(&image, path.string().c_str()) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return png;
  }
  image.format = PNG_FORMAT_RGB;
  png.width = static_cast<int>(image.width);
  png.height = static_cast<int>(image.height);
  png.rgb.resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr);
  return png;
}

// The pixels of the first picture (25 x 40 cells) and the second (12 x 20).
std::uint8_t First(int x, int y) {
  return static_cast<std::uint8_t>((x / 8 + y / 8) % 32);
}
std::uint8_t Second(int x, int y) {
  return static_cast<std::uint8_t>((x / 4 + y / 2 + 7) % 32);
}

// What the screen shows after the second picture is drawn over the first.
std::uint8_t ShownAfterBoth(int x, int y) {
  if (y >= 96) return First(x, y);
  return x < 160 ? Second(x, y) : 0;
}

class PictureRecordTest : public ::testing::Test {
 protected:
  testing_support::ProgramResult Draw(const std::string& request) {
    return RunLauncher({"--frontend", "headless", "--dir", game_.path().string(), "--record",
                        record_.path().string(), "--draw-pictures", request});
  }
  void Put(const std::string& name, const Bytes& bytes) {
    WriteFileBytes(game_.path() / name, bytes);
  }
  std::filesystem::path Recorded(const std::string& name) const { return record_.path() / name; }

  ScratchDirectory game_;
  ScratchDirectory record_;
};

// CGA: the packed bytes go to the even and odd halves of CGA memory; the screen shows palette 1,
// bright: black, light cyan, light magenta, white.
TEST_F(PictureRecordTest, CgaSnapshots) {
  const auto first = [](int x, int y) { return static_cast<std::uint8_t>(First(x, y) % 4); };
  Put("DM96.C", Encode(DecodedPicture(25, 40, ColourEntries(4, 1),
                                      picture_testing::PackedPixels(25, 40, first))));
  const auto result = Draw("cga:96,97");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_error,
            "launcher: dm97.c: not found in " + game_.path().string() + "\n");

  const Bytes packed = picture_testing::PackedPixels(25, 40, first);
  Bytes memory(16384, 0);
  for (int y = 0; y < 200; ++y) {
    std::copy_n(packed.begin() + y * 80, 80, memory.begin() + (y % 2) * 8192 + (y / 2) * 80);
  }
  EXPECT_EQ(ReadFileBytes(Recorded("001-cga.bin")), memory);

  const std::array<Rgb, 4> palette = {Rgb{0x00, 0x00, 0x00}, Rgb{0x55, 0xFF, 0xFF},
                                      Rgb{0xFF, 0x55, 0xFF}, Rgb{0xFF, 0xFF, 0xFF}};
  const Png shown = ReadPng(Recorded("001.png"));
  ASSERT_EQ(shown.width, 320);
  ASSERT_EQ(shown.height, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(shown.At(x, y), palette[first(x, y)]) << x << "," << y;
  }
  // Picture 97 is missing: the top 96 lines are cleared and the rest goes on showing picture 96.
  std::fill_n(memory.begin(), 3840, 0);
  std::fill_n(memory.begin() + 8192, 3840, 0);
  EXPECT_EQ(ReadFileBytes(Recorded("002-cga.bin")), memory);
}

// MCGA: one byte a pixel in mode 13h memory, the DAC from the table of colour levels, and the
// screen in 8-bit levels. Loading the second picture recolours what is left of the first.
TEST_F(PictureRecordTest, McgaSnapshots) {
  constexpr std::array<std::uint8_t, 16> kLevels = {0,  0,  0,  1,  2,  4,  6,  8,
                                                    10, 14, 17, 20, 25, 28, 33, 39};
  const Bytes first_colours = ColourEntries(32, 1);
  const Bytes second_colours = ColourEntries(20, 2);
  Put("dm96.v",
      Encode(DecodedPicture(25, 40, first_colours, picture_testing::PlanarPixels(25, 40, First))));
  Put("Dm97.V", Encode(DecodedPicture(12, 20, second_colours,
                                      picture_testing::PlanarPixels(12, 20, Second))));
  const auto result = Draw("mcga:96,97");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_error, "");

  struct Snapshot {
    const char* stem;
    std::uint8_t (*pixel)(int, int);
    std::vector<const Bytes*> colours_loaded;
  };
  for (const Snapshot& snapshot :
       {Snapshot{"001", First, {&first_colours}},
        Snapshot{"002", ShownAfterBoth, {&first_colours, &second_colours}}}) {
    SCOPED_TRACE(snapshot.stem);
    Bytes dac(768, 63);
    for (const Bytes* colours : snapshot.colours_loaded) {
      for (std::size_t i = 0; i < colours->size(); ++i) dac[i] = kLevels[(*colours)[i] >> 4];
    }
    Bytes memory;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) memory.push_back(snapshot.pixel(x, y));
    }
    EXPECT_EQ(ReadFileBytes(Recorded(std::string(snapshot.stem) + "-vga.bin")), memory);
    EXPECT_EQ(ReadFileBytes(Recorded(std::string(snapshot.stem) + "-dac.bin")), dac);

    const Png shown = ReadPng(Recorded(std::string(snapshot.stem) + ".png"));
    ASSERT_EQ(shown.width, 320);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const std::size_t entry = std::size_t{snapshot.pixel(x, y)} * 3;
        Rgb expected;
        for (std::size_t k = 0; k < 3; ++k)
          expected[k] = static_cast<std::uint8_t>((dac[entry + k] * 255 + 31) / 63);
        ASSERT_EQ(shown.At(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST_F(PictureRecordTest, MalformedRequestsAreUsageErrors) {
  for (const char* request : {"mcga", "vga:96", "cga:", "cga:96,", "mcga:300", "cga:9x"}) {
    const auto result = Draw(request);
    EXPECT_EQ(result.exit_status, 2) << request;
    EXPECT_TRUE(result.standard_error.starts_with("launcher: --draw-pictures: "))
        << result.standard_error;
  }
}

}  // namespace
