// The window's own words, drawn over or beside the PC's picture and never into its memory: the
// notice line, which shows each notice of the run for a few seconds (and can carry other short
// words of the window's, such as what a gamepad's buttons do), and a message box that waits for
// the user.
#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <string_view>

#include "frame/console_font.h"
#include "frame/font_text.h"
#include "frame/rasteriser.h"

namespace host::window {

class WindowWords {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a notice stays on the line.
  static constexpr std::chrono::seconds kNoticeTime{5};
  // Notices at most on the line at once: the newest, the newest last.
  static constexpr int kNoticeLines = 3;

  // A notice (one line of UTF-8, as NoticeLine makes it) on the line from `now` on.
  void AddNotice(std::string_view text, Clock::time_point now);
  // Lets the notices whose time is over go; whether the line changed.
  bool Expire(Clock::time_point now);
  // When the line next changes by itself; never (the latest time) when it holds nothing.
  Clock::time_point NextChange() const;
  // Words that stay on the line, below the notices, until they are set again (what a gamepad's
  // buttons do, say: "A: CGA  B: MCGA  Back: leave"); "" for none.
  void SetStandingLine(std::string_view text) { standing_ = Cp437Text(text); }

  // A box over the middle of the picture with `text` (UTF-8) and, below it, what ends it.
  void OpenBox(std::string_view text);
  void CloseBox() { box_.clear(); }
  bool box_open() const { return !box_.empty(); }

  // The notice line in `font`, one pixel for each dot, `columns` characters wide, each notice
  // on a line of its own (a long one over two); an empty image when nothing is on it.
  Image DrawNoticeLine(const ConsoleFont& font, int columns) const;
  // The message box, at most `columns` characters wide; an empty image when none is open.
  Image DrawBox(const ConsoleFont& font, int columns) const;

 private:
  struct Notice {
    std::string text;  // code page 437
    Clock::time_point until;
  };
  std::deque<Notice> notices_;
  std::string standing_;  // code page 437
  std::string box_;       // code page 437
};

}  // namespace host::window
