// What the screen shows where the launcher's window is, frame by frame as the X server holds it,
// from the key after picture 96 to the game's first output: picture 96, then picture 97 (the
// launcher's, then DOSBox's, where the game starts), never DOSBox's logo, the desktop, black or
// a line of DOSBox's text; DOSBox, started while picture 96 was shown, passes its own start
// unseen. And the keys typed into the game's window are the game's alone: none of them answers
// the launcher's next key wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <vector>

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

// The pixels of `frame` that are none of the game's output and the pictures (320 x 200,
// stretched over the whole frame; each pixel may match a neighbour of its place, where a
// stretching rounds another way). While a window redraws, a frame holds parts of two of them.
int ForeignPixels(const host::Image& frame, const std::vector<const host::Image*>& pictures) {
  int foreign = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const host::Rgb c = frame.At(x, y);
      if (Near(c, kGameOutput)) continue;
      bool matches = false;
      for (const host::Image* picture : pictures) {
        const int py = y * picture->height / frame.height;
        const int px = x * picture->width / frame.width;
        for (int ny = std::max(py - 1, 0); !matches && ny <= std::min(py + 1, picture->height - 1);
             ++ny) {
          for (int nx = std::max(px - 1, 0); nx <= std::min(px + 1, picture->width - 1); ++nx) {
            matches = matches || Near(c, picture->At(nx, ny));
          }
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

// DOSBox's window, inside the launcher's.
Window FindDosBox(const XvfbServer& server) {
  const Window launcher = server.FindWindow("launcher");
  return launcher != 0 ? server.FindChild(launcher, "DOSBox") : 0;
}

struct ModeCase {
  const char* name;
  KeySym menu_key;
  const char* menu_key_name;
  // A user's own DOSBox settings (--dosbox-conf), or none.
  const char* user_settings = nullptr;
  // How long the user looks at picture 96: long enough for DOSBox to be ready, or not.
  std::chrono::milliseconds picture_96_time{2000};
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

  // The headless run's screens: picture 96, where the game starts (picture 97) and the
  // continuation screen.
  void LearnScreens() {
    ScratchDirectory record;
    const auto trace_path = record.path() / "trace.txt";
    const auto headless = testing_support::RunLauncher(
        {"--frontend", "headless", "--dir", game_.path().string(), "--keys",
         std::string(mode_.menu_key_name) + ",k,c", "--record", record.path().string(), "--trace",
         trace_path.string()});
    ASSERT_EQ(headless.exit_status, 0) << headless.standard_error;
    std::string picture_96, game_start, continuation;
    for (const std::string& line :
         testing_support::Lines(testing_support::ReadFileText(trace_path))) {
      std::istringstream words(line);
      std::string word, number, kind, why;
      if (!(words >> word >> number >> kind >> why) || word != "snapshot") continue;
      if (why == "key-wait" && kind != "text" && picture_96.empty()) picture_96 = number;
      if (why == "game") game_start = number;
      if (!game_start.empty() && why == "key-wait" && continuation.empty()) continuation = number;
    }
    ASSERT_FALSE(picture_96.empty() || game_start.empty() || continuation.empty())
        << "the headless run is incomplete";
    picture_96_ = window_testing::ReadPng(record.path() / (picture_96 + ".png"));
    picture_97_ = window_testing::ReadPng(record.path() / (game_start + ".png"));
    continuation_ = window_testing::ReadPng(record.path() / (continuation + ".png"));
  }

  // The launcher in the window, through the menu to picture 96, and its key after the case's
  // time.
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
    launcher_window_ = window;
    server_->Focus(window);
    server_->PressKey(mode_.menu_key);
    std::this_thread::sleep_for(mode_.picture_96_time);
    server_->PressKey(XK_k);
    return launcher;
  }

  static constexpr const char* kKeysFile = "KEYS.OUT";
  ModeCase mode_;
  std::unique_ptr<XvfbServer> server_;
  ScratchDirectory game_;
  ScratchDirectory settings_;
  Window launcher_window_ = 0;
  host::Image picture_96_;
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

INSTANTIATE_TEST_SUITE_P(
    Modes, DosFramesTest,
    ::testing::Values(ModeCase{"Cga", XK_a, "a"}, kMcga,
                      // Picture 96 left before DOSBox is ready: picture 97 stays meanwhile.
                      ModeCase{"McgaLeftSoon", XK_b, "b", nullptr, 200ms},
                      ModeCase{"CgaSlowCpu", XK_a, "a", kSlowCpu},
                      ModeCase{"McgaSlowCpuLeftSoon", XK_b, "b", kSlowCpu, 200ms}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_P(DosFramesTest, FromTheKeyTheScreenShowsThePicturesThenTheGameNeverLogoBlackOrText) {
  // Square pixels: the launcher's window shows the pictures as the headless run records them.
  const auto launcher = StartGame({"--square-pixels"});
  ASSERT_NE(launcher_window_, 0u) << launcher->standard_error();

  // Every frame the screen shows there until the game's first output; one that X cannot give
  // is skipped.
  int frames = 0, picture_97_frames = 0;
  bool game_seen = false;
  host::Image last;
  const auto until = std::chrono::steady_clock::now() + 30s;
  const std::vector<const host::Image*> pictures = {&picture_96_, &picture_97_};
  while (!game_seen && std::chrono::steady_clock::now() < until && launcher->running()) {
    host::Image frame = server_->CaptureScreenAt(launcher_window_);
    if (frame.width == 0 || window_testing::SameImage(frame, last)) continue;
    ++frames;
    const int foreign = ForeignPixels(frame, pictures);
    if (foreign != 0) {
      const std::string kept = std::string("dos_frame_") + mode_.name + ".png";
      host::WritePng(kept, frame);
      FAIL() << "frame " << frames << " (kept in " << kept << ") shows something else than "
             << "picture 96, picture 97 or the game, in " << foreign << " pixels";
    }
    game_seen = ShowsGameOutput(frame);
    if (!game_seen && ForeignPixels(frame, {&picture_97_}) == 0) ++picture_97_frames;
    last = std::move(frame);
  }
  EXPECT_TRUE(game_seen) << "the game's output never showed, in " << frames << " frames";
  EXPECT_GT(picture_97_frames, 0) << "the game did not start on picture 97";
  EXPECT_NE(FindDosBox(*server_), 0u) << "DOSBox's window is not in the launcher's";
  EXPECT_TRUE(launcher->running()) << launcher->standard_error();
}

// Keys typed into the game's window, on the desktop's keyboard layout, and the words the game
// reads for them from the BIOS: the character the layout gives the key, and its scan code. The
// US layout's scan codes are a PC keyboard's own; a DOS keyboard layout gives the scan code its
// own way (DOSBox's give a character's US key's), so only the characters are compared there.
struct KeyCase {
  const char* name;
  const char* layout;  // as setxkbmap names it
  std::vector<KeySym> keys;
  std::vector<std::uint16_t> words;  // 00xxh: the character only
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class DosKeysTest : public DosFramesBase, public ::testing::WithParamInterface<KeyCase> {
 protected:
  void SetUp() override {
    Prepare(kMcga);
    if (HasFatalFailure() || IsSkipped()) return;
    const std::string layout = GetParam().layout;
    if (layout == "us") return;
    const auto setxkbmap = window_testing::FindProgram("setxkbmap");
    if (!setxkbmap) GTEST_SKIP() << "setxkbmap is not installed";
    const std::string command =
        setxkbmap->string() + " -display " + server_->name() + " " + layout + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
};

INSTANTIATE_TEST_SUITE_P(
    Layouts, DosKeysTest,
    ::testing::Values(
        KeyCase{"Us", "us", {XK_x, XK_space, XK_Return, XK_1}, {0x2D78, 0x3920, 0x1C0D, 0x0231}},
        // Z and Y change places; the o with two dots (94h in code page 437 and 850) is where the
        // US layout has its ';'.
        KeyCase{"German", "de", {XK_z, XK_y, XK_odiaeresis}, {'z', 'y', 0x94}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_P(DosKeysTest, KeysTypedInDosBoxAreTheGamesAndNeverAnswerTheContinuationScreen) {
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
  // The game takes keys for two seconds from its first output: typed where the user sees it,
  // into the window that has the focus.
  for (const KeySym key : GetParam().keys) server_->PressKey(key);

  const auto shows = [&](const host::Image& image) {
    const Window w = server_->FindWindow("launcher");
    return w != 0 && window_testing::SameImage(server_->Capture(w), image);
  };
  ASSERT_TRUE(window_testing::WaitUntil([&] { return shows(continuation_); }, 30s))
      << launcher->standard_error();
  std::vector<std::uint16_t> found;
  const auto bytes = testing_support::ReadFileBytes(game_.path() / kKeysFile);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto word = static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8);
    found.push_back(word);
  }
  if (found.size() == GetParam().words.size()) {
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (GetParam().words[i] < 0x100) found[i] &= 0xFF;
    }
  }
  EXPECT_EQ(found, GetParam().words) << "the game did not get the keys typed in DOSBox";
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
