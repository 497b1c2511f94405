#include "picture_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "launcher_view.h"
#include "tools_support.h"

namespace {

using picture::PixelLayout;
using tools_testing::BlankImage;
using tools_testing::Colourful;
using tools_testing::Put;
using tools_testing::ShowableInCga;
using tools_testing::ShowableInMcga;

dmpic::LauncherView View(const dmpic::EncodedPicture& encoded, PixelLayout layout) {
  return dmpic::ViewAsLauncher(encoded.file, layout);
}

struct RoundTripCase {
  PixelLayout layout;
  dmpic::Dither dither;
  // Sizes are in cells of 8 x 8 pixels, so 7 x 3 stands for an image of 56 x 24.
  int width_cells, height_cells;
};

std::string CaseName(const testing::TestParamInfo<RoundTripCase>& param_info) {
  const RoundTripCase& c = param_info.param;
  // Indexed by the numeric value of the Dither, so the order here must match the enum's, and a new
  // kind needs its own name. A planar full screen without dithering becomes "VNone40x25"; the test
  // names use letters and digits because GoogleTest accepts no spaces or punctuation in them.
  const char* dithers[] = {"None", "Ordered", "Fs"};
  return std::string(c.layout == PixelLayout::Planar ? "V" : "C") +
         dithers[static_cast<int>(c.dither)] + std::to_string(c.width_cells) + "x" +
         std::to_string(c.height_cells);
}

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

// What the launcher shows of the file is the encoder's quantised image, pixel for pixel.
TEST_P(RoundTrip, DecodingGivesBackTheQuantisedImage) {
  const RoundTripCase& c = GetParam();
  const host::Image image = Colourful(c.width_cells * 8, c.height_cells * 8);
  const auto encoded = dmpic::EncodePicture(image, {c.layout, c.dither, {}});
  const auto view = View(encoded, c.layout);
  // front() is evaluated only when the check fails, which is when the list has an element. The
  // test stops there, as the comparisons below need a decoded picture.
  ASSERT_TRUE(view.problems.empty()) << view.problems.front();
  EXPECT_EQ(view.width_cells, c.width_cells);
  EXPECT_EQ(view.height_cells, c.height_cells);
  // The count is the full set of the layout, 32 or 4, even for the smallest case.
  EXPECT_EQ(view.colour_count, c.layout == PixelLayout::Planar ? 32 : 4);
  ASSERT_EQ(view.picture.width, encoded.shown.width);
  ASSERT_EQ(view.picture.height, encoded.shown.height);
  EXPECT_EQ(view.picture.rgb, encoded.shown.rgb);
  // The launcher reads no more than this many bytes of a file, so a longer one would lose its end.
  EXPECT_LE(encoded.file.size(), std::size_t{picture::kPictureReadCount});
}

// An image already within what the picture shows comes back exactly, whatever the dithering.
TEST_P(RoundTrip, AnImageWithinTheFormatIsLossless) {
  const RoundTripCase& c = GetParam();
  const int width = c.width_cells * 8, height = c.height_cells * 8;
  // The source image has to suit the layout, as the colours that can be shown exactly differ
  // between the two.
  const host::Image image = c.layout == PixelLayout::Planar ? ShowableInMcga(width, height)
                                                            : ShowableInCga(width, height);
  const auto encoded = dmpic::EncodePicture(image, {c.layout, c.dither, {}});
  EXPECT_FALSE(encoded.quantised);
  // Nothing was changed, so the worst error is exactly zero and the comparison needs no tolerance.
  EXPECT_EQ(encoded.error.worst, 0.0);
  const auto view = View(encoded, c.layout);
  ASSERT_TRUE(view.problems.empty()) << view.problems.front();
  // Compared with the source image and not with the encoder's shown image, so an error made alike
  // in encoding and in reporting would still be found.
  EXPECT_EQ(view.picture.rgb, image.rgb);
}

INSTANTIATE_TEST_SUITE_P(
    BothForms, RoundTrip,
    testing::Values(RoundTripCase{PixelLayout::Planar, dmpic::Dither::None, 40, 25},
                    RoundTripCase{PixelLayout::Planar, dmpic::Dither::Ordered, 40, 12},
                    RoundTripCase{PixelLayout::Planar, dmpic::Dither::FloydSteinberg, 7, 3},
                    RoundTripCase{PixelLayout::Packed, dmpic::Dither::None, 40, 25},
                    RoundTripCase{PixelLayout::Packed, dmpic::Dither::Ordered, 13, 1},
                    RoundTripCase{PixelLayout::Packed, dmpic::Dither::FloydSteinberg, 40, 12}),
    CaseName);

// The whole screen of a small picture: colour 0 everywhere beside and below it, which in MCGA
// is the picture's first entry and in CGA black.
TEST(RoundTrip, TheScreenAroundAPictureHoldsColourZero) {
  for (const PixelLayout layout : {PixelLayout::Planar, PixelLayout::Packed}) {
    // 80 x 40 pixels are 10 x 5 cells, which leaves screen free both to the right and below.
    const auto encoded = dmpic::EncodePicture(Colourful(80, 40), {layout, dmpic::Dither::None, {}});
    const auto view = View(encoded, layout);
    ASSERT_TRUE(view.problems.empty());
    const host::Rgb zero =
        layout == PixelLayout::Planar ? dmpic::ShownColour(encoded.entries[0]) : host::Rgb{0, 0, 0};
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (x < 80 && y < 40) {
          wrong += view.screen.At(x, y) != encoded.shown.At(x, y);
        } else {
          wrong += view.screen.At(x, y) != zero;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PixelData, PlanesAndPackedBytesAreLaidOutAsTheLauncherReadsThem) {
  // Scan line 0 of a 1 x 2-cell picture: 17, 16 seven times, 0 seven times, 1. Plane 0 holds
  // bit 0 of each pixel (80h 01h), planes 1-3 nothing, plane 4 bit 4 (FFh 00h).
  std::vector<std::uint8_t> pixels(64 * 2, 0);
  // 17 is 16 + 1, so this pixel sets its leftmost bit in planes 0 and 4. Pixel 15, the last of the
  // line, has the value 1 and gives the 01h in plane 0's second byte.
  pixels[0] = 17;
  for (int x = 1; x < 8; ++x) pixels[static_cast<std::size_t>(x)] = 16;
  pixels[15] = 1;
  const dmpic::ColourEntry entry{{15, 8, 0}};
  const auto planar = dmpic::BuildDecodedPicture(PixelLayout::Planar, 1, 2, {&entry, 1}, pixels);
  // The header is height, width and colour count. The entry's intensities 15, 8 and 0 are stored
  // in the high half of their bytes, as F0h, 80h and 00h. Then come the five planes of the first
  // scan line, two bytes each.
  const std::vector<std::uint8_t> front = {1,    2,    1, 0xF0, 0x80, 0x00,  // header, one entry
                                           0x80, 0x01, 0, 0,    0,    0,    0, 0, 0xFF, 0x00};
  // Five planes of 8 lines make 40 bytes a cell, for two cells. The size is asserted first because
  // the comparison below reads 16 bytes from the start.
  ASSERT_EQ(planar.size(), 3 + 3 + 40u * 2);
  EXPECT_TRUE(std::equal(front.begin(), front.end(), planar.begin()));

  // Pixels 0, 1, 2, 3 from the left make the byte 1Bh.
  std::vector<std::uint8_t> cga(64, 0);
  // Two bits a pixel, the leftmost highest: 00 01 10 11 is 1Bh. 64 pixels then take 16 bytes,
  // which start at index 6, after 3 bytes of header and 3 of the entry.
  for (std::uint8_t x = 0; x < 4; ++x) cga[x] = x;
  const auto packed = dmpic::BuildDecodedPicture(PixelLayout::Packed, 1, 1, {&entry, 1}, cga);
  ASSERT_EQ(packed.size(), 3 + 3 + 16u);
  EXPECT_EQ(packed[6], 0x1B);
  EXPECT_EQ(packed[7], 0x00);
}

TEST(Colours, LevelsAndNearestEntriesFollowTheLaunchersCurve) {
  // The curve is not linear: intensities 0, 1 and 2 all give level 0, and the steps grow towards
  // the bright end.
  const std::array<std::uint8_t, 16> levels = {0,  0,  0,  1,  2,  4,  6,  8,
                                               10, 14, 17, 20, 25, 28, 33, 39};
  EXPECT_EQ(dmpic::LauncherLevels(), levels);
  for (unsigned c = 0; c < 16; ++c) {
    EXPECT_EQ(dmpic::ShownLevel(static_cast<std::uint8_t>(c)), tools_testing::ShownByRule(c));
  }
  // White can be no brighter than intensity 15 (158); 55h (85) lies nearest 81, intensity 11,
  // and 80h (128) nearest 134, intensity 14.
  EXPECT_EQ(dmpic::NearestEntry({255, 255, 255}), (dmpic::ColourEntry{{15, 15, 15}}));
  // Intensities 0 to 2 share level 0, so black has several equally near entries; the lowest must
  // be chosen.
  EXPECT_EQ(dmpic::NearestEntry({0, 0, 0}), (dmpic::ColourEntry{{0, 0, 0}}));
  EXPECT_EQ(dmpic::NearestEntry({0x55, 0xFF, 0x80}), (dmpic::ColourEntry{{11, 15, 14}}));

  // A .c picture's entries are the nearest to the four CGA colours.
  const auto encoded = dmpic::EncodePicture(ShowableInCga(8, 8), {PixelLayout::Packed, {}, {}});
  // Black, cyan, magenta and white, in the order of the pixel values 0 to 3. 55h turns into
  // intensity 11 and FFh into 15.
  const std::vector<dmpic::ColourEntry> cga = {
      {{0, 0, 0}}, {{11, 15, 15}}, {{15, 11, 15}}, {{15, 15, 15}}};
  EXPECT_EQ(encoded.entries, cga);
}

TEST(Colours, AGivenPaletteKeepsItsOrderAndAChosenOneStartsWithTheDarkest) {
  // These are values that can be shown exactly, 158 for intensity 15 and 101 for intensity 12, so
  // the entries can be compared without rounding.
  const std::vector<host::Rgb> palette = {{158, 158, 158}, {0, 0, 0}, {101, 0, 0}};
  host::Image image = BlankImage(8, 8);
  Put(image, 1, 1, {158, 158, 158});
  const auto given =
      dmpic::EncodePicture(image, {PixelLayout::Planar, dmpic::Dither::None, palette});
  const std::vector<dmpic::ColourEntry> entries = {{{15, 15, 15}}, {{0, 0, 0}}, {{12, 0, 0}}};
  EXPECT_EQ(given.entries, entries);
  // Pixel (1, 1) of an 8-pixel-wide image has index 9. It is white, which the palette lists first,
  // so it gets 0, and the black rest gets 1 although black is the darker colour.
  EXPECT_EQ(given.pixels[9], 0);
  EXPECT_EQ(given.pixels[0], 1);

  const auto chosen = dmpic::EncodePicture(Colourful(64, 64), {PixelLayout::Planar, {}, {}});
  EXPECT_TRUE(chosen.quantised);
  // Darkest by luminance (0.299 R + 0.587 G + 0.114 B): colour 0 fills the cleared area.
  const auto luminance = [](const dmpic::ColourEntry& entry) {
    const host::Rgb c = dmpic::ShownColour(entry);
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
  };
  // The encoder is free in how it orders the other entries; the check covers just the first
  // against the rest.
  for (const auto& entry : chosen.entries)
    EXPECT_LE(luminance(chosen.entries[0]), luminance(entry));
}

// A flat grey that no CGA colour matches comes out, on average, nearer grey when dithered.
TEST(Colours, DitheringMixesColoursTowardsTheImage) {
  host::Image grey = BlankImage(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) Put(grey, x, y, {128, 128, 128});
  }
  // Averages each channel over the 4096 pixels and returns the distance of that mean from the
  // grey. It measures the mixture as seen from afar, not the error of single pixels.
  const auto mean_distance = [&](dmpic::Dither dither) {
    const auto encoded = dmpic::EncodePicture(grey, {PixelLayout::Packed, dither, {}});
    double r = 0, g = 0, b = 0;
    for (std::size_t i = 0; i < encoded.shown.rgb.size(); i += 3) {
      r += encoded.shown.rgb[i];
      g += encoded.shown.rgb[i + 1];
      b += encoded.shown.rgb[i + 2];
    }
    const double n = 64 * 64;
    return std::hypot(r / n - 128, g / n - 128, b / n - 128);
  };
  const double nearest = mean_distance(dmpic::Dither::None);
  // Cyan, 55h FFh FFh, is 43, 127 and 127 away from 128 in the three channels, about 185 in all;
  // black and white are both about 220 away.
  EXPECT_GT(nearest, 150);  // cyan or magenta, the nearest of the four
  EXPECT_LT(mean_distance(dmpic::Dither::Ordered), nearest / 2);
  EXPECT_LT(mean_distance(dmpic::Dither::FloydSteinberg), 10);
}

struct FitCase {
  std::string name;
  int width, height;
  dmpic::FitRequest request;
  int want_width, want_height;  // 0: refused
  std::string refusal;          // a part of the refusal's text
};

class Fit : public testing::TestWithParam<FitCase> {};

TEST_P(Fit, GivesWholeCellsOrSaysWhatWouldFit) {
  const FitCase& c = GetParam();
  host::Image image = BlankImage(c.width, c.height);
  // Marks the top left corner, so the check of (0, 0) below shows that cropping and padding work
  // on the right and bottom edges and leave the origin in place.
  Put(image, 0, 0, {1, 2, 3});
  if (c.want_width == 0) {
    try {
      dmpic::FitToCells(image, c.request);
      // Reached only if no exception was thrown. An exception of another type is not caught here
      // and fails the test as well.
      FAIL() << "not refused";
    } catch (const dmpic::Refusal& refusal) {
      EXPECT_NE(std::string(refusal.what()).find(c.refusal), std::string::npos) << refusal.what();
    }
    return;
  }
  const host::Image fitted = dmpic::FitToCells(image, c.request);
  EXPECT_EQ(fitted.width, c.want_width);
  EXPECT_EQ(fitted.height, c.want_height);
  EXPECT_EQ(fitted.At(0, 0), (host::Rgb{1, 2, 3}));
  // The last pixel must be black whether it belongs to the blank image or was added by padding.
  EXPECT_EQ(fitted.At(fitted.width - 1, fitted.height - 1), (host::Rgb{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Fit,
    testing::Values(
        FitCase{"WholeCells", 320, 96, {}, 320, 96, ""},
        // Larger than the screen: scaled whole (320 wide, 320 x 5/6 x 200/330 = 161.6 high),
        // or cut where that loses little.
        FitCase{
            "NotWholeCells",
            330,
            200,
            {},
            0,
            0,
            "330 x 200 pixels is not whole cells of 8 x 8 pixels; --fit scales the whole of it "
            "to 320 x 162 pixels, in a picture of the whole screen (40 x 25 cells), --crop cuts "
            "it to 320 x 200 pixels (40 x 25 cells)"},
        FitCase{"CropOffered", 100, 50, {}, 0, 0, "--crop makes it 96 x 48 pixels (12 x 6 cells)"},
        FitCase{"PadOffered", 20, 20, {}, 0, 0, "--pad makes it 24 x 24 pixels (3 x 3 cells)"},
        FitCase{"Padded", 20, 20, {std::nullopt, std::nullopt, false, true}, 24, 24, ""},
        FitCase{"Cropped", 330, 205, {std::nullopt, std::nullopt, true, false}, 320, 200, ""},
        // 640 x 480 is 4:3, as the screen; 640 x 400 is flatter: 320 x 5/6 x 400/640 = 166.7.
        FitCase{
            "TooLarge",
            640,
            480,
            {},
            0,
            0,
            "80 x 60 cells (640 x 480 pixels) is outside the launcher's 1-40 x 1-25 cells; --fit "
            "scales the whole of it to 320 x 200 pixels"},
        FitCase{
            "TooLargeAndFlatter", 640, 400, {}, 0, 0, "--fit scales the whole of it to 320 x 167"},
        FitCase{"LargeCropped", 640, 400, {std::nullopt, std::nullopt, true, false}, 320, 200, ""},
        FitCase{"AskedSizeNeedsCrop",
                320,
                200,
                {12, std::nullopt, false, false},
                0,
                0,
                "--fit scales the whole of it into that, --crop cuts it to that"},
        FitCase{"AskedSizeCropped", 320, 200, {12, std::nullopt, true, false}, 320, 96, ""},
        FitCase{"AskedSizeNeedsPad",
                320,
                96,
                {25, std::nullopt, false, false},
                0,
                0,
                "--pad fills it out"},
        FitCase{"AskedSizePadded", 100, 96, {25, 40, true, true}, 320, 200, ""},
        FitCase{"NothingLeft",
                5,
                5,
                {std::nullopt, std::nullopt, true, false},
                0,
                0,
                "outside the launcher's 1-40 x 1-25 cells"}),
    [](const testing::TestParamInfo<FitCase>& param_info) { return param_info.param.name; });

TEST(FitWhole, KeepsTheShapeOnTheScreenWithinTheBox) {
  // A PC pixel is 6/5 as tall as it is wide: an image's height in them is 5/6 of its own at the
  // same width.
  const struct {
    int width, height, box_width, box_height;
    int want_width, want_height;
  } cases[] = {
      {640, 480, 320, 200, 320, 200},  // 4:3, as the screen
      {640, 400, 320, 200, 320, 167},  // 320 x 5/6 x 400/640
      {300, 300, 320, 200, 240, 200},  // 200 x 6/5
      {2000, 100, 320, 200, 320, 13},  // 320 x 5/6 x 100/2000
      {1, 1000, 320, 200, 1, 200},     // never narrower than a pixel
      {300, 300, 160, 96, 115, 96},    // 96 x 6/5 within 20 x 12 cells
      {32, 24, 320, 200, 320, 200},    // enlarged
  };
  for (const auto& c : cases) {
    const dmpic::PixelSize size = dmpic::ScaledToFit(c.width, c.height, c.box_width, c.box_height);
    EXPECT_EQ(size.width, c.want_width) << c.width << " x " << c.height;
    EXPECT_EQ(size.height, c.want_height) << c.width << " x " << c.height;
  }
}

TEST(FitWhole, FillsThePictureWithTheImageInItsMiddle) {
  host::Image square = BlankImage(600, 600);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 600; ++x) Put(square, x, y, {200, 40, 90});
  }
  // The whole screen; 240 x 200 of it the image, 40 pixels of black on either side.
  const host::Image fitted =
      dmpic::FitToCells(square, {std::nullopt, std::nullopt, false, false, true});
  ASSERT_EQ(fitted.width, 320);
  ASSERT_EQ(fitted.height, 200);
  for (const int y : {0, 100, 199}) {
    EXPECT_EQ(fitted.At(39, y), (host::Rgb{0, 0, 0}));
    EXPECT_EQ(fitted.At(40, y), (host::Rgb{200, 40, 90})) << "one colour stays that colour";
    EXPECT_EQ(fitted.At(279, y), (host::Rgb{200, 40, 90}));
    EXPECT_EQ(fitted.At(280, y), (host::Rgb{0, 0, 0}));
  }
  // Within the cells asked for.
  const host::Image asked = dmpic::FitToCells(square, {12, 20, false, false, true});
  EXPECT_EQ(asked.width, 160);
  EXPECT_EQ(asked.height, 96);
}

TEST(FitWhole, FineDetailAveragesToTheBrightnessSeen) {
  // Lines of black and white, one pixel each, halved: each pixel is half the light of white,
  // which the sRGB curve gives as 188, not the 128 of averaging the levels.
  host::Image lines = BlankImage(640, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; x += 2) Put(lines, x, y, {255, 255, 255});
  }
  const host::Image fitted =
      dmpic::FitToCells(lines, {std::nullopt, std::nullopt, false, false, true});
  for (const int x : {10, 160, 300}) {
    EXPECT_NEAR(fitted.At(x, 100).r, 188, 4) << x;
  }
}

TEST(Encode, APaletteIsRefusedForACgaPicture) {
  // The image itself would be accepted; the one-colour palette is what causes the refusal, since a
  // packed picture has its four colours fixed.
  EXPECT_THROW(dmpic::EncodePicture(BlankImage(8, 8), {PixelLayout::Packed, {}, {{1, 2, 3}}}),
               dmpic::Refusal);
}

}  // namespace
