// The terminal front end: the model PC's screen drawn in a terminal's cells, its keys read
// from the terminal, the beep as the terminal's bell. For text consoles, ssh and tmux.
//
// The terminal is taken in raw mode for the run and given back exactly as it was: at the end,
// while the game runs, on a stop signal (os/signal_owner.h: the run ends as every front end's
// does), and around a stop (SIGTSTP). The last screen stays on the
// terminal with the shell's prompt below it; nothing is drawn on an alternate screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/cell_painter.h"
#include "frame/screen_stamp.h"
#include "frame/terminal_colours.h"
#include "front_ends/terminal/graphics_probe.h"
#include "front_ends/terminal/key_decoder.h"
#include "front_ends/terminal/picture_output.h"
#include "front_ends/terminal/terminal_settings.h"
#include "front_ends/terminal/tty.h"
#include "os/signal_owner.h"
#include "pc/front_end.h"
#include "pc/machine.h"

namespace host::terminal {

class TerminalFrontEnd final : public pc::FrontEnd {
 public:
  // Takes the terminal. Throws std::runtime_error when the input is no terminal.
  explicit TerminalFrontEnd(TerminalSettings settings);
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  void TakeInput(const pc::Machine& machine, pc::Moment moment, std::chrono::microseconds max_wait,
                 std::vector<std::uint16_t>& keys) override;
  void Spin(const pc::Machine& machine, std::chrono::microseconds modelled) override;
  void SpeakerChanged(const pc::Machine& machine, const pc::SpeakerEvent& event) override;
  void ChildStarting(const pc::Machine& machine) override;
  void ChildEnded(const pc::Machine& machine) override;
  void Ended(const pc::Machine& machine, std::uint8_t return_code) override;
  void Notice(pc::NoticeKind kind, std::string_view text) override;

  const ColourPlan& colours() const { return colours_; }
  Graphics graphics() const { return pictures_->graphics(); }

 private:
  using Clock = std::chrono::steady_clock;
  enum class Holder : std::uint8_t { Launcher, Child, Nobody };

  void TakeTerminal();
  void GiveTerminal(Holder next);
  void Refresh(const pc::Machine& machine, bool now);
  // The output that shows the graphics modes' screen, from `fresh` cells or over the last one.
  std::string PaintPicture(const pc::Machine& machine, bool fresh);
  // The output that takes a picture in pixels off the screen and out of the terminal's memory.
  std::string RemovePixels();
  CellPixels QueryCell() const;
  bool ScreenChanged(const pc::Machine& machine) const;
  // Waits until `deadline` for signals and, with `keys`, for keys; returns early once keys came.
  void Wait(const pc::Machine* machine, Clock::time_point deadline,
            std::vector<std::uint16_t>* keys);
  void Handle(int signal_number, const pc::Machine* machine);
  [[noreturn]] void StopForClosedTerminal();
  void Write(std::string_view bytes);
  // The run is being stopped and output to the terminal was left out: what it has not taken yet
  // is dropped, so that what follows (the hand-over, the messages) reaches it.
  void DropOutputLeftBehind();
  void PrintNotices();

  TerminalSettings settings_;
  // Every write to the terminal goes through it, and never holds the launcher once a stop signal
  // has come; the keys are read through a description of the launcher's own as well.
  TerminalWriter output_;
  OwnedDescriptor own_input_;
  TerminalModes modes_;
  TerminalSignals terminal_signals_;
  KeyDecoder keys_;
  ColourPlan colours_;
  TerminalSize size_;
  CellPixels cell_;  // as the terminal reported it, else as its size in pixels says
  std::unique_ptr<PictureOutput> pictures_;
  Holder holder_ = Holder::Nobody;
  // The run is being stopped while the game has the terminal: it is given back to the user, not
  // taken, once the game has been ended.
  bool stopping_ = false;

  // What the terminal shows.
  CellPainter painter_;
  CellGrid shown_grid_;
  PicturePlace shown_place_;
  std::vector<std::string> shown_picture_;  // the pieces of output that drew it
  bool pixels_shown_ = false;               // a sixel or kitty image is on the screen
  bool clear_first_ = true;
  std::optional<ScreenStamp> shown_;
  Clock::time_point last_paint_{};
  std::optional<Clock::time_point> sequence_since_;

  std::vector<std::string> notices_;
};

// The terminal front end on standard input and output, as the settings ask. Throws
// std::runtime_error when they are not a terminal.
std::unique_ptr<pc::FrontEnd> MakeTerminalFrontEnd(const TerminalSettings& settings);

}  // namespace host::terminal
