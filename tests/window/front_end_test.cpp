// The window front end in the test's own process, on an X server of the test's own: a model PC
// set to each graphics mode, its memory written by the rules of that mode, and the window's
// pixels compared with what those rules give; the speaker heard through SDL's disk driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "app/options.h"
#include "front_ends/window/window_front_end.h"
#include "support/tone.h"
#include "window/x_session.h"

// In sanitizer builds: the desktop bus and GL libraries that SDL loads keep allocations of their
// own to the end, which are no leaks of the launcher's.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {

using namespace std::chrono_literals;
using host::Image;
using host::Rgb;
using window_testing::XvfbServer;

class FrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    server_ = std::make_unique<XvfbServer>(1024, 768);
    setenv("DISPLAY", server_->name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }

  void Open(bool square_pixels, bool mute = true) {
    host::window::WindowSettings settings;
    settings.square_pixels = square_pixels;
    settings.mute = mute;
    std::string why_not;
    front_end_ = host::window::MakeWindowFrontEnd(settings, &why_not);
    ASSERT_TRUE(front_end_) << why_not;
    machine_ = std::make_unique<pc::Machine>(*front_end_);
    machine_->Boot();
    ASSERT_TRUE(window_testing::WaitUntil(
        [&] { return (window_ = server_->FindWindow("launcher")) != 0; }, 10s));
  }

  // The window's pixels once they settle, the front end answering the desktop meanwhile.
  Image Shown() {
    Image last;
    Image now;
    window_testing::WaitUntil(
        [&] {
          std::vector<std::uint16_t> keys;
          front_end_->TakeInput(*machine_, pc::Moment::KeyWait, 4000us, keys);
          last = std::move(now);
          now = server_->Capture(window_);
          return window_testing::SameImage(last, now) && now.width > 0;
        },
        5s);
    return now;
  }

  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<pc::FrontEnd> front_end_;
  std::unique_ptr<pc::Machine> machine_;
  Window window_ = 0;
};

void PutPixel(Image& image, int x, int y, Rgb c) {
  const std::size_t i = static_cast<std::size_t>(y * image.width + x) * 3;
  image.rgb[i] = c.r;
  image.rgb[i + 1] = c.g;
  image.rgb[i + 2] = c.b;
}

// CGA mode 04h: 2-bit pixels, the leftmost in the top bits, even lines from 0 and odd lines
// from 2000h, 80 bytes a line; after the mode set, palette 1 bright on black.
Image DrawCgaPattern(pc::Machine& machine) {
  const std::array<Rgb, 4> palette1_bright = {
      {{0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}};
  machine.SetVideoMode(0x04);
  Image expected{320, 200, std::vector<std::uint8_t>(320 * 200 * 3)};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; x += 4) {
      std::uint8_t byte = 0;
      for (int p = 0; p < 4; ++p) {
        const int colour = ((x + p) / 3 + y) % 4;  // changes on every line and every third pixel
        byte = static_cast<std::uint8_t>(byte | colour << (6 - 2 * p));
        PutPixel(expected, x + p, y, palette1_bright[static_cast<std::size_t>(colour)]);
      }
      machine.memory().Write8(pc::kTextSegment,
                              static_cast<std::uint16_t>((y % 2) * 0x2000 + (y / 2) * 80 + x / 4),
                              byte);
    }
  }
  return expected;
}

// Mode 13h: one byte a pixel through the DAC, each 6-bit level shown as (level x 255 + 31) / 63.
// After the mode set the registers hold the VGA's defaults; 16-31 are its grey ramp.
Image DrawMcgaPattern(pc::Machine& machine) {
  constexpr std::array<int, 16> kGreyLevels = {0,  5,  8,  11, 14, 17, 20, 24,
                                               28, 32, 36, 40, 45, 50, 56, 63};
  machine.SetVideoMode(0x13);
  Image expected{320, 200, std::vector<std::uint8_t>(320 * 200 * 3)};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int step = (x / 5 + y) % 16;
      const auto level =
          static_cast<std::uint8_t>((kGreyLevels[static_cast<std::size_t>(step)] * 255 + 31) / 63);
      machine.memory().Write8(pc::kVgaSegment, static_cast<std::uint16_t>(y * 320 + x),
                              static_cast<std::uint8_t>(16 + step));
      PutPixel(expected, x, y, {level, level, level});
    }
  }
  return expected;
}

TEST_F(FrontEndTest, ShowsCgaAndMcgaScreensPixelForPixel) {
  // Square pixels: the 640 x 400 window shows 320 x 200 at exactly twice its size.
  Open(true);
  const Image cga = DrawCgaPattern(*machine_);
  EXPECT_TRUE(window_testing::SameImage(Shown(), window_testing::Enlarge(cga, 2)));
  const Image mcga = DrawMcgaPattern(*machine_);
  EXPECT_TRUE(window_testing::SameImage(Shown(), window_testing::Enlarge(mcga, 2)));
}

}  // namespace

namespace {

// At 4:3 the 320 x 200 screen is enlarged by the smallest whole factor that reaches its shown
// size with nearest-neighbour, then brought to that size with linear filtering: in a 640 x 480
// window three times (960 x 600, as 480 lines need), in full screen on a 1920 x 1080 desktop
// (1440 x 1080 between black bars) six times, on a 3840 x 2160 desktop (2880 x 2160) eleven
// times. Each window pixel then lies within the colours of the screen pixels that the enlarged
// pixels either side of its centre copy: where they all copy one, that colour, never a mixture
// with a neighbour; a mixture off by 2 levels at most, for the filter's rounding. At 4K SDL's
// software filter, which steps in fixed point, puts the last lines some 1/60 of a pixel off: 4
// levels there, either way.
struct SharpCase {
  const char* name;
  int desktop_width, desktop_height;
  bool full_screen;
  int width, height;                // of the picture in the window
  int copy_rounding, mix_rounding;  // levels either way
};

class SharpPictureTest : public FrontEndTest, public ::testing::WithParamInterface<SharpCase> {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    server_ = std::make_unique<XvfbServer>(GetParam().desktop_width, GetParam().desktop_height);
    setenv("DISPLAY", server_->name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }
};

INSTANTIATE_TEST_SUITE_P(
    Sizes, SharpPictureTest,
    ::testing::Values(SharpCase{"Window", 1024, 768, false, 640, 480, 0, 2},
                      SharpCase{"FullScreen", 1920, 1080, true, 1440, 1080, 0, 2},
                      SharpCase{"FullScreen4K", 3840, 2160, true, 2880, 2160, 4, 4}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_P(SharpPictureTest, FourToThreeIsAWholeFactorThenLinear) {
  const SharpCase& c = GetParam();
  Open(false);
  const Image cga = DrawCgaPattern(*machine_);
  if (c.full_screen) {
    server_->Focus(window_);
    server_->PressKey(XK_Return, {XK_Alt_L});
  }
  Image shown;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (shown = Shown()).height == (c.full_screen ? c.desktop_height : c.height); },
      5s))
      << shown.width << "x" << shown.height;
  const int left = (shown.width - c.width) / 2;
  const int top = (shown.height - c.height) / 2;
  const int factor = std::max((c.width + 319) / 320, (c.height + 199) / 200);
  // The enlarged pixels either side of a window pixel's centre, as screen pixels.
  const auto sides = [factor](int at, int size, int enlarged) {
    const double v = (at + 0.5) * enlarged / size - 0.5;
    const int before = std::max(0, static_cast<int>(std::floor(v)));
    const int after = std::min(enlarged - 1, static_cast<int>(std::floor(v)) + 1);
    return std::pair{before / factor, after / factor};
  };
  int wrong = 0;
  int bars_wrong = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const Rgb s = shown.At(x, y);
      if (x < left || x >= left + c.width || y < top || y >= top + c.height) {
        if (s != Rgb{0, 0, 0}) ++bars_wrong;
        continue;
      }
      const auto [x0, x1] = sides(x - left, c.width, 320 * factor);
      const auto [y0, y1] = sides(y - top, c.height, 200 * factor);
      const Rgb corners[] = {cga.At(x0, y0), cga.At(x1, y0), cga.At(x0, y1), cga.At(x1, y1)};
      const bool copy = std::all_of(std::begin(corners), std::end(corners),
                                    [&](const Rgb& k) { return k == corners[0]; });
      const int rounding = copy ? c.copy_rounding : c.mix_rounding;
      const auto within = [&](std::uint8_t Rgb::*channel) {
        int low = 255, high = 0;
        for (const Rgb& k : corners) {
          low = std::min<int>(low, k.*channel);
          high = std::max<int>(high, k.*channel);
        }
        return s.*channel + rounding >= low && s.*channel <= high + rounding;
      };
      if (!within(&Rgb::r) || !within(&Rgb::g) || !within(&Rgb::b)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(bars_wrong, 0);
}

}  // namespace

namespace {

// SDL's disk driver writes what the device plays to a file: the launcher's beep (timer divisor
// 500, 1,193,182 / 500 = 2,386 Hz) for 2,000 turns of 50 us must be 0.1 s of 48 kHz samples at
// that pitch.
TEST_F(FrontEndTest, PlaysTheToneAtItsPitchForItsModelledLength) {
  testing_support::ScratchDirectory directory;
  const auto file = directory.path() / "speaker.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  Open(true, false);
  front_end_->SpeakerChanged(*machine_, {machine_->modelled_time(), true, 500});
  machine_->Spin(2000);
  front_end_->SpeakerChanged(*machine_, {machine_->modelled_time(), false, 500});
  machine_->Spin(1000);
  machine_.reset();
  front_end_.reset();  // plays out what is queued

  const testing_support::Tone tone =
      testing_support::FindTone(testing_support::ReadRawSamples(file), 48000);
  ASSERT_TRUE(tone.found);
  EXPECT_NEAR(tone.seconds, 0.1, 0.002);
  EXPECT_NEAR(tone.frequency_hz, 1193182.0 / 500.0, 1193182.0 / 500.0 * 0.01);
  EXPECT_EQ(tone.breaks, 0);
}

}  // namespace

namespace {

// While the game runs the launcher reads no keys, and a click on the close button ends the run
// (the game with it) at the next request, as it does before the game.
TEST_F(FrontEndTest, WhileTheGameRunsKeysAreNotTakenAndClosingEndsTheRun) {
  Open(true);
  server_->Focus(window_);
  std::vector<std::uint16_t> keys;
  auto take = [&](pc::Moment moment, int times) {
    for (int i = 0; i < times && keys.empty(); ++i) {
      front_end_->TakeInput(*machine_, moment, 4000us, keys);
    }
  };
  // Before the game a key reaches the launcher.
  server_->PressKey(XK_b);
  take(pc::Moment::KeyWait, 500);
  EXPECT_EQ(keys, std::vector<std::uint16_t>{0x3062});
  keys.clear();

  front_end_->ChildStarting(*machine_);
  server_->PressKey(XK_a);
  take(pc::Moment::Game, 50);
  EXPECT_TRUE(keys.empty());
  server_->Close(window_);
  try {
    take(pc::Moment::Game, 500);
    ADD_FAILURE() << "the game went on after the window was closed";
  } catch (const pc::HostStop& stop) {
    EXPECT_EQ(stop.exit_status(), host::window::kExitWindowClosed);
  }
  EXPECT_TRUE(keys.empty());
  front_end_->ChildEnded(*machine_);
}

}  // namespace

namespace {

// A window made wider than the picture's aspect shows it centred between black bars.
TEST_F(FrontEndTest, AResizedWindowIsLetterboxed) {
  Open(true);
  machine_->SetVideoMode(0x13);
  machine_->memory().Fill(pc::kVgaSegment, 0, pc::kVgaMemoryBytes, 15);  // white (63, 63, 63)
  Shown();
  XResizeWindow(server_->display(), window_, 800, 480);
  XSync(server_->display(), False);
  // 640 x 400 scaled to 768 x 480 fits the height: 16 columns of black either side.
  Image shown;
  ASSERT_TRUE(window_testing::WaitUntil([&] { return (shown = Shown()).width == 800; }, 5s));
  ASSERT_EQ(shown.height, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 800; ++x) {
      const bool bar = x < 16 || x >= 784;
      const Rgb expected = bar ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
      ASSERT_EQ(shown.At(x, y), expected) << "at " << x << ", " << y;
    }
  }
}

}  // namespace
