// The window's own words: each notice on the notice line for five seconds, the newest three
// lines at most, standing words below them, and a box that stays until it is closed.
#include "front_ends/window/window_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/translation.h"
#include "front_ends/window/view_layout.h"

namespace {

using host::window::NoticeLinePlace;
using host::window::PixelRect;
using host::window::WindowWords;
using host::window::WordsScale;
using namespace std::chrono_literals;

host::ConsoleFont TestFont() {
  std::vector<std::uint8_t> psf = {0x36, 0x04, 0x00, 16};
  psf.resize(4 + 256 * 16, 0xFF);
  return host::ConsoleFont::FromPsf(psf, "test font");
}

TEST(WindowWords, EachNoticeStaysFiveSecondsAndTheLineHoldsTheNewestThree) {
  const host::ConsoleFont font = TestFont();
  WindowWords words;
  const auto start = WindowWords::Clock::time_point{} + 100s;
  EXPECT_EQ(words.DrawNoticeLine(font, 80).width, 0);
  EXPECT_EQ(words.NextChange(), WindowWords::Clock::time_point::max());
  words.AddNotice("dm96.v: not found", start);
  words.AddNotice("dm97.v: not found", start + 1s);
  EXPECT_EQ(words.NextChange(), start + 5s);
  // One line each, in the font's 16 dots, with a margin of 2 above and below.
  EXPECT_EQ(words.DrawNoticeLine(font, 80).height, 2 * 16 + 4);
  EXPECT_FALSE(words.Expire(start + 4s));
  EXPECT_TRUE(words.Expire(start + 5s));
  EXPECT_EQ(words.DrawNoticeLine(font, 80).height, 16 + 4);
  // A long notice takes two lines; more than three lines keep the newest.
  words.AddNotice(std::string(100, 'x'), start + 5s);
  words.AddNotice("the newest", start + 5s);
  EXPECT_EQ(words.DrawNoticeLine(font, 80).height, 3 * 16 + 4);
  EXPECT_TRUE(words.Expire(start + 11s));
  EXPECT_EQ(words.DrawNoticeLine(font, 80).width, 0);
  // Standing words stay, below the newest notices, until they are taken away.
  words.SetStandingLine("A: CGA  B: MCGA  Back: leave");
  words.AddNotice(std::string(100, 'x'), start + 11s);
  words.AddNotice("the newest", start + 11s);
  EXPECT_EQ(words.DrawNoticeLine(font, 80).height, 3 * 16 + 4);
  EXPECT_TRUE(words.Expire(start + 16s));
  EXPECT_EQ(words.DrawNoticeLine(font, 80).height, 16 + 4);
  words.SetStandingLine("");
  EXPECT_EQ(words.DrawNoticeLine(font, 80).width, 0);
}

TEST(WindowWords, TheBoxStaysUntilClosed) {
  const host::ConsoleFont font = TestFont();
  WindowWords words;
  EXPECT_EQ(words.DrawBox(font, 60).width, 0);
  words.OpenBox("cannot start the game: no file zk2.exe in /home/ana/juegos");
  EXPECT_TRUE(words.box_open());
  EXPECT_FALSE(words.Expire(WindowWords::Clock::now() + 1h));
  // The text, a blank line and what to press: three lines, as wide as the text.
  const host::Image box = words.DrawBox(font, 60);
  EXPECT_EQ(box.height, 3 * 16 + 16);
  EXPECT_EQ(box.width, 58 * 8 + 16);
  words.CloseBox();
  EXPECT_EQ(words.DrawBox(font, 60).width, 0);
}

// What ends the box is said in the user's language: "Pulsar una tecla para continuar.", 32
// characters where the English is 21, makes a box around a short text wider.
TEST(WindowWords, TheBoxSaysWhatEndsItInTheUsersLanguage) {
  const host::ConsoleFont font = TestFont();
  const struct {
    std::vector<std::string> languages;
    int widest;  // characters
  } cases[] = {{{"es_ES.UTF-8"}, 32}, {{"C"}, 21}};
  for (const auto& c : cases) {
    host::UseLanguages(c.languages);
    WindowWords words;
    words.OpenBox("zk2.exe");
    EXPECT_EQ(words.DrawBox(font, 60).width, c.widest * 8 + 16) << c.languages.front();
  }
  host::UseLanguages({});
}

// The words keep the text screen's size: one dot a pixel in a picture up to 480 lines high.
// The notice line goes in the bar below the picture when there is room for it, else over the
// picture's foot.
TEST(WindowWords, TheNoticeLineGoesBelowThePictureOrOverItsFoot) {
  EXPECT_EQ(WordsScale({0, 0, 640, 400}), 1);
  EXPECT_EQ(WordsScale({0, 0, 1280, 960}), 2);
  EXPECT_EQ(WordsScale({480, 0, 2880, 2160}), 4);
  // A window the picture fills: over its foot.
  EXPECT_EQ(NoticeLinePlace({640, 480}, {0, 0, 640, 480}, {640, 20}), (PixelRect{0, 460, 640, 20}));
  // Square pixels in a 4:3 window: 40 lines of bar below, room for the line.
  EXPECT_EQ(NoticeLinePlace({640, 480}, {0, 40, 640, 400}, {640, 20}),
            (PixelRect{0, 440, 640, 20}));
  // A bar too low for three lines of notices: over the foot, to the window's bottom.
  EXPECT_EQ(NoticeLinePlace({640, 480}, {0, 40, 640, 400}, {640, 52}),
            (PixelRect{0, 428, 640, 52}));
  // Full screen at 16:9: the picture between bars left and right, the line across it.
  EXPECT_EQ(NoticeLinePlace({1920, 1080}, {240, 0, 1440, 1080}, {1440, 40}),
            (PixelRect{240, 1040, 1440, 40}));
}

}  // namespace
