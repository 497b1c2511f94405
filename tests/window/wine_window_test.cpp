// The Windows build's launcher in its window under Wine, on an X server of the test's own: its
// title screen must be the same pixels as the Linux headless run's (which the Windows headless run
// records byte for byte too: scripts/windows-check). Runs when LAUNCHER_WINDOWS_BINARY names
// the Windows launcher.exe (scripts/test does).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "frame/rasteriser.h"  // before Xlib's macros
#include "support/run_program.h"
#include "support/tone.h"
#include "window/x_session.h"

namespace {

using namespace std::chrono_literals;

host::Image HeadlessTitle() {
  testing_support::ScratchDirectory record;
  const auto result = testing_support::RunLauncher(
      {"--frontend", "headless", "--keys", "esc", "--record", record.path().string()});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  std::vector<std::filesystem::path> pictures;
  for (const auto& entry : std::filesystem::directory_iterator(record.path())) {
    if (entry.path().extension() == ".png") pictures.push_back(entry.path());
  }
  std::sort(pictures.begin(), pictures.end());
  if (pictures.empty()) return {};
  return window_testing::ReadPng(pictures.front());
}

// Under Wine, SDL draws through Windows' own video driver, which Wine puts on the X server: the
// launcher chooses it itself, as it must where nobody names it.
std::vector<std::string> WineEnvironment(const window_testing::XvfbServer& server) {
  std::vector<std::string> environment = server.environment();
  std::erase_if(environment,
                [](const std::string& entry) { return entry.starts_with("SDL_VIDEODRIVER="); });
  return environment;
}

// The window's box: blue in a white frame (a line of its blue margin between two pixels of the
// frame).
bool ShowsBox(const host::Image& image) {
  for (int y = 0; y < image.height; ++y) {
    int run = 0;
    for (int x = 1; x < image.width; ++x) {
      const host::Rgb c = image.At(x, y);
      if (c == host::Rgb{0x00, 0x00, 0xAA}) {
        ++run;
      } else {
        if (run >= 300 && c == host::Rgb{0xFF, 0xFF, 0xFF} &&
            image.At(x - run - 1, y) == host::Rgb{0xFF, 0xFF, 0xFF}) {
          return true;
        }
        run = 0;
      }
    }
  }
  return false;
}

// The windows beside `shown` that are more than Wine's own windows of a pixel or so: a console,
// say.
std::vector<std::string> OtherWindows(const window_testing::XvfbServer& server, Window shown) {
  std::vector<std::string> found;
  for (const Window other : server.ViewableWindows()) {
    if (other != shown && server.Capture(other).width > 8)
      found.push_back(server.WindowName(other));
  }
  return found;
}

// A path of the X server's machine as Wine names it, on its drive Z:.
std::string WindowsPath(const std::filesystem::path& path) {
  std::string text = "Z:" + path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

TEST(WineWindowTest, TheWindowsLauncherShowsTheTitleAsTheHeadlessRunDoes) {
  const char* windows_launcher = std::getenv("LAUNCHER_WINDOWS_BINARY");
  if (windows_launcher == nullptr || *windows_launcher == '\0') {
    GTEST_SKIP() << "no Windows build named (LAUNCHER_WINDOWS_BINARY)";
  }
  if (!window_testing::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  const host::Image title = HeadlessTitle();
  ASSERT_EQ(title.width, 640);

  window_testing::XvfbServer server(1024, 768);
  window_testing::ChildProcess launcher(
      {LAUNCHER_SOURCE_DIR "/scripts/wine-run", "--fresh-server", windows_launcher, "--frontend",
       "window", "--mute", "--square-pixels", "--dir", LAUNCHER_BUILD_DIR "/demo"},
      WineEnvironment(server));
  Window window = 0;
  // Wine takes its time the first time round.
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window = server.FindWindow("launcher")) != 0 || !launcher.running(); }, 90s));
  ASSERT_NE(window, 0u) << launcher.standard_error();
  server.Focus(window);
  host::Image shown;
  EXPECT_TRUE(window_testing::WaitUntil(
      [&] { return window_testing::SameImage(shown = server.Capture(window), title); }, 20s))
      << window_testing::Difference(shown, title);
  server.PressKey(XK_Escape);
  EXPECT_TRUE(window_testing::WaitUntil([&] { return !launcher.running(); }, 20s))
      << launcher.standard_error();
}

// What only a desktop shows of the Windows launcher, in one run started as a double click in
// Explorer starts it (`start`): no console shows beside its window, F12 writes the screen as shown,
// Alt+Enter fills the screen and gives the window back, the beep sounds through SDL's disk audio,
// a missing picture is told on the window's notice line, and a zk2.exe that is no program is said
// in a box in the window, after which the run goes on to the exit screen.
TEST(WineWindowTest, OpenedFromTheDesktopTheWindowsLauncherDoesWhatTheLinuxOneDoes) {
  const char* windows_launcher = std::getenv("LAUNCHER_WINDOWS_BINARY");
  if (windows_launcher == nullptr || *windows_launcher == '\0') {
    GTEST_SKIP() << "no Windows build named (LAUNCHER_WINDOWS_BINARY)";
  }
  if (!window_testing::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  const host::Image title = HeadlessTitle();
  ASSERT_EQ(title.width, 640);

  testing_support::ScratchDirectory scratch;
  const std::filesystem::path game = scratch.path() / "game";
  const std::filesystem::path shots = scratch.path() / "shots";
  std::filesystem::create_directories(game);
  std::filesystem::create_directories(shots);
  // Picture 96 is missing.
  std::filesystem::copy_file(std::filesystem::path(LAUNCHER_BUILD_DIR "/demo") / "dm97.c",
                             game / "dm97.c");
  const std::string no_program = "this is no program\r\n";
  testing_support::WriteFileBytes(game / "zk2.exe",
                                  std::vector<std::uint8_t>(no_program.begin(), no_program.end()));

  window_testing::XvfbServer server(1024, 768);
  std::vector<std::string> environment = WineEnvironment(server);
  // Wine takes a path of the X server's machine on its drive Z:.
  environment.push_back("SDL_AUDIODRIVER=disk");
  environment.push_back("SDL_DISKAUDIOFILE=Z:" + (scratch.path() / "speaker.raw").string());
  window_testing::ChildProcess launcher(
      {LAUNCHER_SOURCE_DIR "/scripts/wine-run", "--fresh-server", "start", "/wait", "/unix",
       windows_launcher, "--frontend", "window", "--square-pixels", "--dir", "Z:" + game.string(),
       "--screenshot-dir", "Z:" + shots.string()},
      environment);
  Window window = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window = server.FindWindow("launcher")) != 0 || !launcher.running(); }, 90s));
  ASSERT_NE(window, 0u) << launcher.standard_error();
  // Beside the launcher's window, only Wine's own windows of a pixel or so: no console.
  const auto others = [&] { return OtherWindows(server, window); };
  server.Focus(window);
  host::Image shown;
  EXPECT_TRUE(window_testing::WaitUntil(
      [&] { return window_testing::SameImage(shown = server.Capture(window), title); }, 20s))
      << window_testing::Difference(shown, title);
  EXPECT_EQ(others(), std::vector<std::string>{});

  // F12: the screen as shown, at the window's size, and the menu stays.
  server.PressKey(XK_F12);
  std::filesystem::path screenshot;
  EXPECT_TRUE(window_testing::WaitUntil(
      [&] {
        for (const auto& entry : std::filesystem::directory_iterator(shots)) {
          if (entry.path().extension() == ".png") screenshot = entry.path();
        }
        return !screenshot.empty();
      },
      10s));
  if (!screenshot.empty()) {
    // Written and closed before it is read: a moment for the last bytes.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(window_testing::SameImage(window_testing::ReadPng(screenshot), title));
  }

  // Alt+Enter fills the screen, and again gives the window its size back.
  const auto size_becomes = [&](int width, int height) {
    return window_testing::WaitUntil(
        [&] {
          XWindowAttributes attributes{};
          XGetWindowAttributes(server.display(), window, &attributes);
          return attributes.width == width && attributes.height == height;
        },
        10s);
  };
  server.PressKey(XK_Return, {XK_Alt_L});
  EXPECT_TRUE(size_becomes(1024, 768));
  server.PressKey(XK_Return, {XK_Alt_L});
  EXPECT_TRUE(size_becomes(640, 400));
  EXPECT_TRUE(window_testing::WaitUntil(
      [&] { return window_testing::SameImage(shown = server.Capture(window), title); }, 10s))
      << window_testing::Difference(shown, title);

  // The beep, CGA's blank screen with the notice of the missing picture at its foot, picture 97,
  // then the game that cannot start: a box in the window, no window of its own.
  server.PressKey(XK_a);
  const host::Image blank{640, 400, std::vector<std::uint8_t>(640 * 400 * 3, 0)};
  EXPECT_TRUE(window_testing::WaitUntil(
      [&] { return window_testing::ShowsWithNoticeLine(shown = server.Capture(window), blank); },
      10s))
      << window_testing::ShowsWithNoticeLine(shown, blank);
  const auto shows_box = [&] { return ShowsBox(server.Capture(window)); };
  // The key that leaves picture 96 counts once its key wait has begun: it is pressed until the
  // game has been tried.
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] {
        if (shows_box()) return true;
        server.PressKey(XK_k);
        std::this_thread::sleep_for(500ms);
        return false;
      },
      30s));
  EXPECT_EQ(others(), std::vector<std::string>{});
  server.PressKey(XK_Return);
  EXPECT_TRUE(window_testing::WaitUntil([&] { return !shows_box(); }, 10s));
  // The exit screen's three seconds, and the run ends with 0.
  const auto status = launcher.Wait(30s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);

  // 2,000 turns of 50 us at 1,193,182 / 500 Hz.
  const testing_support::Tone tone = testing_support::FindTone(
      testing_support::ReadRawSamples(scratch.path() / "speaker.raw"), 48000);
  ASSERT_TRUE(tone.found);
  EXPECT_NEAR(tone.seconds, 0.1, 0.002);
  EXPECT_NEAR(tone.frequency_hz, 1193182.0 / 500.0, 1193182.0 / 500.0 * 0.01);
}

// The stand-in game, started by a launcher opened from the desktop, asks in its window, with no
// console of its own; its answer 1 brings the continuation screen, whose key the launcher's
// window takes again once the game's has gone.
TEST(WineWindowTest, TheStandInStartedFromTheDesktopAsksInItsWindowWithNoConsoleBeside) {
  const char* windows_launcher = std::getenv("LAUNCHER_WINDOWS_BINARY");
  if (windows_launcher == nullptr || *windows_launcher == '\0') {
    GTEST_SKIP() << "no Windows build named (LAUNCHER_WINDOWS_BINARY)";
  }
  if (!window_testing::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  const std::filesystem::path windows_demo =
      std::filesystem::path(windows_launcher).parent_path() / "../../demo";
  if (!std::filesystem::exists(windows_demo / "zk2.exe")) GTEST_SKIP() << "no Windows stand-in";
  window_testing::XvfbServer server(1024, 768);
  window_testing::ChildProcess launcher(
      {LAUNCHER_SOURCE_DIR "/scripts/wine-run", "--fresh-server", "start", "/wait", "/unix",
       windows_launcher, "--frontend", "window", "--mute", "--dir", "Z:" + windows_demo.string()},
      WineEnvironment(server));
  Window window = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window = server.FindWindow("launcher")) != 0 || !launcher.running(); }, 90s));
  ASSERT_NE(window, 0u);
  server.Focus(window);
  server.PressKey(XK_a);
  // Wine names a console's window after its program's path.
  const auto consoles = [&] {
    std::vector<std::string> found;
    for (const Window other : server.ViewableWindows()) {
      if (server.WindowName(other).starts_with("Z:\\")) found.push_back(server.WindowName(other));
    }
    return found;
  };
  Window game = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] {
        if ((game = server.FindWindow("zk2.exe")) != 0) return true;
        for (const Window other : server.ViewableWindows()) {
          if (server.WindowName(other).starts_with("zk2.exe")) game = other;
        }
        if (game != 0) return true;
        server.PressKey(XK_k);
        std::this_thread::sleep_for(500ms);
        return false;
      },
      30s));
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(consoles(), std::vector<std::string>{});
  // It asks for the continuation screen, which waits for a key: the launcher's window has the
  // keys again once the game's has gone.
  server.Focus(game);
  server.PressKey(XK_1);
  EXPECT_TRUE(window_testing::WaitUntil(
      [&] {
        for (const Window other : server.ViewableWindows()) {
          if (server.WindowName(other).starts_with("zk2.exe")) return false;
        }
        return true;
      },
      20s));
  std::this_thread::sleep_for(1s);
  server.PressKey(XK_space);
  EXPECT_EQ(launcher.Wait(30s), 0);
}

// The 640 x 400 text screen `expected` as a window of 640 x 480 shows it at 4:3: every 20th
// pixel each way that lies amid pixels of one colour has that colour.
bool SameAtFourToThree(const host::Image& shown, const host::Image& expected) {
  if (shown.width != 640 || shown.height != 480) return false;
  for (int y = 10; y < 480; y += 20) {
    const int from = y * 400 / 480;
    for (int x = 10; x < 640; x += 20) {
      bool plain = from >= 2 && from < 398;
      for (int dy = -2; plain && dy <= 2; ++dy) {
        for (int dx = -2; plain && dx <= 2; ++dx) {
          plain = expected.At(x + dx, from + dy) == expected.At(x, from);
        }
      }
      if (plain && shown.At(x, y) != expected.At(x, from)) return false;
    }
  }
  return true;
}

// The zip's layout in `folder`: launcher.exe, its font and the demo beside it.
std::filesystem::path PutLikeTheZip(const std::filesystem::path& folder,
                                    const std::filesystem::path& windows_launcher) {
  const std::filesystem::path demo = folder / "demo";
  std::filesystem::create_directories(demo);
  std::filesystem::copy_file(windows_launcher, folder / "launcher.exe");
  std::filesystem::copy_file("/usr/share/consolefonts/Uni2-VGA16.psf.gz",
                             folder / "Uni2-VGA16.psf.gz");
  for (const char* file : {"dm96.c", "dm97.c", "dm96.v", "dm97.v", "zk2.exe"}) {
    std::filesystem::copy_file(windows_launcher.parent_path() / "../../demo" / file, demo / file);
  }
  return folder / "launcher.exe";
}

// Double-clicked where it lies, in a folder named as users name theirs, the launcher finds no
// episode there: it says so in a box before the title and plays the demo beside it, with no
// console anywhere.
TEST(WineWindowTest, DoubleClickedWhereItLiesTheWindowsLauncherSaysSoAndPlaysTheDemo) {
  const char* windows_launcher = std::getenv("LAUNCHER_WINDOWS_BINARY");
  if (windows_launcher == nullptr || *windows_launcher == '\0') {
    GTEST_SKIP() << "no Windows build named (LAUNCHER_WINDOWS_BINARY)";
  }
  if (!window_testing::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  const host::Image title = HeadlessTitle();
  ASSERT_EQ(title.width, 640);
  testing_support::ScratchDirectory scratch;
  const std::filesystem::path folder =
      scratch.path() / u8"Mis Juegos" / u8"Episodio \u00d1 \u30b2\u30fc\u30e0";
  const std::filesystem::path program = PutLikeTheZip(folder, windows_launcher);

  window_testing::XvfbServer server(1024, 768);
  std::vector<std::string> environment = WineEnvironment(server);
  environment.push_back("SDL_AUDIODRIVER=dummy");
  // Explorer starts a program in its own folder, with nothing on its command line.
  window_testing::ChildProcess launcher(
      {LAUNCHER_SOURCE_DIR "/scripts/wine-run", "--fresh-server", "start", "/d",
       WindowsPath(folder), "/wait", "/unix", program.string()},
      environment);
  Window window = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window = server.FindWindow("demo - launcher")) != 0 || !launcher.running(); },
      90s));
  ASSERT_NE(window, 0u) << launcher.standard_error();
  EXPECT_TRUE(window_testing::WaitUntil([&] { return ShowsBox(server.Capture(window)); }, 20s));
  EXPECT_EQ(OtherWindows(server, window), std::vector<std::string>{});
  server.Focus(window);
  server.PressKey(XK_Return);
  EXPECT_TRUE(window_testing::WaitUntil(
      [&] { return SameAtFourToThree(server.Capture(window), title); }, 20s));
  server.PressKey(XK_Escape);
  EXPECT_EQ(launcher.Wait(30s), 0);
}

// A file dropped on the launcher that is no episode's ends the run before it began: said in a
// message box, since nobody would see standard error, and no window opens.
TEST(WineWindowTest, AFileDroppedOnTheWindowsLauncherThatIsNoEpisodesIsToldInABox) {
  const char* windows_launcher = std::getenv("LAUNCHER_WINDOWS_BINARY");
  if (windows_launcher == nullptr || *windows_launcher == '\0') {
    GTEST_SKIP() << "no Windows build named (LAUNCHER_WINDOWS_BINARY)";
  }
  if (!window_testing::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  testing_support::ScratchDirectory scratch;
  const std::filesystem::path notes = scratch.path() / "Mis notas" / "notas.txt";
  std::filesystem::create_directories(notes.parent_path());
  testing_support::WriteFileBytes(notes, {'h', 'o', 'l', 'a'});

  window_testing::XvfbServer server(1024, 768);
  window_testing::ChildProcess launcher(
      {LAUNCHER_SOURCE_DIR "/scripts/wine-run", "--fresh-server", "start", "/wait", "/unix",
       windows_launcher, WindowsPath(notes)},
      WineEnvironment(server));
  // The box is titled as the program.
  Window box = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (box = server.FindWindow("launcher")) != 0 || !launcher.running(); }, 90s));
  ASSERT_NE(box, 0u) << launcher.standard_error();
  EXPECT_EQ(server.WindowName(box), "launcher");
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(launcher.running());
  server.Focus(box);
  server.PressKey(XK_Return);
  EXPECT_EQ(launcher.Wait(20s), 2);
}

}  // namespace
