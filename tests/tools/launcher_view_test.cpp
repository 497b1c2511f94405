/*
 * Checks how a pair of encoded pictures looks when shown one after the other, and how the dmpic
 * program behaves on its command line. The Show tests encode in process, write the files as dm96
 * and dm97 into a scratch directory and compare the screens from ShowAsLauncher with the encoder's
 * own idea of what is shown. The Program tests run the built binary through a shell and look at
 * its exit status and output. The long one is a single sequence in which later commands read files
 * that earlier ones wrote, so its steps cannot be reordered freely.
 */
#include "launcher_view.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdio>
#include <string>

#include "frame/png_writer.h"
#include "picture_encoder.h"
#include "png_reader.h"
#include "support/run_program.h"
#include "tools_support.h"

namespace {

using picture::PixelLayout;
using testing_support::ScratchDirectory;
using testing_support::WriteFileBytes;

// A 16-colour banner 12 cells high: it sets only entries 0-15 of the DAC.
host::Image Banner() {
  host::Image image = tools_testing::BlankImage(320, 96);
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Tiles of 20 x 12 pixels, 16 across, so each row of tiles holds all 16 values of k; at x =
      // 310, y = 95 it is (15 + 7) % 16 = 6. Red rises with k while green falls, which keeps the
      // colours apart even where the darkest intensities show alike.
      const auto k = static_cast<unsigned>((x / 20 + y / 12) % 16);
      tools_testing::Put(image, x, y,
                         {tools_testing::ShownByRule(k), tools_testing::ShownByRule(15 - k),
                          tools_testing::ShownByRule(k / 2)});
    }
  }
  return image;
}

class Show : public testing::TestWithParam<PixelLayout> {};

// After picture 97 the top 96 lines hold it; below them picture 96 stays, in MCGA in the DAC
// that picture 97 left: its entries 0-15, and picture 96's for the rest.
TEST_P(Show, TheScreensHoldWhatTheLaunchersPictureShowLeaves) {
  const PixelLayout layout = GetParam();
  const bool mcga = layout == PixelLayout::Planar;
  ScratchDirectory directory;
  // This picture fills all 40 x 25 cells, so whatever the shorter second one does not cover must
  // still be there afterwards.
  const auto first = dmpic::EncodePicture(tools_testing::Colourful(320, 200),
                                          {layout, dmpic::Dither::FloydSteinberg, {}});
  const auto second = dmpic::EncodePicture(Banner(), {layout, dmpic::Dither::None, {}});
  const std::string letter = mcga ? ".v" : ".c";
  WriteFileBytes(directory.path() / ("dm96" + letter), first.file);
  WriteFileBytes(directory.path() / ("dm97" + letter), second.file);
  if (mcga) {
    // The case needs these sizes: 32 entries in the first picture and 16 in the second leave
    // entries 16-31 as the first set them. They also keep the lookups in the loop below within
    // both lists.
    ASSERT_EQ(first.entries.size(), 32u);
    ASSERT_EQ(second.entries.size(), 16u);
  }

  const auto view = dmpic::ShowAsLauncher(
      directory.path(), mcga ? launcher::GraphicsMode::Mcga : launcher::GraphicsMode::Cga);
  EXPECT_TRUE(view.notices.empty());
  EXPECT_EQ(view.after_first.rgb, first.shown.rgb);
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      host::Rgb expected;
      if (y < 96) {
        expected = second.shown.At(x, y);
      } else if (mcga) {
        const std::uint8_t colour = first.pixels[static_cast<std::size_t>(y * 320 + x)];
        // The pixel keeps its colour number but is seen through the changed DAC: number 5 now
        // shows the second picture's entry 5, while number 20 still shows the first picture's
        // entry 20.
        expected = dmpic::ShownColour(colour < 16 ? second.entries[colour] : first.entries[colour]);
      } else {
        expected = first.shown.At(x, y);
      }
      // A mismatch adds 1, so a failure reports one count instead of up to 64,000 messages.
      wrong += view.after_second.At(x, y) != expected;
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(BothModes, Show, testing::Values(PixelLayout::Planar, PixelLayout::Packed),
                         [](const testing::TestParamInfo<PixelLayout>& param_info) {
                           return param_info.param == PixelLayout::Planar ? "Mcga" : "Cga";
                         });

// A plain TEST beside the parameterised ones of the same name: it takes no layout and runs once,
// for CGA.
TEST(Show, AMissingPictureIsWhatTheLauncherTells) {
  ScratchDirectory directory;
  const auto first = dmpic::EncodePicture(tools_testing::ShowableInCga(320, 200),
                                          {PixelLayout::Packed, dmpic::Dither::None, {}});
  WriteFileBytes(directory.path() / "dm96.c", first.file);
  const auto view = dmpic::ShowAsLauncher(directory.path(), launcher::GraphicsMode::Cga);
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_NE(view.notices[0].find("dm97.c"), std::string::npos) << view.notices[0];
  EXPECT_EQ(view.after_first.rgb, first.shown.rgb);
}

// The program itself, as a user runs it.
struct ProgramRun {
  // Stays -1 if the program could not be started. No test expects that value, so such a run fails
  // its status check.
  int status = -1;
  std::string output;
};

ProgramRun Dmpic(const std::string& arguments) {
  ProgramRun run;
  // popen hands over standard output only, so 2>&1 is what brings error messages into run.output.
  // The shell splits the arguments at spaces.
  const std::string command = std::string(DMPIC_BINARY) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  // Reads until fread returns 0, the end of the output; this has to finish before pclose shuts the
  // pipe.
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
    run.output.append(buffer, n);
  const int status = pclose(pipe);
#ifdef _WIN32
  run.status = status;  // the program's exit code
#else
  // Here pclose returns a wait status with the exit code packed inside, so it must be unpacked
  // before it can be compared with 0, 1 or 2. A program ended by a signal gives -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return run;
}

TEST(Program, EncodesDecodesAndChecksPictureFiles) {
  ScratchDirectory scratch;
  const std::string dir = scratch.path().string() + "/";
  // 330 x 100 is 41 cells and 2 pixels by 12 cells and 4 pixels, so it needs cropping; 160 x 96 is
  // exactly 20 x 12 cells.
  host::WritePng(scratch.path() / "odd.png", tools_testing::Colourful(330, 100));
  host::WritePng(scratch.path() / "art.png", tools_testing::Colourful(160, 96));

  ProgramRun run = Dmpic("encode " + dir + "odd.png " + dir + "dm96.v");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("odd.png: 330 x 100 pixels is not whole cells"), std::string::npos)
      << run.output;
  // A refused encode must not leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "dm96.v"));

  // Cropping drops the 4 odd lines (100 to 96) and cuts the width to the screen's 40 cells, not to
  // the 41 that the image has.
  run = Dmpic("encode " + dir + "odd.png " + dir + "dm96.v --crop --dither ordered");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("dm96.v: 40 x 12 cells (320 x 96 pixels), 32 colours"),
            std::string::npos)
      << run.output;
  // Writes over dm96.v, so the info and show commands further down work on this 20 x 10 cell
  // picture.
  run = Dmpic("encode " + dir + "odd.png " + dir + "dm96.v --crop --width 20 --height 10");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("dm96.v: 20 x 10 cells (160 x 80 pixels)"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("dm96.v: on the screen its colours are "), std::string::npos)
      << run.output;
  run = Dmpic("encode " + dir + "odd.png " + dir + "quiet.v --crop --quiet");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");

  // From here ASSERT stops the test on failure, because the next commands and ReadPng need the
  // files made here.
  run = Dmpic("encode " + dir + "art.png " + dir + "dm97.c --dither fs");
  ASSERT_EQ(run.status, 0) << run.output;
  run = Dmpic("decode " + dir + "dm97.c " + dir + "own.png");
  ASSERT_EQ(run.status, 0) << run.output;
  run = Dmpic("decode " + dir + "dm97.c " + dir + "screen.png --as-launcher");
  ASSERT_EQ(run.status, 0) << run.output;
  // Plain decode gives the picture at its own size; --as-launcher gives the whole 320-pixel screen
  // with the picture on it.
  EXPECT_EQ(dmpic::ReadPng(scratch.path() / "own.png").width, 160);
  EXPECT_EQ(dmpic::ReadPng(scratch.path() / "screen.png").width, 320);

  // Every byte is 0x42, which is 66, the height that info complains of below.
  WriteFileBytes(scratch.path() / "junk.c", std::vector<std::uint8_t>(5000, 0x42));
  run = Dmpic("info " + dir + "dm96.v " + dir + "dm97.c");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("the launcher shows it as it is"), std::string::npos) << run.output;
  // One bad file is enough for status 1, even with a good one beside it.
  run = Dmpic("info " + dir + "dm96.v " + dir + "junk.c");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("problem: too tall: 66 cells (at most 25)"), std::string::npos)
      << run.output;
  run = Dmpic("decode " + dir + "junk.c " + dir + "junk.png");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("junk.c: not shown by the launcher"), std::string::npos) << run.output;

  // Of a game directory: which pictures of each mode are there, and which are missing.
  run = Dmpic("info " + dir);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("  CGA (menu key a): dm97.c is there, dm96.c is missing\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("  MCGA (menu key b): dm96.v is there, dm97.v is missing\n"),
            std::string::npos)
      << run.output;

  // dm96.v and no dm97.v: the show goes on, and says what it missed.
  run = Dmpic("show " + dir + " --mode mcga " + dir + "show.png");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("dm97.v"), std::string::npos) << run.output;
  const host::Image both = dmpic::ReadPng(scratch.path() / "show.png");
  // The two screens stand side by side with 8 pixels between them, 648 in all. The image is
  // written even though the status is 1.
  EXPECT_EQ(both.width, 320 + 8 + 320);
  EXPECT_EQ(both.height, 200);
}

// A command line that is wrong is one line that starts with the program's name, says what is
// wrong and where to look.
TEST(Program, UsageErrorsAreOneLine) {
  // told is only the start of the expected line, so the rest of a message may change without
  // breaking its case. The files named here are not created by the test, so the mistake has to be
  // reported without relying on them.
  const struct {
    const char* arguments;
    const char* told;
  } cases[] = {
      {"", "dmpic: a command is needed: encode, decode, info or show (see dmpic --help)"},
      {"encod", "dmpic: no command \"encod\"; did you mean encode?"},
      {"encode", "dmpic: encode needs IN.png (see dmpic encode --help)"},
      {"encode in.png", "dmpic: encode needs OUT (see dmpic encode --help)"},
      {"show dir out.png", "dmpic: show needs --mode (see dmpic show --help)"},
      {"encode --fti in.png out.v", "dmpic: unknown option \"--fti\"; did you mean --fit?"},
      {"encode in.png out.v --height 26", "dmpic: --height: \"26\" is not a number of cells"},
      {"encode in.png out.v --fit --pad", "dmpic: --fit scales the whole image into the picture"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Dmpic(c.arguments);
    // Status 2 sets a wrong command line apart from the 1 given for a picture that is refused or
    // missing.
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_TRUE(run.output.starts_with(c.told)) << c.arguments << ": " << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
}

}  // namespace
