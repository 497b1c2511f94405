// A DOS game from the window, on an X server of the test's own: DOSBox runs it where the
// launcher's window was, the game finds the launcher's screen byte for byte, and the launcher's
// window comes back with the continuation screen.
#include <gtest/gtest.h>

#include <sstream>

// The launcher's headers first: X11's macros would change them.
#include "frame/rasteriser.h"
#include "pc/video.h"
#include "support/dos_screen.h"
#include "support/run_program.h"
#include "window/x_session.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ReadFileBytes;
using testing_support::RunLauncher;
using testing_support::ScratchDirectory;
using window_testing::ChildProcess;
using window_testing::XvfbServer;

struct ModeCase {
  const char* name;
  KeySym menu_key;
  const char* menu_key_name;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << c.name;
}

class DosWindowTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    if (!window_testing::FindProgram("dosbox")) GTEST_SKIP() << "DOSBox is not installed here";
    server_ = std::make_unique<XvfbServer>(1024, 768);
    testing_support::PutScreenProbe(game_.path());
  }

  std::unique_ptr<XvfbServer> server_;
  ScratchDirectory game_;
};

INSTANTIATE_TEST_SUITE_P(Modes, DosWindowTest,
                         ::testing::Values(ModeCase{"Cga", XK_a, "a"}, ModeCase{"Mcga", XK_b, "b"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(DosWindowTest, TheGameFindsTheLaunchersScreenAndTheWindowComesBackWithTheContinuation) {
  // The headless run: the launcher's screen at the game's start, and the continuation screen.
  ScratchDirectory record;
  const auto trace_path = record.path() / "trace.txt";
  const auto headless =
      RunLauncher({"--frontend", "headless", "--dir", game_.path().string(), "--keys",
                   std::string(GetParam().menu_key_name) + ",k,c", "--record",
                   record.path().string(), "--trace", trace_path.string()});
  ASSERT_EQ(headless.exit_status, 0) << headless.standard_error;
  const auto trace = testing_support::Lines(testing_support::ReadFileText(trace_path));
  const auto expected = testing_support::ExpectedDosScreen(record.path(), trace);
  const std::string continuation = testing_support::ContinuationSnapshot(trace);
  ASSERT_FALSE(continuation.empty()) << "the headless run showed no continuation screen";
  const host::Image continuation_screen =
      window_testing::ReadPng(record.path() / (continuation + ".png"));
  std::filesystem::remove(game_.path() / testing_support::kScreenProbeOutput);

  ChildProcess launcher({LAUNCHER_BINARY, "--frontend", "window", "--mute", "--square-pixels",
                         "--dir", game_.path().string()},
                        server_->environment());
  Window window = 0;
  ASSERT_TRUE(window_testing::WaitUntil(
      [&] { return (window = server_->FindWindow("launcher")) != 0 || !launcher.running(); }, 10s));
  ASSERT_NE(window, 0u) << launcher.standard_error();
  server_->Focus(window);
  XWindowAttributes launcher_place{};
  XGetWindowAttributes(server_->display(), window, &launcher_place);
  server_->PressKey(GetParam().menu_key);
  std::this_thread::sleep_for(500ms);
  server_->PressKey(XK_k);

  // DOSBox's window, once seen: it takes the launcher's place, at its size.
  std::optional<XWindowAttributes> dosbox_place;
  const auto shows = [&](const host::Image& image) {
    return window_testing::WaitUntil(
        [&] {
          for (const Window candidate : server_->ViewableWindows()) {
            char* name = nullptr;
            if (XFetchName(server_->display(), candidate, &name) && name != nullptr &&
                std::string(name).starts_with("DOSBox")) {
              XWindowAttributes place{};
              if (XGetWindowAttributes(server_->display(), candidate, &place)) dosbox_place = place;
            }
            if (name != nullptr) XFree(name);
          }
          const Window w = server_->FindWindow("launcher");
          return w != 0 && window_testing::SameImage(server_->Capture(w), image);
        },
        30s);
  };
  ASSERT_TRUE(shows(continuation_screen)) << launcher.standard_error();
  ASSERT_TRUE(dosbox_place.has_value()) << "no DOSBox window was seen";
  EXPECT_EQ(dosbox_place->x, launcher_place.x);
  EXPECT_EQ(dosbox_place->y, launcher_place.y);
  EXPECT_EQ(dosbox_place->width, launcher_place.width);
  EXPECT_EQ(dosbox_place->height, launcher_place.height);
  const auto found = ReadFileBytes(game_.path() / testing_support::kScreenProbeOutput);
  ASSERT_EQ(found.size(), expected.size());
  EXPECT_TRUE(found == expected) << "the game found another screen than the launcher left";

  server_->Focus(server_->FindWindow("launcher"));
  server_->PressKey(XK_space);
  std::this_thread::sleep_for(300ms);
  server_->PressKey(XK_space);
  const auto status = launcher.Wait(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0) << launcher.standard_error();
  EXPECT_EQ(launcher.standard_error(), "");
}

}  // namespace
