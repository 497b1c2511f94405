// The launcher played with a game controller alone: SDL's virtual controller, in the test's own
// process beside the window front end, on an X server of the test's own. What the model PC sees
// is the words its keyboard buffer is given.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "app/run.h"
#include "frame/screen_kind.h"
#include "front_ends/window/window_front_end.h"
#include "handoff/game_runner.h"
#include "pc/machine.h"
#include "window/x_session.h"

// (In sanitizer builds leaks are not looked for: front_end_test.cpp says why.)
namespace {

using namespace std::chrono_literals;
using host::ScreenKind;
using window_testing::WaitUntil;
using window_testing::XvfbServer;

// What the model took from the front end: the words it was handed, the screen at which the
// launcher last began to wait for a key, and the screen it ended at.
class Record {
 public:
  std::optional<ScreenKind> waiting_at() const { return Kind(waiting_at_); }
  std::optional<ScreenKind> ended_at() const { return Kind(ended_at_); }
  std::vector<std::uint16_t> seen() const {
    const std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  friend class Watched;
  static std::optional<ScreenKind> Kind(int at) {
    return at < 0 ? std::nullopt : std::optional(static_cast<ScreenKind>(at));
  }
  std::atomic<int> waiting_at_{-1};
  std::atomic<int> ended_at_{-1};
  mutable std::mutex mutex_;
  std::vector<std::uint16_t> seen_;
};

// The window front end, with what the model takes from it written down.
class Watched : public pc::FrontEnd {
 public:
  Watched(std::unique_ptr<pc::FrontEnd> inner, Record& record)
      : inner_(std::move(inner)), record_(record) {}

  void TakeInput(const pc::Machine& machine, pc::Moment moment, std::chrono::microseconds max_wait,
                 std::vector<std::uint16_t>& keys) override {
    if (max_wait.count() > 0) record_.waiting_at_ = static_cast<int>(host::KindOfScreen(machine));
    const std::size_t before = keys.size();
    inner_->TakeInput(machine, moment, max_wait, keys);
    const std::lock_guard lock(record_.mutex_);
    record_.seen_.insert(record_.seen_.end(), keys.begin() + static_cast<std::ptrdiff_t>(before),
                         keys.end());
  }
  void Spin(const pc::Machine& machine, std::chrono::microseconds modelled) override {
    inner_->Spin(machine, modelled);
  }
  void SpeakerChanged(const pc::Machine& machine, const pc::SpeakerEvent& event) override {
    inner_->SpeakerChanged(machine, event);
  }
  void ChildStarting(const pc::Machine& machine) override { inner_->ChildStarting(machine); }
  void ChildEnded(const pc::Machine& machine) override { inner_->ChildEnded(machine); }
  void Ended(const pc::Machine& machine, std::uint8_t return_code) override {
    record_.ended_at_ = static_cast<int>(host::KindOfScreen(machine));
    inner_->Ended(machine, return_code);
  }
  void Notice(pc::NoticeKind kind, std::string_view text) override { inner_->Notice(kind, text); }

 private:
  std::unique_ptr<pc::FrontEnd> inner_;
  Record& record_;
};

// SDL's virtual controller: its buttons are SDL's in their order, its axes likewise.
class VirtualController {
 public:
  VirtualController()
      : index_(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0)),
        joystick_(index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr) {}
  ~VirtualController() { Unplug(); }
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;

  bool ok() const { return joystick_ != nullptr; }
  // The window has it open as a game controller: its presses from now on are the window's.
  bool Opened() const {
    return SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick_)) != nullptr;
  }
  void Unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(index_);
    joystick_ = nullptr;
  }
  void Button(SDL_GameControllerButton button, bool down) const {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis axis, Sint16 value) const {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  }

 private:
  int index_;
  SDL_Joystick* joystick_;
};

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    server_ = std::make_unique<XvfbServer>(1024, 768);
    setenv("DISPLAY", server_->name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The stand-in game, told that nobody watches, ends at once with exit code 1.
    setenv("ZK2_EXIT_CODE", "1", 1);
    // The test does not depend on the window manager's focus (there is none).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }
  void TearDown() override {
    // A run that a failed test left waiting ends as a closed window ends it.
    if (launcher_.joinable() && !finished_ && window_ != 0) server_->Close(window_);
    if (launcher_.joinable()) launcher_.join();
    controller_.reset();
    if (server_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    unsetenv("ZK2_EXIT_CODE");
  }

  void Plug() {
    controller_ = std::make_unique<VirtualController>();
    ASSERT_TRUE(controller_->ok()) << SDL_GetError();
  }

  // The demo in the window on a thread of its own, as the program runs it, its game the stand-in
  // that nobody watches.
  void StartDemo() {
    launcher_ = std::thread([this] {
      host::window::WindowSettings settings;
      settings.square_pixels = true;  // the window shows the text screen at its own 640 x 400
      settings.mute = true;
      settings.exit_screen_time = 500ms;
      std::string why_not;
      auto window = host::window::MakeWindowFrontEnd(settings, &why_not);
      if (!window) {
        failure_ = why_not;
        return;
      }
      auto watched = std::make_unique<Watched>(std::move(window), record_);
      host::GameRunnerSettings runner_settings;
      host::GameRunner runner(runner_settings);
      host::RunSetup setup;
      setup.front_end = std::move(watched);
      setup.game_runner = &runner;
      setup.attach_game_runner = [&runner](const pc::Machine& machine) { runner.Attach(machine); };
      setup.game_directory = LAUNCHER_DEMO_DIR;
      const host::RunResult result = host::RunLauncher(std::move(setup));
      status_ = result.status;
      if (!result.told.empty()) failure_ = result.told;
      finished_ = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return (window_ = server_->FindWindow("launcher")) != 0; }, 10s));
  }

  bool WaitingAt(ScreenKind screen) {
    return WaitUntil([&] { return record_.waiting_at() == screen; }, 10s);
  }
  std::size_t Seen() const { return record_.seen().size(); }
  // Waits until the model has been given more than `count` words.
  bool SeenMoreThan(std::size_t count) {
    return WaitUntil([&] { return Seen() > count; }, 3s);
  }

  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<VirtualController> controller_;
  std::thread launcher_;
  Record record_;
  std::atomic<bool> finished_{false};
  int status_ = -1;
  std::string failure_;
  Window window_ = 0;
};

TEST_F(GamepadTest, AControllerAloneRunsTheDemoToTheExitScreen) {
  Plug();
  StartDemo();
  // What a press types, by the screen the launcher waits at; `held` is down around the press.
  struct Press {
    ScreenKind screen;
    std::optional<SDL_GameControllerButton> held;
    std::optional<SDL_GameControllerButton> button;  // else the left stick, pushed left
    std::optional<std::uint16_t> word;               // the BIOS word: scan code, character
  };
  const std::vector<Press> presses = {
      {ScreenKind::Title, {}, SDL_CONTROLLER_BUTTON_DPAD_UP, 0x4800},  // Up: 48h, no character
      // A second button while the first is held types nothing.
      {ScreenKind::Title, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_A, {}},
      {ScreenKind::Title, {}, {}, 0x4B00},                         // the stick is Left: 4Bh
      {ScreenKind::Title, {}, SDL_CONTROLLER_BUTTON_X, {}},        // the menu has no use for X
      {ScreenKind::Title, {}, SDL_CONTROLLER_BUTTON_A, 0x1E61},    // a: 1Eh, 61h: CGA
      {ScreenKind::Picture, {}, SDL_CONTROLLER_BUTTON_Y, 0x1C0D},  // Enter: 1Ch, 0Dh
      {ScreenKind::Continuation, {}, SDL_CONTROLLER_BUTTON_START, 0x1C0D},
  };
  // A button down before the window opens the controller is no press.
  ASSERT_TRUE(WaitUntil([&] { return controller_->Opened(); }, 10s));
  std::vector<std::uint16_t> expected;
  for (const Press& press : presses) {
    SCOPED_TRACE(testing::Message() << "screen " << static_cast<int>(press.screen) << ", word "
                                    << press.word.value_or(0));
    ASSERT_TRUE(WaitingAt(press.screen)) << failure_;
    const std::size_t before = Seen();
    if (press.held) {
      controller_->Button(*press.held, true);
      ASSERT_TRUE(SeenMoreThan(before));
    }
    const std::size_t at = Seen();
    if (press.button) {
      controller_->Button(*press.button, true);
    } else {
      controller_->Axis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
    }
    if (press.word) {
      EXPECT_TRUE(SeenMoreThan(at));
    } else {
      std::this_thread::sleep_for(300ms);
      EXPECT_EQ(Seen(), at);
    }
    if (press.button) {
      controller_->Button(*press.button, false);
    } else {
      controller_->Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    }
    if (press.held) controller_->Button(*press.held, false);
    std::this_thread::sleep_for(50ms);
    if (press.held) expected.push_back(0x4800);
    if (press.word) expected.push_back(*press.word);
  }
  ASSERT_TRUE(WaitUntil([&] { return finished_.load(); }, 10s)) << failure_;
  launcher_.join();
  EXPECT_EQ(status_, 0) << failure_;
  EXPECT_EQ(record_.ended_at(), ScreenKind::OtherText);  // the exit screen
  EXPECT_EQ(record_.seen(), expected);
}

// Whether the foot of the window differs from `before` there, and only there: the notice line.
bool NoticeLineOver(const host::Image& shown, const host::Image& before) {
  if (shown.width != before.width || shown.height != before.height) return false;
  const int foot = shown.height - 3 * 16 - 4;
  bool differs = false;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.At(x, y) == before.At(x, y)) continue;
      if (y < foot) return false;
      differs = true;
    }
  }
  return differs;
}

TEST_F(GamepadTest, AControllerPluggedInAtTheTitleSaysItsButtonsAndLeaves) {
  StartDemo();
  ASSERT_TRUE(WaitingAt(ScreenKind::Title)) << failure_;
  host::Image title;
  // The title as it settles, with no controller: no words on it.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const host::Image last = std::exchange(title, server_->Capture(window_));
        return title.width == 640 && window_testing::SameImage(last, title);
      },
      5s));
  host::Image shown;
  Plug();
  EXPECT_TRUE(
      WaitUntil([&] { return NoticeLineOver(shown = server_->Capture(window_), title); }, 5s))
      << window_testing::Difference(shown, title);
  // Unplugged, the words go; plugged in again, they come back.
  controller_->Unplug();
  EXPECT_TRUE(WaitUntil(
      [&] { return window_testing::SameImage(shown = server_->Capture(window_), title); }, 5s))
      << window_testing::Difference(shown, title);
  Plug();
  EXPECT_TRUE(WaitUntil([&] { return NoticeLineOver(server_->Capture(window_), title); }, 5s));
  controller_->Button(SDL_CONTROLLER_BUTTON_BACK, true);
  ASSERT_TRUE(WaitUntil([&] { return finished_.load(); }, 10s)) << failure_;
  controller_->Button(SDL_CONTROLLER_BUTTON_BACK, false);
  launcher_.join();
  EXPECT_EQ(status_, 0) << failure_;
  EXPECT_EQ(record_.ended_at(), ScreenKind::OtherText);
  EXPECT_EQ(record_.seen(), std::vector<std::uint16_t>{0x011B});  // Esc: 01h, 1Bh
}

}  // namespace
