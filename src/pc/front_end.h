// The one narrow interface through which the model PC reaches the world outside it. A front end
// (a window, a terminal, a headless run) implements it; the launcher never sees it.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class Machine;

// Where the launcher is when the model asks the front end for host input. Scripted runs use it
// to press keys at a chosen moment; interactive front ends need not care.
enum class Moment : std::uint8_t {
  Start,     // before the launcher's first request
  Call,      // any request of the launcher
  KeyWait,   // a console input request found the keyboard buffer empty
  Tone,      // the speaker has just started sounding
  ModeSet,   // a graphics mode has just been set
  FileRead,  // a file is being read
  Game,      // the game program is running
};

struct SpeakerEvent {
  std::chrono::microseconds at{0};  // modelled time of the change
  bool sounding = false;            // gate (bit 0) and speaker data (bit 1) of port 61h both set
  std::uint16_t divisor = 0;        // timer channel 2's divisor; 0 counts as 65,536
  double frequency_hz() const { return 1193182.0 / (divisor == 0 ? 65536.0 : divisor); }
};

// What a notice is about; a front end may choose how to show it by its kind, never by its words.
enum class NoticeKind : std::uint8_t {
  PictureNotShown,  // a picture file missing, unreadable or outside the limits: not shown
  PictureCut,       // a picture's stream was cut where the load stops; the picture is shown
  GameCannotStart,  // the game did not start: the episode ends there
  GameEnded,        // the game ended in a way of its own (killed by a signal, say)
  DosBox,           // DOSBox, which runs a DOS game, ended before the game did or failed
  OutputError,      // a snapshot, screenshot, trace or sound file could not be written
  NoEpisode,        // the game directory holds none of the episode's files: told before the run
};

// The wait a front end is offered when nothing but host input can make a difference: long, but
// short enough that adding it to a clock's reading cannot overflow.
inline constexpr std::chrono::microseconds kWaitForInput = std::chrono::hours(1);

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Host keys that arrived since the last call, as the BIOS keyboard words they make, appended to
  // `keys`. May wait up to `max_wait` for the first one (never longer), so a launcher that polls
  // for ever does not burn a core; it returns as soon as one has come. A front end that must end
  // the run throws HostStop.
  virtual void TakeInput(const Machine& machine, Moment moment, std::chrono::microseconds max_wait,
                         std::vector<std::uint16_t>& keys) = 0;

  // A busy wait of the launcher has taken `modelled` time; interactive front ends let that much
  // real time pass, scripted ones need not.
  virtual void Spin(const Machine& /*machine*/, std::chrono::microseconds /*modelled*/) {}

  // The speaker (timer channel 2 through port 61h) started or stopped sounding at `event.at`
  // of modelled time. Front ends play it or record it.
  virtual void SpeakerChanged(const Machine& /*machine*/, const SpeakerEvent& /*event*/) {}

  // The game program is about to run: hand the terminal or keyboard to it. While it runs the
  // machine keeps calling TakeInput with Moment::Game, so a window keeps answering the desktop.
  virtual void ChildStarting(const Machine& /*machine*/) {}
  // The game program has ended: take the terminal or keyboard back.
  virtual void ChildEnded(const Machine& /*machine*/) {}

  // The launcher has ended through DOS function 4Ch.
  virtual void Ended(const Machine& /*machine*/, std::uint8_t /*return_code*/) {}

  // Something the user should be told (a missing picture, a game that could not start): one
  // line of text, which may hold any bytes (a file name); the host shows it safely (one line, control characters escaped).
  virtual void Notice(NoticeKind kind, std::string_view text) = 0;
};

// Thrown by a front end to end the run from the host's side (window closed, keys ran out).
class HostStop : public std::runtime_error {
 public:
  HostStop(int exit_status, const std::string& reason)
      : std::runtime_error(reason), exit_status_(exit_status) {}
  int exit_status() const { return exit_status_; }

 private:
  int exit_status_;
};

// Thrown by DOS function 4Ch: the launcher's program has ended.
struct Terminated {
  std::uint8_t return_code;
};

}  // namespace pc
