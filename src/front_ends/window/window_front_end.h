// The window front end: the model's screen in an SDL window, its speaker through SDL audio, and
// the desktop's keys and game controllers' buttons as BIOS keyboard words. It keeps the window
// answering the desktop while the launcher polls, busy-waits or runs the game, and waits on the
// desktop's events instead of spinning.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/console_font.h"
#include "frame/screen_kind.h"
#include "frame/screen_stamp.h"
#include "frame/window_place.h"
#include "front_ends/window/desktop_events.h"
#include "front_ends/window/game_window.h"
#include "front_ends/window/sdl_gamepads.h"
#include "front_ends/window/sdl_keys.h"
#include "front_ends/window/sdl_screen.h"
#include "front_ends/window/sdl_speaker.h"
#include "front_ends/window/window_settings.h"
#include "front_ends/window/window_words.h"
#include "pc/front_end.h"
#include "pc/video.h"

namespace host::window {

class WindowFrontEnd : public pc::FrontEnd, public DesktopWindow {
 public:
  // Starts SDL's video and opens the window. Throws std::runtime_error when it cannot.
  WindowFrontEnd(ConsoleFont font, WindowSettings settings);
  ~WindowFrontEnd() override;

  void TakeInput(const pc::Machine& machine, pc::Moment moment, std::chrono::microseconds max_wait,
                 std::vector<std::uint16_t>& keys) override;
  void Spin(const pc::Machine& machine, std::chrono::microseconds modelled) override;
  void SpeakerChanged(const pc::Machine& machine, const pc::SpeakerEvent& event) override;
  void ChildStarting(const pc::Machine& machine) override;
  void ChildEnded(const pc::Machine& machine) override;
  void Ended(const pc::Machine& machine, std::uint8_t return_code) override;
  void Notice(pc::NoticeKind kind, std::string_view text) override;
  std::optional<WindowPlace> Place() const override;
  std::vector<std::string> ConcealGameWindow() override;
  bool ShowGameWindow() override;
  void GiveWay() override;
  std::string KeyboardLayout() const override;

 private:
  using Clock = std::chrono::steady_clock;

  // Takes every event that has arrived, waiting for the first one until `until` at most.
  void TakeEvents(Clock::time_point until);
  void TakeEvent(const SDL_Event& event);
  // Draws the model's screen if it changed or the cursor blinked; `now` skips the pacing that
  // keeps a launcher busy with the screen from waiting for the display at every request.
  void Refresh(const pc::Machine& machine, bool now);
  bool CursorShows(const pc::Machine& machine, Clock::time_point at) const;
  // The cursor is where it can be seen and differs from its cell: its blink changes pixels.
  bool CursorBlinks(const pc::Machine& machine) const;
  // When the cursor's blink next changes the screen; never, for a cursor that shows nothing.
  Clock::time_point NextCursorPhase(const pc::Machine& machine, Clock::time_point after) const;
  // When the window next changes by itself: the cursor's blink, or a notice's going.
  Clock::time_point NextChange(const pc::Machine& machine, Clock::time_point after) const;
  // Opens the sound device, the first time only; nothing with --mute.
  void OpenSpeaker();
  // Starts SDL's game controller API, the first time only.
  void OpenGamepads();
  // The notice line's words on the controllers' buttons, for the screen now up.
  void ShowGamepadHint();
  void ThrowIfClosed() const;
  // Shows the window again after a game, once it has its next screen to show.
  void Reveal();
  void SaveScreenshot();
  // `line` on the window's notice line for a while.
  void Tell(const std::string& line);
  // `line` in a box over the screen until a key is pressed (or the run ends).
  void ShowBox(const std::string& line);

  SdlSubsystems video_;
  ConsoleFont font_;
  WindowSettings settings_;
  WindowWords words_;
  std::unique_ptr<SdlScreen> screen_;
  std::unique_ptr<DesktopEvents> desktop_;
  std::unique_ptr<GameWindowKeeper> game_window_;
  std::unique_ptr<SdlSpeaker> speaker_;
  bool speaker_opened_ = false;
  KeyTranslator keys_;
  std::unique_ptr<Gamepads> gamepads_;
  bool gamepads_opened_ = false;
  GamepadTranslator gamepad_keys_;
  // Which of the launcher's screens is up, which tells what a controller's button types.
  ScreenKind screen_kind_ = ScreenKind::OtherText;
  std::optional<ScreenStamp> kind_of_;  // the screen that screen_kind_ was told from
  std::string gamepad_hint_;
  Clock::time_point next_gamepad_look_{};  // SDL reads the controllers only when asked
  std::vector<std::uint16_t> typed_;       // BIOS words not yet handed to the model

  Clock::time_point epoch_ = Clock::now();  // the cursor blink's count of frames starts here
  Clock::time_point last_pump_{};           // SDL last looked for the desktop's events
  Clock::time_point last_look_{};           // the front end last took events
  Clock::time_point last_draw_{};
  std::optional<Clock::time_point> spin_until_;
  bool game_running_ = false;
  bool reveal_pending_ = false;
  bool had_focus_ = false;  // the window had the keys when the game started
  bool close_requested_ = false;
  bool window_closed_ = false;  // by its close button, rather than a quit request
  bool window_dirty_ = true;
  bool drawn_since_pump_ = false;

  // What the window shows now, to tell when it must be drawn again.
  std::optional<ScreenStamp> drawn_;
  bool drawn_cursor_ = false;
};

// The window front end if SDL can show a window here; nothing when there is no display or SDL's
// video cannot start (the reason in `why_not`). Throws std::runtime_error for a font it cannot
// load or a window it cannot open.
std::unique_ptr<pc::FrontEnd> MakeWindowFrontEnd(const WindowSettings& settings,
                                                 std::string* why_not);

}  // namespace host::window
