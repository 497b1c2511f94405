// The launcher in its window on an X server of the test's own, driven by key presses through the
// server: what the window shows must be the same pixels as the headless run's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "front_ends/window/window_front_end.h"
#include "picture/picture_fixture.h"
#include "support/run_program.h"
#include "support/tone.h"
#include "window/x_session.h"

namespace {

using namespace std::chrono_literals;
using testing_support::RunLauncher;
using testing_support::ScratchDirectory;
using window_testing::ChildProcess;
using window_testing::ShowsWithNoticeLine;
using window_testing::XvfbServer;

// The headless run's pictures of the title screen (at its key wait) and of the exit screen.
struct HeadlessScreens {
  host::Image title;
  host::Image exit;
};

HeadlessScreens RecordHeadless() {
  ScratchDirectory record;
  const auto result =
      RunLauncher({"--frontend", "headless", "--keys", "esc", "--record", record.path().string()});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  std::vector<std::filesystem::path> pictures;
  for (const auto& entry : std::filesystem::directory_iterator(record.path())) {
    if (entry.path().extension() == ".png") pictures.push_back(entry.path());
  }
  std::sort(pictures.begin(), pictures.end());
  if (pictures.size() < 2) {
    ADD_FAILURE() << "the headless run recorded " << pictures.size() << " pictures";
    return {};
  }
  return {window_testing::ReadPng(pictures.front()), window_testing::ReadPng(pictures.back())};
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    // 1024 x 768 holds the 640 x 400 (or 640 x 480) window once, not twice.
    server_ = std::make_unique<XvfbServer>(1024, 768);
  }

  // Starts the launcher in its window and waits for the window to appear.
  void StartLauncher(std::vector<std::string> arguments,
                     const std::vector<std::string>& environment = {}) {
    arguments.insert(arguments.begin(), {LAUNCHER_BINARY, "--frontend", "window", "--mute"});
    std::vector<std::string> entries = server_->environment();
    entries.insert(entries.end(), environment.begin(), environment.end());
    launcher_ = std::make_unique<ChildProcess>(std::move(arguments), entries);
    ASSERT_TRUE(window_testing::WaitUntil(
        [&] { return (window_ = server_->FindWindow("launcher")) != 0 || !launcher_->running(); },
        10s));
    ASSERT_NE(window_, 0u) << launcher_->standard_error();
    server_->Focus(window_);
  }

  // Whether the window comes to show `expected` within `timeout`; if not, `why_not` says what
  // it showed last.
  ::testing::AssertionResult WindowShows(const host::Image& expected,
                                         std::chrono::milliseconds timeout = 10s) {
    host::Image shown;
    if (window_testing::WaitUntil(
            [&] { return window_testing::SameImage(shown = server_->Capture(window_), expected); },
            timeout)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << window_testing::Difference(shown, expected);
  }

  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<ChildProcess> launcher_;
  Window window_ = 0;
};

// The exit screen with the cursor in its blink-on phase: the mode set's underline (lines 13 and
// 14 of the 16-line cell) across the first cell, in that cell's foreground colour, yellow.
host::Image WithExitCursor(host::Image image, int cell_width) {
  for (int y = 13; y <= 14; ++y) {
    for (int x = 0; x < cell_width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y * image.width + x)) * 3;
      image.rgb[i] = 0xFF;
      image.rgb[i + 1] = 0xFF;
      image.rgb[i + 2] = 0x55;
    }
  }
  return image;
}

TEST_F(WindowTest, ShowsTheTitleAndTheBlinkingExitScreenAsTheHeadlessRunDoes) {
  const HeadlessScreens headless = RecordHeadless();
  ASSERT_EQ(headless.title.width, 640);
  // The user's pictures folder, as user-dirs.dirs names it, not there yet.
  ScratchDirectory home;
  std::filesystem::create_directories(home.path() / "config");
  std::ofstream(home.path() / "config" / "user-dirs.dirs")
      << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  StartLauncher({"--square-pixels"}, {"HOME=" + home.path().string(),
                                      "XDG_CONFIG_HOME=" + (home.path() / "config").string()});
  // The cursor sits on the title's black-on-black cell: the title never blinks.
  ASSERT_TRUE(WindowShows(headless.title)) << launcher_->standard_error();

  // F12 writes the screen as shown and does not reach the launcher: the menu stays, and the
  // window says where the picture went in its notice line for a few seconds.
  server_->PressKey(XK_F12);
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return launcher_->standard_error().find("screenshot saved as") != std::string::npos; },
      5s))
      << launcher_->standard_error();
  std::smatch saved;
  const std::string err = launcher_->standard_error();
  ASSERT_TRUE(std::regex_search(err, saved, std::regex("screenshot saved as (.*\\.png)")));
  EXPECT_EQ(std::filesystem::path(saved[1].str()).parent_path(), home.path() / "Bilder");
  EXPECT_TRUE(window_testing::SameImage(window_testing::ReadPng(saved[1].str()), headless.title));
  host::Image noted;
  EXPECT_TRUE(window_testing::WaitUntil(
      [&] { return ShowsWithNoticeLine(noted = server_->Capture(window_), headless.title); }, 2s))
      << ShowsWithNoticeLine(noted, headless.title);
  EXPECT_TRUE(WindowShows(headless.title, 8s)) << "the notice line stayed";

  server_->PressKey(XK_Escape);
  const host::Image exit_on = WithExitCursor(headless.exit, 8);
  ASSERT_TRUE(WindowShows(headless.exit, 5s) || WindowShows(exit_on, 1s));
  const auto exit_shown = std::chrono::steady_clock::now();
  // Over a second the cursor is on and off at least once each (16 frames of 70 Hz each way),
  // and the window shows nothing else.
  bool seen_on = false;
  bool seen_off = false;
  while (std::chrono::steady_clock::now() - exit_shown < 1200ms) {
    const host::Image shown = server_->Capture(window_);
    if (window_testing::SameImage(shown, headless.exit)) {
      seen_off = true;
    } else if (window_testing::SameImage(shown, exit_on)) {
      seen_on = true;
    } else if (launcher_->running()) {
      ADD_FAILURE() << "the window shows neither phase of the exit screen";
      break;
    }
    std::this_thread::sleep_for(15ms);
  }
  EXPECT_TRUE(seen_on);
  EXPECT_TRUE(seen_off);

  // With no key the exit screen stays its three seconds, then the launcher ends with 0.
  const auto status = launcher_->Wait(8s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0) << launcher_->standard_error();
  EXPECT_GE(std::chrono::steady_clock::now() - exit_shown, 2500ms);
  // Standard output is no terminal: nothing is printed there.
  EXPECT_EQ(launcher_->standard_output(), "");
}

TEST_F(WindowTest, TheCloseButtonEndsTheRunAtTheMenu) {
  const HeadlessScreens headless = RecordHeadless();
  StartLauncher({"--square-pixels"});
  ASSERT_TRUE(WindowShows(headless.title)) << launcher_->standard_error();
  server_->Close(window_);
  const auto status = launcher_->Wait(3s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, host::window::kExitWindowClosed);
  EXPECT_NE(launcher_->standard_error().find("the window was closed"), std::string::npos)
      << launcher_->standard_error();
}

// A game that cannot start waits in the window's box, and the window closed over it ends the run:
// both told in the user's language, on standard error as in the box.
TEST_F(WindowTest, TheBoxAndTheClosedWindowAreToldInTheUsersLanguage) {
  const struct {
    const char* lang;
    const char* cannot_start;
    const char* closed;
  } cases[] = {
      {"LANG=es_ES.UTF-8",
       "launcher: no se puede iniciar el juego: no existe el archivo zk2.exe en ",
       "launcher: se ha cerrado la ventana\n"},
      {"LANG=C", "launcher: cannot start the game: no file zk2.exe in ",
       "launcher: the window was closed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    ScratchDirectory game;
    StartLauncher({game.path().string()}, {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", c.lang});
    server_->PressKey(XK_b);
    std::this_thread::sleep_for(300ms);
    server_->PressKey(XK_x);
    const std::string told = std::string(c.cannot_start) + game.path().string() + "\n";
    ASSERT_TRUE(window_testing::WaitUntil(
        [&] { return launcher_->standard_error().find(told) != std::string::npos; }, 5s))
        << launcher_->standard_error();
    // The box waits for the user.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(launcher_->running()) << launcher_->standard_error();
    server_->Close(window_);
    const auto status = launcher_->Wait(3s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, host::window::kExitWindowClosed);
    EXPECT_TRUE(launcher_->standard_error().ends_with(c.closed)) << launcher_->standard_error();
  }
}

// With a French layout the key where a US keyboard has Q types a, and a picks CGA at the menu;
// the key where the US A is types q, which the menu passes over.
TEST_F(WindowTest, TheDesktopLayoutDecidesTheCharacter) {
  const auto setxkbmap = window_testing::FindProgram("setxkbmap");
  if (!setxkbmap) GTEST_SKIP() << "setxkbmap is not installed: no layout test";
  const HeadlessScreens headless = RecordHeadless();
  // The keys by position, as the server's first (US) layout places them.
  const KeyCode us_q = XKeysymToKeycode(server_->display(), XK_q);
  const KeyCode us_a = XKeysymToKeycode(server_->display(), XK_a);
  ChildProcess layout({setxkbmap->string(), "-display", server_->name(), "fr"}, {});
  ASSERT_EQ(layout.Wait(10s), 0) << layout.standard_error();

  StartLauncher({"--square-pixels"});
  ASSERT_TRUE(WindowShows(headless.title)) << launcher_->standard_error();
  server_->PressKeycode(us_a);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(WindowShows(headless.title, 100ms)) << "a French q left the menu";
  server_->PressKeycode(us_q);
  EXPECT_TRUE(window_testing::WaitUntil(
      [&] { return !window_testing::SameImage(server_->Capture(window_), headless.title); }, 5s))
      << "a French a did not leave the menu";
}

// A key ends the exit screen's stay at once; on a terminal the notice stays readable there, in
// its colour (yellow: bright ANSI yellow), in UTF-8.
TEST_F(WindowTest, AKeyEndsTheExitScreenAndATerminalKeepsTheNotice) {
  const auto script = window_testing::FindProgram("script");
  if (!script) GTEST_SKIP() << "script is not installed: no terminal for the launcher";
  const HeadlessScreens headless = RecordHeadless();
  const std::string command =
      std::string("'") + LAUNCHER_BINARY + "' --frontend window --mute --square-pixels";
  launcher_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{script->string(), "-q", "-e", "-c", command, "/dev/null"},
      server_->environment());
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window_ = server_->FindWindow("launcher")) != 0; }, 10s));
  server_->Focus(window_);
  ASSERT_TRUE(WindowShows(headless.title)) << launcher_->standard_output();
  server_->PressKey(XK_Escape);
  ASSERT_TRUE(WindowShows(headless.exit, 5s) || WindowShows(WithExitCursor(headless.exit, 8), 1s));
  const auto exit_shown = std::chrono::steady_clock::now();
  server_->PressKey(XK_space);
  const auto status = launcher_->Wait(5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - exit_shown, 2s);
  EXPECT_NE(launcher_->standard_output().find(
                "\x1b[0;93;49mFin del programa. \xc2\xa1Hasta la pr\xc3\xb3xima!\x1b[0m"),
            std::string::npos)
      << launcher_->standard_output();
}

// Every key but the window's own reaches the launcher: Ctrl+F5 is the extended key 62h, whose
// second byte the menu reads as b, and leaves the menu for MCGA.
TEST_F(WindowTest, CtrlF5ReachesTheMenu) {
  const HeadlessScreens headless = RecordHeadless();
  StartLauncher({"--square-pixels"});
  ASSERT_TRUE(WindowShows(headless.title)) << launcher_->standard_error();
  server_->PressKey(XK_F5, {XK_Control_L});
  EXPECT_TRUE(window_testing::WaitUntil(
      [&] { return !window_testing::SameImage(server_->Capture(window_), headless.title); }, 5s))
      << "Ctrl+F5 did not leave the menu";
}

// --fullscreen, and a handheld's game mode (gamescope on a Steam Deck) without it, start the
// window over the whole screen (here with no window manager, which the window covers itself).
struct FullScreenStart {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
};

class WindowFullScreenTest : public WindowTest,
                             public ::testing::WithParamInterface<FullScreenStart> {};

INSTANTIATE_TEST_SUITE_P(Starts, WindowFullScreenTest,
                         ::testing::Values(FullScreenStart{"Option", {"--fullscreen"}, {}},
                                           FullScreenStart{
                                               "HandheldGameMode",
                                               {},
                                               {"XDG_CURRENT_DESKTOP=gamescope", "SteamDeck=1"}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(WindowFullScreenTest, StartsOverTheWholeScreen) {
  StartLauncher(GetParam().arguments, GetParam().environment);
  const XWindowAttributes place = server_->Place(window_);
  EXPECT_EQ(place.x, 0);
  EXPECT_EQ(place.y, 0);
  EXPECT_EQ(place.width, 1024);
  EXPECT_EQ(place.height, 768);
  server_->Close(window_);
  const auto status = launcher_->Wait(5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, host::window::kExitWindowClosed) << launcher_->standard_error();
}

// Every notice is in the window's notice line as well as on standard error, for a few seconds;
// a game that cannot start waits in a box over the screen (no window of its own) until a key,
// and a stop signal ends the run there as anywhere.
struct BoxEnding {
  const char* name;
  int signal;  // 0: a key
  int status;
};

class WindowBoxTest : public WindowTest, public ::testing::WithParamInterface<BoxEnding> {};

INSTANTIATE_TEST_SUITE_P(Endings, WindowBoxTest,
                         ::testing::Values(BoxEnding{"AKey", 0, 0},
                                           BoxEnding{"Sigterm", SIGTERM, 128 + SIGTERM}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(WindowBoxTest, NoticesAreShownInTheWindowAndAGameThatCannotStartInABox) {
  const HeadlessScreens headless = RecordHeadless();
  ScratchDirectory empty_game;
  StartLauncher({"--square-pixels", "--dir", empty_game.path().string()});
  ASSERT_TRUE(WindowShows(headless.title)) << launcher_->standard_error();
  // The window says what runs in it: the game directory.
  EXPECT_EQ(server_->WindowName(window_), empty_game.path().filename().string() + " - launcher");
  server_->PressKey(XK_a);
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return launcher_->standard_error().find("dm96.c") != std::string::npos; }, 5s))
      << launcher_->standard_error();
  // CGA's blank screen, with the notice about the missing picture at its foot.
  const host::Image blank{640, 400, std::vector<std::uint8_t>(640 * 400 * 3, 0)};
  host::Image shown;
  EXPECT_TRUE(window_testing::WaitUntil(
      [&] { return ShowsWithNoticeLine(shown = server_->Capture(window_), blank); }, 2s))
      << ShowsWithNoticeLine(shown, blank);
  server_->PressKey(XK_k);
  // The box: in the middle of the screen, above the notice line.
  const auto box_shown = [&] {
    shown = server_->Capture(window_);
    return shown.width == 640 && shown.At(320, 200) != host::Rgb{0, 0, 0};
  };
  ASSERT_TRUE(window_testing::WaitUntil(box_shown, 5s)) << launcher_->standard_error();
  EXPECT_NE(launcher_->standard_error().find("cannot start the game"), std::string::npos);
  EXPECT_EQ(server_->ViewableWindows().size(), 1u) << "the box is a window of its own";
  // It waits.
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(box_shown()) << "the box went by itself";
  EXPECT_TRUE(launcher_->running());
  if (GetParam().signal != 0) {
    launcher_->Signal(GetParam().signal);
  } else {
    server_->PressKey(XK_Return);
    // The exit screen, with the notices of the run still at its foot.
    const host::Image exit_on = WithExitCursor(headless.exit, 8);
    EXPECT_TRUE(window_testing::WaitUntil(
        [&] {
          shown = server_->Capture(window_);
          return ShowsWithNoticeLine(shown, headless.exit) || ShowsWithNoticeLine(shown, exit_on);
        },
        5s))
        << ShowsWithNoticeLine(shown, headless.exit);
    server_->PressKey(XK_space);
  }
  EXPECT_EQ(launcher_->Wait(10s), GetParam().status) << launcher_->standard_error();
}

// With no window manager (as here) Alt+Enter still brings the window to the whole screen and
// back, each time with the screen laid out for the window's real size: 1280 x 1024 holds 640 x
// 400 twice (with square pixels), between black bars in full screen.
class FullScreenTest : public WindowTest {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    server_ = std::make_unique<XvfbServer>(1280, 1024);
  }
};

TEST_F(FullScreenTest, AltEnterWithNoWindowManagerFillsTheScreenAndComesBack) {
  const HeadlessScreens headless = RecordHeadless();
  const host::Image title = window_testing::Enlarge(headless.title, 2);
  host::Image barred{1280, 1024, std::vector<std::uint8_t>(1280 * 1024 * 3, 0)};
  std::copy(title.rgb.begin(), title.rgb.end(), barred.rgb.begin() + 112 * 1280 * 3);
  StartLauncher({"--square-pixels"});
  ASSERT_TRUE(WindowShows(title)) << launcher_->standard_error();
  const XWindowAttributes windowed = server_->Place(window_);
  for (const bool full : {true, false}) {
    server_->PressKey(XK_Return, {XK_Alt_L});
    XWindowAttributes place{};
    EXPECT_TRUE(window_testing::WaitUntil(
        [&] {
          place = server_->Place(window_);
          return full ? place.x == 0 && place.y == 0 && place.width == 1280 && place.height == 1024
                      : place.x == windowed.x && place.y == windowed.y &&
                            place.width == windowed.width && place.height == windowed.height;
        },
        5s))
        << (full ? "full screen: " : "back: ") << place.width << "x" << place.height << "+"
        << place.x << "+" << place.y;
    EXPECT_TRUE(WindowShows(full ? barred : title)) << (full ? "in full screen" : "back");
  }
}

// --- the picture show ---

struct ShowCase {
  const char* name;
  KeySym menu_key;
  const char* menu_key_name;
  char extension;
  int colours;
};

void PrintTo(const ShowCase& c, std::ostream* out) {
  *out << c.name;
}

class WindowShowTest : public WindowTest, public ::testing::WithParamInterface<ShowCase> {
 protected:
  // Picture 96 over the whole screen and a smaller picture 97 with colour entries of its own,
  // both in stripes of every colour; the game waits for the test's word to end.
  void PutGame() {
    const ShowCase& c = GetParam();
    const bool cga = c.extension == 'c';
    const auto picture = [&](std::uint8_t height, std::uint8_t width, int seed) {
      const auto pixel = [&c, seed](int x, int y) {
        return static_cast<std::uint8_t>((x / 3 + y + seed) % c.colours);
      };
      return picture_testing::Encode(picture_testing::DecodedPicture(
          height, width, picture_testing::ColourEntries(c.colours, seed),
          cga ? picture_testing::PackedPixels(height, width, pixel)
              : picture_testing::PlanarPixels(height, width, pixel)));
    };
    const std::string extension(1, c.extension);
    testing_support::WriteFileBytes(game_.path() / ("dm96." + extension), picture(25, 40, 1));
    testing_support::WriteFileBytes(game_.path() / ("dm97." + extension), picture(12, 20, 5));
    const std::string script =
        "#!/bin/sh\nfor i in $(seq 300); do [ -e go ] && exit 0; sleep 0.05; done\nexit 0\n";
    testing_support::WriteFileBytes(game_.path() / "zk2.exe",
                                    std::vector<std::uint8_t>(script.begin(), script.end()));
    std::filesystem::permissions(game_.path() / "zk2.exe", std::filesystem::perms::owner_all);
  }

  // The headless run's pictures of picture 96 at its key wait and of picture 97 as the game
  // starts, from the snapshots that its trace names.
  std::pair<host::Image, host::Image> RecordHeadlessPictures() {
    ScratchDirectory record;
    testing_support::WriteFileBytes(game_.path() / "go", {});
    const auto result =
        RunLauncher({"--frontend", "headless", "--dir", game_.path().string(), "--keys",
                     std::string(GetParam().menu_key_name) + ",k", "--record",
                     record.path().string(), "--trace", (record.path() / "trace.txt").string()});
    std::filesystem::remove(game_.path() / "go");
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    std::string picture_96;
    std::string picture_97;
    std::istringstream trace(testing_support::ReadFileText(record.path() / "trace.txt"));
    for (std::string line; std::getline(trace, line);) {
      std::istringstream words(line);
      std::string word, number, kind, why;
      if (!(words >> word >> number >> kind >> why) || word != "snapshot" || kind == "text")
        continue;
      if (why == "key-wait" && picture_96.empty()) picture_96 = number;
      if (why == "game" && picture_97.empty()) picture_97 = number;
    }
    if (picture_96.empty() || picture_97.empty()) {
      ADD_FAILURE() << "the headless run recorded no pictures: " << result.standard_error;
      return {};
    }
    return {window_testing::ReadPng(record.path() / (picture_96 + ".png")),
            window_testing::ReadPng(record.path() / (picture_97 + ".png"))};
  }

  ScratchDirectory game_;
};

INSTANTIATE_TEST_SUITE_P(Modes, WindowShowTest,
                         ::testing::Values(ShowCase{"Cga", XK_a, "a", 'c', 4},
                                           ShowCase{"Mcga", XK_b, "b", 'v', 32}),
                         [](const auto& test) { return std::string(test.param.name); });

// The beep, picture 96, a key, picture 97 while the game runs (a game that shows no window of
// its own leaves the screen as the PC does), then the exit screen: the window shows each as the
// headless run's picture (320 x 200 at twice its size with square pixels), and the beep is heard
// as modelled.
TEST_P(WindowShowTest, ShowsThePicturesAsTheHeadlessRunDoesAndSoundsTheBeep) {
  PutGame();
  const HeadlessScreens headless = RecordHeadless();
  const auto [picture_96, picture_97] = RecordHeadlessPictures();
  ASSERT_EQ(picture_96.width, 320);

  ScratchDirectory sound;
  std::vector<std::string> arguments = {LAUNCHER_BINARY,   "--frontend", "window",
                                        "--square-pixels", "--dir",      game_.path().string()};
  std::vector<std::string> environment = server_->environment();
  environment.push_back("SDL_AUDIODRIVER=disk");
  environment.push_back("SDL_DISKAUDIOFILE=" + (sound.path() / "speaker.raw").string());
  launcher_ = std::make_unique<ChildProcess>(std::move(arguments), environment);
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window_ = server_->FindWindow("launcher")) != 0 || !launcher_->running(); },
      10s));
  ASSERT_NE(window_, 0u) << launcher_->standard_error();
  server_->Focus(window_);
  ASSERT_TRUE(WindowShows(headless.title)) << launcher_->standard_error();

  server_->PressKey(GetParam().menu_key);
  EXPECT_TRUE(WindowShows(window_testing::Enlarge(picture_96, 2))) << launcher_->standard_error();
  server_->PressKey(XK_k);
  EXPECT_TRUE(WindowShows(window_testing::Enlarge(picture_97, 2))) << launcher_->standard_error();
  testing_support::WriteFileBytes(game_.path() / "go", {});
  EXPECT_TRUE(WindowShows(headless.exit, 5s) || WindowShows(WithExitCursor(headless.exit, 8), 1s));
  server_->PressKey(XK_space);
  const auto status = launcher_->Wait(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0) << launcher_->standard_error();

  // 2,000 turns of 50 us at 1,193,182 / 500 Hz.
  const testing_support::Tone tone = testing_support::FindTone(
      testing_support::ReadRawSamples(sound.path() / "speaker.raw"), 48000);
  ASSERT_TRUE(tone.found);
  EXPECT_NEAR(tone.seconds, 0.1, 0.002);
  EXPECT_NEAR(tone.frequency_hz, 1193182.0 / 500.0, 1193182.0 / 500.0 * 0.01);
  EXPECT_EQ(tone.breaks, 0);
}

}  // namespace
