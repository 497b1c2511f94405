// The Windows build's launcher handing a DOS game to DOSBox for Windows, both under Wine with an
// X server of the test's own: the game (the screen probe) finds the launcher's screen as it was
// when the game started, byte for byte, its exit code 1 comes back and the continuation screen
// follows; from the headless front end and from the window, where DOSBox's window takes the
// launcher's place. Runs when LAUNCHER_WINDOWS_BINARY names the Windows launcher.exe and
// LAUNCHER_WINDOWS_DOSBOX a DOSBox.exe for Windows (scripts/test names both). And the zip as a
// user unpacks it (LAUNCHER_WINDOWS_ZIP), in a Wine prefix made afresh, on a desktop with a
// window manager: its DOS demo runs in the DOSBox it carries to the continuation screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "frame/rasteriser.h"  // before Xlib's macros
#include "support/dos_screen.h"
#include "support/run_program.h"
#include "window/x_session.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Lines;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;
using testing_support::ScratchDirectory;

const char* Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

std::string WineRun() {
  return std::string(LAUNCHER_SOURCE_DIR) + "/scripts/wine-run";
}

bool Has(const std::vector<std::string>& trace, std::string_view prefix) {
  for (const std::string& line : trace) {
    if (line.starts_with(prefix)) return true;
  }
  return false;
}

// The top-level window whose class is `name` (Wine names it after the program), through a
// window manager's frames.
Window FindWindowOfClass(Display* display, Window parent, const std::string& name, int levels = 2) {
  Window root = 0;
  Window above = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, parent, &root, &above, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable) {
      continue;
    }
    XClassHint hint{};
    if (XGetClassHint(display, children[i], &hint)) {
      if (hint.res_class != nullptr && name == hint.res_class) found = children[i];
      if (hint.res_name != nullptr) XFree(hint.res_name);
      if (hint.res_class != nullptr) XFree(hint.res_class);
    } else if (levels > 1) {
      found = FindWindowOfClass(display, children[i], name, levels - 1);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

struct HandOffCase {
  const char* name;
  const char* menu_key;
  // The game folder inside the scratch directory.
  const char* folder;
  // Where DOSBox is put for the run, inside the scratch directory ("": where it was built).
  const char* dosbox_folder = "";
};

void PrintTo(const HandOffCase& c, std::ostream* out) {
  *out << c.name;
}

class WineDosGameTest : public ::testing::TestWithParam<HandOffCase> {
 protected:
  void SetUp() override {
    windows_launcher_ = Named("LAUNCHER_WINDOWS_BINARY");
    const char* dosbox = Named("LAUNCHER_WINDOWS_DOSBOX");
    if (windows_launcher_ == nullptr || dosbox == nullptr) {
      GTEST_SKIP() << "no Windows build and DOSBox for Windows named (LAUNCHER_WINDOWS_BINARY, "
                      "LAUNCHER_WINDOWS_DOSBOX)";
    }
    if (!window_testing::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    dosbox_path_ = dosbox;
    server_ = std::make_unique<window_testing::XvfbServer>(1024, 768);
    game_ = scratch_.path() / GetParam().folder;
    std::filesystem::create_directories(game_);
    testing_support::PutScreenProbe(game_);
    if (*GetParam().dosbox_folder != '\0') {
      const std::filesystem::path folder = scratch_.path() / GetParam().dosbox_folder;
      std::filesystem::create_directories(folder);
      std::filesystem::copy_file(dosbox_path_, folder / "DOSBox.exe");
      dosbox_path_ = folder / "DOSBox.exe";
    }
  }

  // The Windows launcher under Wine, headless, with the menu key, a key in the pictures and one
  // on the continuation screen; its exit status, recording and trace.
  void RunHeadless() {
    // Wine reads the paths as Z:, the drive of the whole file system.
    window_testing::ChildProcess launcher(
        {WineRun(), "--fresh-server", windows_launcher_, "--frontend", "headless", "--dir",
         game_.string(), "--keys", std::string(GetParam().menu_key) + ",k,c", "--record",
         record_.path().string(), "--trace", (record_.path() / "trace.txt").string(), "--dosbox",
         dosbox_path_.string()},
        server_->environment());
    // Wine takes its time the first time round.
    const auto status = launcher.Wait(120s);
    ASSERT_TRUE(status.has_value()) << "the run did not end";
    EXPECT_EQ(*status, 0) << launcher.standard_error();
    // Wine's own sound drivers may complain about the missing sound card; the launcher must not.
    EXPECT_EQ(launcher.standard_error().find("launcher:"), std::string::npos)
        << launcher.standard_error();
    trace_ = Lines(ReadFileText(record_.path() / "trace.txt"));
  }

  const char* windows_launcher_ = nullptr;
  std::filesystem::path dosbox_path_;
  std::unique_ptr<window_testing::XvfbServer> server_;
  ScratchDirectory scratch_;
  ScratchDirectory record_;
  std::filesystem::path game_;
  std::vector<std::string> trace_;
};

INSTANTIATE_TEST_SUITE_P(Games, WineDosGameTest,
                         ::testing::Values(HandOffCase{"Cga", "a", "game"},
                                           HandOffCase{"Mcga", "b", "game"},
                                           HandOffCase{"McgaInAFolderWithSpaces", "b",
                                                       "My Games/Episode 2 (1996)",
                                                       "Program Files (x86)/DOSBox-0.74-3"},
                                           HandOffCase{"CgaInAUnicodeFolder", "a",
                                                       "Juegos/Episodio Ñ", "Programas/DOSBox Ñ"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(WineDosGameTest, TheGameFindsTheLaunchersScreenAndItsExitCodeOneShowsTheContinuation) {
  ASSERT_NO_FATAL_FAILURE(RunHeadless());
  const auto expected = testing_support::ExpectedDosScreen(record_.path(), trace_);
  const auto found = ReadFileBytes(game_ / testing_support::kScreenProbeOutput);
  ASSERT_EQ(found.size(), expected.size());
  EXPECT_TRUE(found == expected) << "the game found another screen than the launcher left";
  EXPECT_TRUE(Has(trace_, "int21 ah=4d -> ax=0001")) << "exit code 1 did not come back";
  EXPECT_TRUE(Has(trace_, "spin 1000")) << "no continuation screen";
}

class WineDosWindowTest : public WineDosGameTest {};

INSTANTIATE_TEST_SUITE_P(Games, WineDosWindowTest,
                         ::testing::Values(HandOffCase{"Mcga", "b", "game"},
                                           HandOffCase{"CgaInAUnicodeFolder", "a",
                                                       "Juegos/Episodio Ñ"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(WineDosWindowTest, FromTheWindowTheGameFindsTheHeadlessRunsScreen) {
  // The headless run: what the game finds, and the continuation screen.
  ASSERT_NO_FATAL_FAILURE(RunHeadless());
  const auto headless_found = ReadFileBytes(game_ / testing_support::kScreenProbeOutput);
  ASSERT_FALSE(headless_found.empty());
  const std::string continuation = testing_support::ContinuationSnapshot(trace_);
  ASSERT_FALSE(continuation.empty()) << "the headless run showed no continuation screen";
  const host::Image continuation_screen =
      window_testing::ReadPng(record_.path() / (continuation + ".png"));
  std::filesystem::remove(game_ / testing_support::kScreenProbeOutput);

  // Under Wine, SDL draws through Windows' own video driver, which Wine puts on the X server:
  // the launcher chooses it itself.
  std::vector<std::string> environment = server_->environment();
  std::erase_if(environment,
                [](const std::string& entry) { return entry.starts_with("SDL_VIDEODRIVER="); });
  window_testing::ChildProcess launcher(
      {WineRun(), "--fresh-server", windows_launcher_, "--frontend", "window", "--mute",
       "--square-pixels", "--dir", game_.string(), "--dosbox", dosbox_path_.string()},
      environment);
  Window window = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window = server_->FindWindow("launcher")) != 0 || !launcher.running(); }, 90s));
  ASSERT_NE(window, 0u) << launcher.standard_error();
  server_->Focus(window);
  XWindowAttributes launcher_place{};
  XGetWindowAttributes(server_->display(), window, &launcher_place);
  server_->PressKey(XStringToKeysym(GetParam().menu_key));
  std::this_thread::sleep_for(500ms);
  server_->PressKey(XK_k);

  // (The probe ends before DOSBox's window could be seen; the zip's test below looks at it.)
  const bool shown = window_testing::WaitUntil(
      [&] {
        const Window w = server_->FindWindow("launcher");
        return w != 0 && window_testing::SameImage(server_->Capture(w), continuation_screen);
      },
      60s);
  ASSERT_TRUE(shown) << launcher.standard_error();
  const auto found = ReadFileBytes(game_ / testing_support::kScreenProbeOutput);
  EXPECT_TRUE(found == headless_found) << "the game found another screen than the headless run's";

  server_->Focus(server_->FindWindow("launcher"));
  server_->PressKey(XK_space);
  std::this_thread::sleep_for(300ms);
  server_->PressKey(XK_space);
  const auto status = launcher.Wait(20s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0) << launcher.standard_error();
}

TEST(WineZipTest, ItsDosDemoRunsInItsOwnDosBoxToTheContinuationFromAnEmptyPrefix) {
  const char* zip = Named("LAUNCHER_WINDOWS_ZIP");
  if (zip == nullptr) GTEST_SKIP() << "no Windows zip named (LAUNCHER_WINDOWS_ZIP)";
  if (!window_testing::XvfbServer::Installed() || !window_testing::FindProgram("unzip")) {
    GTEST_SKIP() << "Xvfb or unzip is not installed";
  }
  ScratchDirectory scratch;
  const std::string unzip =
      "unzip -q '" + std::string(zip) + "' -d '" + scratch.path().string() + "'";
  ASSERT_EQ(std::system(unzip.c_str()), 0) << unzip;
  std::filesystem::path folder;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
    folder = entry.path();
  ASSERT_TRUE(std::filesystem::exists(folder / "dosbox" / "DOSBox.exe"));
  const std::filesystem::path demo = folder / "demo-dos";

  // The Linux launcher's headless run on the same demo: the continuation screen.
  ScratchDirectory record;
  const auto headless = testing_support::RunLauncher(
      {"--frontend", "headless", "--dir", demo.string(), "--keys", "b,k,game:1,c", "--record",
       record.path().string(), "--trace", (record.path() / "trace.txt").string()});
  ASSERT_EQ(headless.exit_status, 0) << headless.standard_error;
  const std::string continuation =
      testing_support::ContinuationSnapshot(Lines(ReadFileText(record.path() / "trace.txt")));
  ASSERT_FALSE(continuation.empty()) << "the headless run showed no continuation screen";
  const host::Image continuation_screen =
      window_testing::ReadPng(record.path() / (continuation + ".png"));

  window_testing::XvfbServer server(1024, 768);
  const window_testing::WindowManager window_manager(server);
  // No SDL video driver named: the launcher chooses Windows' own, as on a machine of a user.
  std::vector<std::string> environment = server.environment();
  std::erase_if(environment,
                [](const std::string& entry) { return entry.starts_with("SDL_VIDEODRIVER="); });
  // A prefix of its own that does not exist yet: Wine makes it, as on a machine where nothing
  // else is installed.
  environment.push_back("WINEPREFIX=" + (scratch.path() / "prefix").string());
  window_testing::ChildProcess launcher(
      {WineRun(), (folder / "launcher.exe").string(), "--frontend", "window", "--mute",
       "--square-pixels", "--dir", demo.string()},
      environment);
  Window window = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window = server.FindWindow("launcher")) != 0 || !launcher.running(); }, 180s))
      << launcher.standard_error();
  ASSERT_NE(window, 0u) << launcher.standard_error();
  server.Focus(window);
  std::this_thread::sleep_for(500ms);
  server.PressKey(XK_b);
  std::this_thread::sleep_for(2s);  // picture 96
  server.PressKey(XK_k);
  // DOSBox's window in the launcher's place, with the keyboard: the stand-in takes its key.
  const auto dosbox_has_the_keyboard = [&] {
    const Window dosbox =
        FindWindowOfClass(server.display(), DefaultRootWindow(server.display()), "dosbox.exe");
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(server.display(), &focus, &revert);
    return dosbox != 0 && focus == dosbox;
  };
  if (window_manager.running()) {
    ASSERT_TRUE(window_testing::WaitUntil(dosbox_has_the_keyboard, 30s))
        << launcher.standard_error();
  } else {
    // No window manager gives it the focus Wine asks for: the user's click does.
    Window dosbox = 0;
    ASSERT_TRUE(window_testing::WaitUntil(
        [&] {
          return (dosbox = FindWindowOfClass(server.display(), DefaultRootWindow(server.display()),
                                             "dosbox.exe")) != 0;
        },
        30s));
    server.Focus(dosbox);
  }
  // Its inside over the launcher's, at its size (a window manager puts a frame of its own around
  // each), and named as the launcher's.
  const Window dosbox =
      FindWindowOfClass(server.display(), DefaultRootWindow(server.display()), "dosbox.exe");
  ASSERT_NE(dosbox, 0u);
  const auto inside = [&](Window w) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(server.display(), w, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(server.display(), w, DefaultRootWindow(server.display()), 0, 0, &x, &y,
                          &child);
    return std::array<int, 4>{x, y, attributes.width, attributes.height};
  };
  EXPECT_EQ(inside(dosbox), inside(window));
  EXPECT_EQ(server.WindowName(dosbox), server.WindowName(window));
  std::this_thread::sleep_for(1s);  // the stand-in asks
  server.PressKey(XK_1);
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] {
        const Window w = server.FindWindow("launcher");
        return w != 0 && window_testing::SameImage(server.Capture(w), continuation_screen);
      },
      30s))
      << launcher.standard_error();
  server.Focus(server.FindWindow("launcher"));
  server.PressKey(XK_space);
  std::this_thread::sleep_for(300ms);
  server.PressKey(XK_space);
  const auto status = launcher.Wait(30s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0) << launcher.standard_error();
}

}  // namespace
