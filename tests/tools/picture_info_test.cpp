#include "picture_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "picture_encoder.h"
#include "run_tokens.h"
#include "support/run_program.h"
#include "tools_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using picture::PixelLayout;

// A decoded CGA picture of 1 x 1 cell: header, four entries and 16 bytes of pixels, none two
// alike in a row.
Bytes SmallCgaPicture() {
  Bytes decoded = {1, 1, 4, 0x00, 0x00, 0x00, 0xB0, 0xF0, 0xF0, 0xF0, 0xB0, 0xF0, 0xF0, 0xF0, 0xF0};
  for (std::uint8_t i = 0; i < 16; ++i) decoded.push_back(static_cast<std::uint8_t>(i * 17 + 1));
  return decoded;
}

// One literal block for all of `decoded`, then the end marker.
Bytes AsOneLiteral(const Bytes& decoded) {
  Bytes stream(decoded.size() + 2, 0x00);
  stream[1] = static_cast<std::uint8_t>(decoded.size());
  std::copy(decoded.begin(), decoded.end(), stream.begin() + 2);
  stream.push_back(0x00);
  stream.push_back(0x00);
  return stream;
}

// A planar picture of 1 x 1 cell with `colours` entries whose pixels all have `value`.
Bytes PlanarPicture(std::uint8_t colours, std::uint8_t value) {
  std::vector<dmpic::ColourEntry> entries(colours, dmpic::ColourEntry{{15, 0, 0}});
  const Bytes pixels(64, value);
  return dmpic::EncodeRuns(dmpic::BuildDecodedPicture(PixelLayout::Planar, 1, 1, entries, pixels));
}

Bytes WithTail(Bytes stream, std::size_t extra, std::uint8_t value) {
  stream.insert(stream.end(), extra, value);
  return stream;
}

Bytes RunsOf(std::initializer_list<std::uint8_t> header, std::size_t decoded_bytes) {
  Bytes stream = {0x00, static_cast<std::uint8_t>(header.size())};
  stream.insert(stream.end(), header);
  for (std::size_t left = decoded_bytes; left > 0;) {
    const std::size_t k = std::min<std::size_t>(left, 255);
    stream.insert(stream.end(), {static_cast<std::uint8_t>(k), 0x00});
    left -= k;
  }
  stream.insert(stream.end(), {0x00, 0x00});
  return stream;
}

struct InfoCase {
  std::string name;
  std::function<Bytes()> file;
  PixelLayout layout;
  bool shown;  // a picture is shown from it
  bool shown_as_is;
  std::vector<std::string> problems;  // a part of each problem's text, in order
  std::vector<std::string> notes;
};

class Info : public testing::TestWithParam<InfoCase> {};

TEST_P(Info, ReportsEveryWayTheFileBreaksTheLimits) {
  const InfoCase& c = GetParam();
  const Bytes file = c.file();
  const std::size_t head = std::min<std::size_t>(file.size(), picture::kPictureReadCount);
  const auto info = dmpic::DescribePicture(std::span(file).first(head), file.size(), c.layout);
  EXPECT_EQ(info.shown_as_is(), c.shown_as_is);
  EXPECT_EQ(info.shown, c.shown);
  ASSERT_EQ(info.problems.size(), c.problems.size()) << testing::PrintToString(info.problems);
  for (std::size_t i = 0; i < c.problems.size(); ++i) {
    EXPECT_NE(info.problems[i].find(c.problems[i]), std::string::npos) << info.problems[i];
  }
  ASSERT_EQ(info.notes.size(), c.notes.size()) << testing::PrintToString(info.notes);
  for (std::size_t i = 0; i < c.notes.size(); ++i) {
    EXPECT_NE(info.notes[i].find(c.notes[i]), std::string::npos) << info.notes[i];
  }
  EXPECT_FALSE(info.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, Info,
    testing::Values(
        InfoCase{"Good",
                 [] { return AsOneLiteral(SmallCgaPicture()); },
                 PixelLayout::Packed,
                 true,
                 true,
                 {},
                 {}},
        InfoCase{"Empty",
                 [] { return Bytes{}; },
                 PixelLayout::Planar,
                 false,
                 false,
                 {"empty: the file has no bytes"},
                 {}},
        // 33 bytes cut to 20: the literal block lacks 13, which the launcher takes as zeros.
        InfoCase{"CutShort",
                 [] {
                   Bytes stream = AsOneLiteral(SmallCgaPicture());
                   stream.resize(20);
                   return stream;
                 },
                 PixelLayout::Packed,
                 true,
                 false,
                 {"its last token lacks 13 bytes"},
                 {}},
        // Only the end marker is missing: the zeros after the file end the stream.
        InfoCase{"NoEndMarkerInAShortFile",
                 [] {
                   Bytes stream = AsOneLiteral(SmallCgaPicture());
                   stream.resize(stream.size() - 2);
                   return stream;
                 },
                 PixelLayout::Packed,
                 true,
                 true,
                 {},
                 {"ends without its end marker"}},
        InfoCase{"OverLong",
                 [] { return WithTail(AsOneLiteral(SmallCgaPicture()), 50000, 0x77); },
                 PixelLayout::Packed,
                 true,
                 true,
                 {},
                 {"50000 bytes after the end marker are never read"}},
        // Literal blocks of 255 through all 41,000 bytes read, behind a 25 x 40 header: enough
        // decoded bytes for the picture, but no end marker where the launcher reads.
        InfoCase{"NoEndMarkerInTheRead",
                 [] {
                   Bytes stream = {0x00, 0x06, 25, 40, 1, 0xF0, 0xF0, 0xF0};
                   while (stream.size() < 42000) {
                     stream.insert(stream.end(), {0x00, 0xFF});
                     stream.insert(stream.end(), 255, 0x00);
                   }
                   return stream;
                 },
                 PixelLayout::Planar,
                 true,
                 false,
                 {"no end marker within the 41000 bytes"},
                 {"after the pixel data are not shown"}},
        // Runs that decode to 70,000 bytes: more than the 64,000-byte buffer.
        InfoCase{"DecodesBeyondItsBuffer",
                 [] {
                   return RunsOf({25, 40, 1, 0, 0, 0}, 70000 - 6);
                 },
                 PixelLayout::Planar,
                 true,
                 false,
                 {"decodes to 70000 bytes, more than the 64000"},
                 {"after the pixel data are not shown"}},
        InfoCase{"HeaderOutsideTheLimits",
                 [] {
                   return AsOneLiteral({0, 41, 0});
                 },
                 PixelLayout::Planar,
                 false,
                 false,
                 {"no height (0 cells)", "too wide: 41 cells (at most 40)",
                  "no colours (a colour count of 0)"},
                 {}},
        InfoCase{"TooShortForItsSize",
                 [] {
                   return RunsOf({25, 40, 1, 0, 0, 0}, 39999);
                 },
                 PixelLayout::Planar,
                 false,
                 false,
                 {"cut short: 40005 bytes decoded, where its size needs 6 of header and 40000 of "
                  "pixels"},
                 {}},
        // Every byte FFh: pairs of 255 bytes FFh, the last of them FFh and a zero after the file.
        InfoCase{"NotAPicture",
                 [] { return Bytes(101, 0xFF); },
                 PixelLayout::Planar,
                 false,
                 false,
                 {"its last token lacks 1 byte", "too tall: 255 cells (at most 25)",
                  "too wide: 255 cells (at most 40)", "bytes decoded, where its size needs"},
                 {}},
        InfoCase{"PixelsBeyondTheColours",
                 [] { return PlanarPicture(2, 5); },
                 PixelLayout::Planar,
                 true,
                 true,
                 {},
                 {"pixels use colours up to 5, beyond the 2 that the file sets"}}),
    [](const testing::TestParamInfo<InfoCase>& param_info) { return param_info.param.name; });

// Garbage of every kind, long and short, is described without a fault.
TEST(Info, NeverFailsOnGarbage) {
  std::mt19937 random(3);
  for (int trial = 0; trial < 200; ++trial) {
    Bytes file(random() % (trial < 100 ? 64 : 50000));
    for (auto& b : file) b = static_cast<std::uint8_t>(random() % (trial % 3 == 0 ? 4 : 256));
    for (const PixelLayout layout : {PixelLayout::Planar, PixelLayout::Packed}) {
      const std::size_t head = std::min<std::size_t>(file.size(), picture::kPictureReadCount);
      const auto info = dmpic::DescribePicture(std::span(file).first(head), file.size(), layout);
      EXPECT_FALSE(info.lines.empty());
    }
  }
}

TEST(Info, FilesThatAreNoPictureFilesAreOneProblem) {
  testing_support::ScratchDirectory scratch;
  testing_support::WriteFileBytes(scratch.path() / "notes.txt", AsOneLiteral(SmallCgaPicture()));
  std::filesystem::create_directory(scratch.path() / "dir.v");
  const std::pair<std::string, std::string> cases[] = {
      {"notes.txt", "not a picture file name"},
      {"dir.v", "is a directory"},
      {"missing.c", "cannot be opened"},
  };
  for (const auto& [name, problem] : cases) {
    const auto info = dmpic::DescribePictureFile(scratch.path() / name);
    ASSERT_EQ(info.problems.size(), 1u) << name;
    EXPECT_NE(info.problems[0].find(problem), std::string::npos) << info.problems[0];
  }
}

}  // namespace

namespace {

// Picture 97 over picture 96 in MCGA: 97's colour entries replace 96's in the DAC, so what stays
// of 96 below a 12-cell 97 (lines 96-199, 320 x 104 = 33,280 pixels) shows in 97's colours.
TEST(RecolourWarning, SaysWhenPicture97ChangesHowTheRestOfPicture96Looks) {
  const auto picture = [](std::uint8_t height, dmpic::ColourEntry colour_1) {
    const std::vector<dmpic::ColourEntry> entries = {dmpic::ColourEntry{{0, 0, 0}}, colour_1};
    const Bytes pixels(std::size_t{64} * 40 * height, 1);
    return dmpic::EncodeRuns(
        dmpic::BuildDecodedPicture(PixelLayout::Planar, height, 40, entries, pixels));
  };
  const dmpic::ColourEntry white{{15, 15, 15}};
  const dmpic::ColourEntry red{{15, 0, 0}};
  testing_support::ScratchDirectory game;
  testing_support::WriteFileBytes(game.path() / "dm96.v", picture(25, white));

  testing_support::WriteFileBytes(game.path() / "dm97.v", picture(12, red));
  const auto warning = dmpic::RecolourWarning(game.path(), PixelLayout::Planar);
  ASSERT_TRUE(warning.has_value());
  EXPECT_NE(warning->find("33280 pixels"), std::string::npos) << *warning;
  EXPECT_NE(warning->find("--palette dm96.v"), std::string::npos) << *warning;

  testing_support::WriteFileBytes(game.path() / "dm97.v", picture(12, white));
  EXPECT_FALSE(dmpic::RecolourWarning(game.path(), PixelLayout::Planar).has_value());
  // CGA's colours are the palette's: picture 97 recolours nothing.
  EXPECT_FALSE(dmpic::RecolourWarning(game.path(), PixelLayout::Packed).has_value());
}

// Found as the launcher finds them, without regard to case, and named as the directory spells
// them; where the system itself ignores case (Windows), the name asked for opens the file too, and
// is the one named.
TEST(EpisodePictures, SaysWhichOfEachModeAreThereAndWhichAreMissing) {
  testing_support::ScratchDirectory directory;
  for (const char* name : {"DM96.C", "dm97.c", "DM96.V"}) {
    testing_support::WriteFileBytes(directory.path() / name, {0x00, 0x00});
  }
  const bool system_ignores_case = std::filesystem::exists(directory.path() / "dm96.c");
  const std::string cga_96 = system_ignores_case ? "dm96.c" : "DM96.C";
  const std::string mcga_96 = system_ignores_case ? "dm96.v" : "DM96.V";
  const dmpic::EpisodePictures found = dmpic::FindEpisodePictures(directory.path());
  EXPECT_EQ(found.lines, (std::vector<std::string>{
                             "CGA (menu key a): " + cga_96 + " and dm97.c are there",
                             "MCGA (menu key b): " + mcga_96 + " is there, dm97.v is missing"}));
  EXPECT_EQ(found.files, (std::vector<std::filesystem::path>{directory.path() / cga_96,
                                                             directory.path() / "dm97.c",
                                                             directory.path() / mcga_96}));
  EXPECT_FALSE(found.all_there);
  testing_support::ScratchDirectory empty;
  EXPECT_EQ(dmpic::FindEpisodePictures(empty.path()).lines[1],
            "MCGA (menu key b): dm96.v and dm97.v are both missing");
}

}  // namespace
