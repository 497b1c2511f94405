// The browser front end: the screen on the page's canvas, keys from the page's keydown events,
// the beep through the page's audio. The launcher's waits stay as they are: each one gives the
// browser its turn (an asynchronous sleep), so the page keeps drawing and taking keys.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/console_font.h"
#include "frame/speaker_synth.h"
#include "pc/front_end.h"
#include "pc/video.h"

namespace host::web {

// The status of a run that the page ended to start another.
inline constexpr int kExitPageStop = 4;

class WebFrontEnd : public pc::FrontEnd {
 public:
  // `game_directory`: the folder of the page's file system that holds the episode's files.
  WebFrontEnd(ConsoleFont font, std::string game_directory);
  WebFrontEnd(const WebFrontEnd&) = delete;
  WebFrontEnd& operator=(const WebFrontEnd&) = delete;
  ~WebFrontEnd() override;

  void TakeInput(const pc::Machine& machine, pc::Moment moment, std::chrono::microseconds max_wait,
                 std::vector<std::uint16_t>& keys) override;
  void Spin(const pc::Machine& machine, std::chrono::microseconds modelled) override;
  void SpeakerChanged(const pc::Machine& machine, const pc::SpeakerEvent& event) override;
  void ChildStarting(const pc::Machine& machine) override;
  void ChildEnded(const pc::Machine& machine) override;
  void Ended(const pc::Machine& machine, std::uint8_t return_code) override;
  void Notice(pc::NoticeKind kind, std::string_view text) override;

  // A key from the page, as a BIOS keyboard word.
  void Typed(std::uint16_t bios_word);

 private:
  using Clock = std::chrono::steady_clock;

  void Present(const pc::Machine& machine);
  void Yield(std::chrono::milliseconds sleep);
  void PlayUntil(std::chrono::microseconds until);
  // Tells the page which screen is up, and a text screen's text, when either has changed.
  void Announce(const pc::Machine& machine);
  void Announce(std::string_view kind, std::string text);

  ConsoleFont font_;
  std::string game_directory_;
  std::string announced_kind_;
  std::string announced_text_;
  bool game_seen_ = false;
  SpeakerSynth synth_;
  std::vector<std::int16_t> samples_;
  std::deque<std::uint16_t> typed_;
  bool game_running_ = false;
  // The machine of the last request, for a notice to show the screen that it is about.
  const pc::Machine* machine_ = nullptr;

  bool drawn_ = false;
  std::uint64_t drawn_generation_ = 0;
  pc::VideoMode drawn_mode_ = pc::VideoMode::Text80x25;
  std::uint8_t drawn_color_select_ = 0;
  pc::DacRegisters drawn_dac_{};

  Clock::time_point last_yield_ = Clock::now();
  std::optional<Clock::time_point> spin_until_;
};

}  // namespace host::web
