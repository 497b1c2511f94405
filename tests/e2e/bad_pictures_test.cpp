// Picture files that are missing, unreadable or outside the limits, in a whole headless run from
// the menu: the run goes on to the game and the exit, the user is told in one line on standard
// error that names the file and the reason, and a rejected picture leaves the picture area as
// the clear made it. Each case is run once as picture 96 in MCGA and once as picture 97 in CGA.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "picture/picture_fixture.h"
#include "support/run_program.h"

namespace {

using picture_testing::Bytes;
using testing_support::Lines;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;
using testing_support::RunLauncher;
using testing_support::ScratchDirectory;
using testing_support::WriteFileBytes;

// The colour of the good picture and of a bad one that is still shown; both are one cell.
constexpr std::uint8_t kGoodColour = 2;
// Differs from kGoodColour and from the cleared 0, so a snapshot shows which picture, if either,
// was drawn.
constexpr std::uint8_t kShownBadColour = 3;

// Gives the same colour to the whole area, in the byte layout of the chosen mode: planar for MCGA,
// packed for CGA. Height and width count cells, not pixels.
Bytes Pixels(bool mcga, int height, int width, std::uint8_t colour) {
  const auto pixel = [colour](int, int) { return colour; };
  return mcga ? picture_testing::PlanarPixels(height, width, pixel)
              : picture_testing::PackedPixels(height, width, pixel);
}

// The header's height and width are bytes and the size of the pixel data is passed separately. The
// calls here keep the two equal, so a picture of 26 cells really carries 26 cells of data and is
// refused for its height alone, not for being cut short.
Bytes Picture(bool mcga, std::uint8_t height, std::uint8_t width, int colours, int pixel_height,
              int pixel_width, std::uint8_t colour = kShownBadColour) {
  return picture_testing::Encode(
      picture_testing::DecodedPicture(height, width, picture_testing::ColourEntries(colours, 3),
                                      Pixels(mcga, pixel_height, pixel_width, colour)));
}

// One cell of `colour` whose stream goes on after its pixel data: no end marker yet.
Bytes OneCellWithoutEnd(bool mcga, std::uint8_t colour = kShownBadColour) {
  Bytes file = Picture(mcga, 1, 1, 4, 1, 1, colour);
  // The last two bytes of an encoded picture are its end marker, 00 00. Without them a decoder
  // reads on into whatever the caller appends.
  file.resize(file.size() - 2);
  return file;
}

// Run pairs of one byte each until the file is `size` bytes long.
void PadWithPairs(Bytes& file, std::size_t size) {
  while (file.size() + 2 <= size) file.insert(file.end(), {0x01, 0x77});
}

// A whole-screen picture of varied pixels, cut off in the middle of a literal block.
Bytes CutInsideALiteral(bool mcga) {
  // This call only supplies a buffer of the right size for the mode; the loop below overwrites its
  // contents.
  Bytes pixels = Pixels(mcga, 25, 40, 1);
  // Neighbouring bytes differ by 7, or by 8 where i / 3 steps up: i = 2 gives 14 and i = 3 gives
  // 22. With no two equal bytes in a row the encoder has no runs to make here and must use literal
  // blocks.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 3);
  const Bytes file = picture_testing::Encode(
      picture_testing::DecodedPicture(25, 40, picture_testing::ColourEntries(4, 3), pixels));
  std::size_t s = 0;
  // Walks the stream from block to block, since a zero byte means a literal block only at the
  // start of one. A run takes two bytes, count and value; a literal takes 00, a length b and then
  // b bytes.
  while (s + 2 <= file.size()) {
    const std::uint8_t a = file[s];
    const std::uint8_t b = file[s + 1];
    // A length above 8 rules out the end marker, whose b is 0, and leaves enough bytes to cut
    // between. With b = 200 the copy keeps the two lead bytes and 100 of the 200 literal bytes.
    if (a == 0 && b > 8 && s > file.size() / 2)
      return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(s + 2 + b / 2));
    s += a == 0 ? 2 + std::size_t{b} : 2;
  }
  // Reached only if the encoder's output no longer has such a block; the case then fails openly
  // instead of testing an uncut file.
  ADD_FAILURE() << "no literal block in the second half";
  return file;
}

// One way for a picture file to be bad. The functions take the mode or the directory as arguments
// because the same case runs in two slots, each with its own scratch directory.
struct BadPicture {
  // Also becomes the last part of the test's name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  // Puts the bad file (or whatever stands in its place) into the game directory.
  std::function<void(const std::filesystem::path& file, bool mcga)> put;
  // What the line says after "launcher: <file>: "; empty when nothing is to be said.
  std::function<std::string(const std::filesystem::path& directory)> told;
  bool shown;  // the picture is drawn all the same (its stream was only cut where unneeded)
  // Set where the case depends on permission bits, which root passes by; the test is then skipped
  // for root.
  bool needs_permissions = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadPicture. Failure messages then show the case's name, not its raw bytes.
void PrintTo(const BadPicture& c, std::ostream* out) {
  *out << c.name;
}

// Turns a maker of file contents into a `put` function. The maker is captured by value because the
// returned function is called long after this one has returned.
std::function<void(const std::filesystem::path&, bool)> Writes(std::function<Bytes(bool)> bytes) {
  return
      [bytes](const std::filesystem::path& file, bool mcga) { WriteFileBytes(file, bytes(mcga)); };
}
// For notices that don't depend on the directory; the argument is ignored.
std::function<std::string(const std::filesystem::path&)> Says(std::string text) {
  return [text](const std::filesystem::path&) { return text; };
}

// Expected both for a file of no bytes and for one that holds only an end marker, as both decode
// to nothing.
const std::string kNothing = "empty: nothing decodes from it; picture not shown";
// With several header faults at once the reasons share one line, joined by commas, and the closing
// phrase comes once.
const std::string kAllZero =
    "no height (0 cells), no width (0 cells), no colours (a colour count of 0)"
    "; picture not shown";
// This limit counts bytes of the file as read; the 64000 in the case ARunPast64000 counts bytes
// after decoding.
const std::string kReadCut =
    "the stream has no end marker within the 41000 bytes that are read; cut there, the picture is "
    "shown";

class BadPictureTest : public ::testing::TestWithParam<BadPicture> {};

// The fourth value of each case is `shown`. The cases fall into two groups: those that leave
// nothing to draw, and those whose stream goes wrong only after the one cell is complete, so that
// the cell must still appear.
INSTANTIATE_TEST_SUITE_P(
    Files, BadPictureTest,
    ::
        testing::Values(BadPicture{"Missing", [](const std::filesystem::path&, bool) {},
                                   [](const std::filesystem::path& directory) {
                                     // The notice gives the directory as an absolute, normalised
                                     // path, so this text can only be built once the scratch
                                     // directory exists.
                                     return "not found in " + std::filesystem::absolute(directory)
                                                                  .lexically_normal()
                                                                  .string();
                                   },
                                   false},
                        BadPicture{"Empty", Writes([](bool) { return Bytes{}; }), Says(kNothing),
                                   false},
                        // 07h and the zero after it: a run of seven zeros, a header of zeros.
                        BadPicture{"OneByte", Writes([](bool) { return Bytes{0x07}; }),
                                   Says(kAllZero), false},
                        BadPicture{"OnlyAnEndMarker", Writes([](bool) {
                                     return Bytes{0x00, 0x00};
                                   }),
                                   Says(kNothing), false},
                        BadPicture{"ZeroHeader", Writes([](bool) {
                                     // 00 03 opens a literal block of three bytes, the zeros that
                                     // serve as height, width and colour count; 00 00 then ends
                                     // the stream properly. Only the header is at fault.
                                     return Bytes{0x00, 0x03, 0, 0, 0, 0x00, 0x00};
                                   }),
                                   Says(kAllZero), false},
                        BadPicture{"Height0",
                                   Writes([](bool m) { return Picture(m, 0, 1, 4, 0, 1); }),
                                   Says("no height (0 cells); picture not shown"), false},
                        BadPicture{
                            "Height26", Writes([](bool m) { return Picture(m, 26, 1, 4, 26, 1); }),
                            Says("too tall: 26 cells (at most 25); picture not shown"), false},
                        BadPicture{"Height255",
                                   Writes([](bool m) { return Picture(m, 255, 1, 4, 255, 1); }),
                                   Says("too tall: 255 cells (at most 25); picture not shown"),
                                   false},
                        BadPicture{"Width0",
                                   Writes([](bool m) { return Picture(m, 1, 0, 4, 1, 0); }),
                                   Says("no width (0 cells); picture not shown"), false},
                        BadPicture{
                            "Width41", Writes([](bool m) { return Picture(m, 1, 41, 4, 1, 41); }),
                            Says("too wide: 41 cells (at most 40); picture not shown"), false},
                        BadPicture{"Width255",
                                   Writes([](bool m) { return Picture(m, 1, 255, 4, 1, 255); }),
                                   Says("too wide: 255 cells (at most 40); picture not shown"),
                                   false},
                        BadPicture{"ColourCount0",
                                   Writes([](bool m) { return Picture(m, 1, 1, 0, 1, 1); }),
                                   Says("no colours (a colour count of 0); picture not shown"),
                                   false},
                        BadPicture{
                            "CutShortInsideALiteral", Writes(CutInsideALiteral),
                            [](const std::filesystem::path&) { return std::string("cut short: "); },
                            false},
                        BadPicture{"ARunPast64000", Writes([](bool m) {
                                     Bytes file = OneCellWithoutEnd(m);
                                     // 252 runs of 255 bytes decode to 64260, past the 64000 limit
                                     // even without the cell before them. They take just 504 bytes
                                     // in the file, so the read limit of 41000 plays no part.
                                     for (int i = 0; i < 252; ++i)
                                       file.insert(file.end(), {0xFF, 0x77});
                                     // The stream is properly ended, which leaves the decoded size
                                     // as the only thing to report.
                                     file.insert(file.end(), {0x00, 0x00});
                                     return file;
                                   }),
                                   Says("the stream decodes to more than the 64000 bytes of the "
                                        "unpack buffer; cut "
                                        "there, the picture is shown"),
                                   true},
                        BadPicture{"ALiteralPast41000", Writes([](bool m) {
                                     Bytes file = OneCellWithoutEnd(m);
                                     // The padding stops at 40990, or one byte short of it if the
                                     // file's length is odd. The literal's 255 bytes then start at
                                     // 40992 at the latest and run past 41000, so the read ends
                                     // inside the block.
                                     PadWithPairs(file, 40990);
                                     file.insert(file.end(), {0x00, 0xFF});
                                     file.resize(file.size() + 255, 0x55);
                                     return file;
                                   }),
                                   Says(kReadCut), true},
                        BadPicture{"OneMegabyteWithoutAnEndMarker", Writes([](bool m) {
                                     Bytes file = OneCellWithoutEnd(m);
                                     // Each pair of two bytes decodes to one, so the 41000 bytes
                                     // that are read give about 20500. The unpack limit stays out
                                     // of reach and only the read limit is told.
                                     PadWithPairs(file, 1 << 20);
                                     return file;
                                   }),
                                   Says(kReadCut), true},
                        // Whatever follows the end marker is never read: nothing to say.
                        BadPicture{"OneMegabyteAfterTheEndMarker", Writes([](bool m) {
                                     Bytes file = Picture(m, 1, 1, 4, 1, 1);
                                     // As pairs, FF FF would be runs of 255 bytes and soon
                                     // overflow the unpack buffer. A decoder that went past the
                                     // marker would therefore be noticed by its message.
                                     file.resize(std::size_t{1} << 20, 0xFF);
                                     return file;
                                   }),
                                   Says(""), true},
                        BadPicture{"ADirectory",
                                   [](const std::filesystem::path& file,
                                      bool) { std::filesystem::create_directory(file); },
                                   Says("cannot be opened (access denied)"), false},
                        BadPicture{"NoReadPermission",
                                   [](const std::filesystem::path& file, bool m) {
                                     // The contents are a good picture, so the refusal can come
                                     // only from the permissions removed next.
                                     WriteFileBytes(file, Picture(m, 1, 1, 4, 1, 1));
                                     std::filesystem::permissions(file,
                                                                  std::filesystem::perms::none);
                                   },
                                   Says("cannot be opened (access denied)"), false, true}),
    [](const auto& test) { return std::string(test.param.name); });

// The screen of a snapshot as pixel values, top line first.
Bytes ScreenPixels(const Bytes& snapshot, bool mcga) {
  // Both branches yield one value per pixel for a screen of 320 x 200, so the two modes can be
  // compared with the same OneCellScreen.
  return mcga ? picture_testing::McgaScreenPixels(snapshot)
              : picture_testing::CgaScreenPixels(snapshot);
}

// The whole screen after the mode set, the clear and a drawing of one cell of `colour` (none
// for 0).
Bytes OneCellScreen(std::uint8_t colour) {
  // Starts as the cleared screen; colour 0 leaves it so, which is the expected result for a
  // rejected picture.
  Bytes pixels(320 * 200, 0);
  for (int y = 0; y < 8; ++y) {
    // A cell is 8 x 8 pixels at the top left. Pixel (3, 2), for example, is at 2 * 320 + 3 = 643.
    for (int x = 0; x < 8; ++x) pixels[static_cast<std::size_t>(y * 320 + x)] = colour;
  }
  return pixels;
}

TEST_P(BadPictureTest, IsToldOnceAndTheRunGoesOn) {
  const BadPicture& c = GetParam();
  if (c.needs_permissions && geteuid() == 0) {
    GTEST_SKIP() << "running as root, whom permission bits do not stop from reading: run this "
                    "test as another user to check it";
  }
  struct Slot {
    bool mcga;
    const char* menu_key;
    const char* bad;    // as the launcher names it
    const char* spelt;  // as the game directory holds it (copied from a DOS disk: in capitals)
    const char* good;
  };
  for (const Slot slot : {Slot{true, "b", "dm96.v", "dm96.v", "dm97.v"},
                          Slot{false, "a", "dm97.c", "DM97.C", "dm96.c"}}) {
    SCOPED_TRACE(slot.bad);
    ScratchDirectory game;
    ScratchDirectory record;
    WriteFileBytes(game.path() / slot.good, Picture(slot.mcga, 1, 1, 4, 1, 1, kGoodColour));
    c.put(game.path() / slot.spelt, slot.mcga);
    const std::string script = "#!/bin/sh\nexit 0\n";
    WriteFileBytes(game.path() / "zk2.exe", Bytes(script.begin(), script.end()));
    std::filesystem::permissions(game.path() / "zk2.exe", std::filesystem::perms::owner_all);

    const auto trace_path = record.path() / "trace.txt";
    const auto result = RunLauncher({"--frontend", "headless", "--dir", game.path().string(),
                                     "--keys", std::string(slot.menu_key) + ",k", "--record",
                                     record.path().string(), "--trace", trace_path.string()});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    const std::string told = c.told(game.path());
    const std::vector<std::string> lines = Lines(result.standard_error);
    if (told.empty()) {
      EXPECT_TRUE(lines.empty()) << result.standard_error;
    } else {
      ASSERT_EQ(lines.size(), 1u) << result.standard_error;
      EXPECT_TRUE(lines[0].starts_with("launcher: " + std::string(slot.bad) + ": " + told))
          << lines[0];
      // What it read of the file is told with the command that tells the rest, on the file as
      // it is spelt.
      if (lines[0].find("; picture not shown") != std::string::npos ||
          lines[0].find("; cut there") != std::string::npos) {
        const std::string file =
            (std::filesystem::absolute(game.path()).lexically_normal() / slot.spelt).string();
        EXPECT_TRUE(lines[0].ends_with(" (for the details: dmpic info " + file + ")")) << lines[0];
      }
    }

    // The screen at the key wait after picture 96, and as the game finds it after picture 97.
    const std::vector<std::string> trace = Lines(ReadFileText(trace_path));
    std::vector<std::string> graphics_snapshots;
    for (const std::string& line : trace) {
      std::istringstream words(line);
      std::string word, number, kind, why;
      if (words >> word >> number >> kind >> why && word == "snapshot" &&
          (kind == "vga" || kind == "cga")) {
        graphics_snapshots.push_back(record.path() / (number + "-" + kind + ".bin"));
      }
    }
    ASSERT_EQ(graphics_snapshots.size(), 2u)
        << "the key wait after picture 96 and the game's start";
    const std::uint8_t bad_colour = c.shown ? kShownBadColour : 0;
    const std::uint8_t first = slot.mcga ? bad_colour : kGoodColour;
    const std::uint8_t second = slot.mcga ? kGoodColour : bad_colour;
    EXPECT_EQ(ScreenPixels(ReadFileBytes(graphics_snapshots[0]), slot.mcga), OneCellScreen(first));
    EXPECT_EQ(ScreenPixels(ReadFileBytes(graphics_snapshots[1]), slot.mcga), OneCellScreen(second));
    const auto has = [&](std::string_view line) {
      return std::find(trace.begin(), trace.end(), line) != trace.end();
    };
    EXPECT_TRUE(has("int21 ah=4b al=00 name=\"zk2.exe\" -> cf=0"));
    EXPECT_TRUE(has("int21 ah=4c al=00"));
  }
}

}  // namespace
