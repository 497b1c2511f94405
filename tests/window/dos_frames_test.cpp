// What DOSBox's window shows, frame by frame as the X server holds it, from its first map until
// it closes: DOSBox's own logo, black, the launcher's picture 97 (where the game starts) and the
// game's output, never a line of DOSBox's text or of the commands that start the game. And the
// keys typed into it are the game's alone: none of them answers the launcher's next key wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>

// The launcher's headers first: X11's macros would change them.
#include "frame/png_writer.h"
#include "frame/rasteriser.h"
#include "support/dos_screen.h"
#include "support/run_program.h"
#include "window/x_session.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ScratchDirectory;
using window_testing::ChildProcess;
using window_testing::XvfbServer;

// The test game's first output: every DAC register set to pure green.
constexpr host::Rgb kGameOutput{0, 255, 0};

// DOSBox shows a 6-bit DAC level as an 8-bit one in its own way (the two low bits repeat, or
// stay zero): the launcher's levels and DOSBox's differ by a few steps.
bool Near(host::Rgb a, host::Rgb b) {
  const auto close = [](int x, int y) { return x - y <= 6 && y - x <= 6; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

bool Black(host::Rgb c) {
  return c.r <= 4 && c.g <= 4 && c.b <= 4;
}

// DOSBox's start-up logo, fading out: a box in the middle of 640 x 400 on one orange (red over
// green, no blue), dimmed as a whole. Text, DOSBox's banner included, is never on such a ground.
bool DosBoxLogo(const host::Image& frame) {
  if (frame.width < 640 || frame.height < 400) return false;
  const host::Rgb ground = frame.At(0, 0);
  // Dimmed to a few steps, the orange's levels round to (4, 2, 0) or (1, 0, 0).
  if (!(ground.r > 0 && ground.r >= 2 * ground.g && ground.g >= ground.b && ground.b <= 2)) {
    return false;
  }
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const bool in_box = x >= 200 && x < 440 && y >= 80 && y < 320;
      if (in_box) continue;
      const host::Rgb c = frame.At(x, y);
      if (x < 640 && y < 400 ? !(c == ground) : !Black(c)) return false;
    }
  }
  return true;
}

// The pixels of `frame` that are none of black, the game's output or picture 97 (320 x 200,
// stretched over the whole frame; each pixel may match a neighbour of its place, where DOSBox's
// stretching rounds another way). While DOSBox redraws, a frame holds parts of two of them.
int ForeignPixels(const host::Image& frame, const host::Image& picture) {
  int foreign = 0;
  for (int y = 0; y < frame.height; ++y) {
    const int py = y * picture.height / frame.height;
    for (int x = 0; x < frame.width; ++x) {
      const host::Rgb c = frame.At(x, y);
      if (Black(c) || Near(c, kGameOutput)) continue;
      const int px = x * picture.width / frame.width;
      bool matches = false;
      for (int ny = std::max(py - 1, 0); ny <= std::min(py + 1, picture.height - 1); ++ny) {
        for (int nx = std::max(px - 1, 0); nx <= std::min(px + 1, picture.width - 1); ++nx) {
          matches = matches || Near(c, picture.At(nx, ny));
        }
      }
      if (!matches) ++foreign;
    }
  }
  return foreign;
}

bool ShowsGameOutput(const host::Image& frame) {
  for (int y = 0; y < frame.height; y += 8) {
    for (int x = 0; x < frame.width; x += 8) {
      if (Near(frame.At(x, y), kGameOutput)) return true;
    }
  }
  return false;
}

Window FindDosBox(const XvfbServer& server) {
  for (const Window window : server.ViewableWindows()) {
    if (server.WindowName(window).starts_with("DOSBox")) return window;
  }
  return 0;
}

struct ModeCase {
  const char* name;
  KeySym menu_key;
  const char* menu_key_name;
  // A user's own DOSBox settings (--dosbox-conf), or none.
  const char* user_settings = nullptr;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr ModeCase kMcga{"Mcga", XK_b, "b"};

// A game directory with the test game, the screens that the launcher shows around it, and an X
// server of the test's own.
class DosFramesBase : public ::testing::Test {
 protected:
  void Prepare(const ModeCase& mode) {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    if (!window_testing::FindProgram("dosbox")) GTEST_SKIP() << "DOSBox is not installed here";
    mode_ = mode;
    testing_support::PutDemoPictures(game_.path());
    std::filesystem::copy_file(FRAME_PROBE_PROGRAM, game_.path() / "ZK2.EXE");
    LearnScreens();
    std::filesystem::remove(game_.path() / kKeysFile);
    server_ = std::make_unique<XvfbServer>(1024, 768);
  }

  // The headless run's screens: where the game starts (picture 97) and the continuation screen.
  void LearnScreens() {
    ScratchDirectory record;
    const auto trace_path = record.path() / "trace.txt";
    const auto headless = testing_support::RunLauncher(
        {"--frontend", "headless", "--dir", game_.path().string(), "--keys",
         std::string(mode_.menu_key_name) + ",k,c", "--record", record.path().string(), "--trace",
         trace_path.string()});
    ASSERT_EQ(headless.exit_status, 0) << headless.standard_error;
    std::string game_start, continuation;
    for (const std::string& line :
         testing_support::Lines(testing_support::ReadFileText(trace_path))) {
      std::istringstream words(line);
      std::string word, number, kind, why;
      if (!(words >> word >> number >> kind >> why) || word != "snapshot") continue;
      if (why == "game") game_start = number;
      if (!game_start.empty() && why == "key-wait" && continuation.empty()) continuation = number;
    }
    ASSERT_FALSE(game_start.empty() || continuation.empty()) << "the headless run is incomplete";
    picture_97_ = window_testing::ReadPng(record.path() / (game_start + ".png"));
    continuation_ = window_testing::ReadPng(record.path() / (continuation + ".png"));
  }

  // The launcher in the window, through the menu and picture 96 to the game.
  std::unique_ptr<ChildProcess> StartGame(const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments = {LAUNCHER_BINARY, "--frontend", "window",
                                          "--mute",        "--dir",      game_.path().string()};
    if (mode_.user_settings != nullptr) {
      const auto settings = settings_.path() / "dosbox.conf";
      const std::string text = mode_.user_settings;
      testing_support::WriteFileBytes(settings, {text.begin(), text.end()});
      arguments.insert(arguments.end(), {"--dosbox-conf", settings.string()});
    }
    arguments.insert(arguments.end(), options.begin(), options.end());
    auto launcher = std::make_unique<ChildProcess>(arguments, server_->environment());
    Window window = 0;
    EXPECT_TRUE(window_testing::WaitUntil(
        [&] { return (window = server_->FindWindow("launcher")) != 0 || !launcher->running(); },
        10s));
    if (window == 0) return launcher;
    server_->Focus(window);
    server_->PressKey(mode_.menu_key);
    std::this_thread::sleep_for(500ms);
    server_->PressKey(XK_k);
    return launcher;
  }

  static constexpr const char* kKeysFile = "KEYS.OUT";
  ModeCase mode_;
  std::unique_ptr<XvfbServer> server_;
  ScratchDirectory game_;
  ScratchDirectory settings_;
  host::Image picture_97_;
  host::Image continuation_;
};

class DosFramesTest : public DosFramesBase, public ::testing::WithParamInterface<ModeCase> {
 protected:
  void SetUp() override { Prepare(GetParam()); }
};

// A DOSBox made slow (a user's settings, or a busy machine) draws frames while the screen loader
// is still at work: they too show nothing but black and the launcher's screen.
constexpr const char* kSlowCpu = "[cpu]\ncycles=fixed 500\n";

INSTANTIATE_TEST_SUITE_P(Modes, DosFramesTest,
                         ::testing::Values(ModeCase{"Cga", XK_a, "a"}, kMcga,
                                           ModeCase{"CgaSlowCpu", XK_a, "a", kSlowCpu},
                                           ModeCase{"McgaSlowCpu", XK_b, "b", kSlowCpu}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(DosFramesTest, DosBoxShowsItsLogoBlackPicture97AndTheGameNeverText) {
  const auto launcher = StartGame();
  Window dosbox = 0;
  ASSERT_TRUE(window_testing::WaitUntil([&] { return (dosbox = FindDosBox(*server_)) != 0; }, 30s))
      << launcher->standard_error();

  // Every frame while the window is up; a frame that X cannot give (the window going away) is
  // skipped.
  int frames = 0, logo_frames = 0, picture_frames = 0;
  bool game_seen = false;
  host::Image last;
  while (FindDosBox(*server_) == dosbox) {
    host::Image frame = server_->Capture(dosbox);
    if (frame.width == 0 || window_testing::SameImage(frame, last)) continue;
    ++frames;
    if (DosBoxLogo(frame)) {
      ++logo_frames;
    } else {
      const int foreign = ForeignPixels(frame, picture_97_);
      if (foreign != 0) {
        const std::string kept = std::string("dos_frame_") + mode_.name + ".png";
        host::WritePng(kept, frame);
        FAIL() << "frame " << frames << " (" << frame.width << "x" << frame.height << ", kept in "
               << kept << ") shows something else than black, DOSBox's logo, picture 97 or the "
               << "game, in " << foreign << " pixels";
      }
      game_seen = game_seen || ShowsGameOutput(frame);
      if (!game_seen && !std::all_of(frame.rgb.begin(), frame.rgb.end(),
                                     [](std::uint8_t level) { return level <= 4; })) {
        ++picture_frames;
      }
    }
    last = std::move(frame);
  }
  EXPECT_TRUE(game_seen) << "the game's output never showed, in " << frames << " frames";
  EXPECT_GT(picture_frames, 0) << "the game did not start on picture 97";
  EXPECT_TRUE(launcher->running()) << launcher->standard_error();
}

class DosKeysTest : public DosFramesBase {
 protected:
  void SetUp() override { Prepare(kMcga); }
};

TEST_F(DosKeysTest, KeysTypedInDosBoxAreTheGamesAndNeverAnswerTheContinuationScreen) {
  // Square pixels: the window shows the continuation screen as the headless run recorded it.
  const auto launcher = StartGame({"--square-pixels"});
  Window dosbox = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] {
        dosbox = FindDosBox(*server_);
        return dosbox != 0 && ShowsGameOutput(server_->Capture(dosbox));
      },
      30s))
      << launcher->standard_error();
  // The game takes keys for two seconds from its first output: four of them, typed where the
  // user sees it.
  server_->Focus(dosbox);
  for (const KeySym key : std::array<KeySym, 4>{XK_x, XK_space, XK_Return, XK_1})
    server_->PressKey(key);

  const auto shows = [&](const host::Image& image) {
    const Window w = server_->FindWindow("launcher");
    return w != 0 && window_testing::SameImage(server_->Capture(w), image);
  };
  ASSERT_TRUE(window_testing::WaitUntil([&] { return shows(continuation_); }, 30s))
      << launcher->standard_error();
  EXPECT_EQ(testing_support::ReadFileBytes(game_.path() / kKeysFile), std::vector<std::uint8_t>{4})
      << "the game did not get the four keys typed in DOSBox";
  // The continuation screen waits for a key of its own.
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(shows(continuation_)) << "a key typed in DOSBox answered the continuation screen";
  EXPECT_TRUE(launcher->running());

  server_->Focus(server_->FindWindow("launcher"));
  server_->PressKey(XK_space);
  EXPECT_TRUE(window_testing::WaitUntil([&] { return !shows(continuation_); }, 5s));
  server_->PressKey(XK_space);
  const auto status = launcher->Wait(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0) << launcher->standard_error();
}

}  // namespace
