// A DOS program run in DOSBox: a private directory with the link to the game directory that
// DOSBox mounts as C:, our own files on D: (the batch file that runs the screen loader, the
// loader, which runs the program and writes down how it ended, and the screen file), and the
// DOSBox configuration and language file that run the batch file silently and end DOSBox after
// it. Every path DOSBox is given is relative to the private directory, its working directory,
// so that none is longer than DOSBox takes, wherever the temporary folder is.
//
// DOSBox may be started early, before the game's turn, while the launcher still shows its
// first picture: the screen loader then sets the launcher's video mode and waits, and the game
// starts when the launcher hands it its screen (Go).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frame/window_place.h"
#include "handoff/dosbox/session_directory.h"
#include "os/child_process.h"
#include "pc/dos_process.h"

namespace host {

struct DosBoxSettings {
  std::filesystem::path dosbox;
  bool headless = false;  // SDL's dummy drivers, no sound
  bool mute = false;
  // Someone watches: DOSBox ending by itself before the game (its window closed) ends the run.
  bool watched = false;
  std::optional<std::filesystem::path> user_config;  // read after ours: its settings win
  std::optional<WindowPlace> window;                 // the launcher's window
  // The desktop keeps DOSBox's window out of sight until it is shown (these entries of its
  // environment let the desktop know it); DOSBox's window is then not put where the launcher's
  // is when it starts, the desktop does that.
  std::vector<std::string> hidden_window_environment;
  std::string keyboard_layout;  // DOSBox's name of the desktop's layout; none: DOSBox's own
  // Where DOSBox's own screenshots and recordings go; none: nowhere that outlives the run.
  std::optional<std::filesystem::path> capture_directory;
  // Started early: the video mode the screen loader sets while it waits for Go.
  std::optional<std::uint8_t> early_mode;
  // The screen the program finds (screen_file.h) when DOSBox starts with the game at once;
  // none leaves DOSBox's own.
  std::vector<std::uint8_t> screen;
};

class DosBoxSession {
 public:
  // Sets up the private directory and starts DOSBox. Throws std::runtime_error with words for
  // the user when it cannot.
  DosBoxSession(const DosBoxSettings& settings, const std::filesystem::path& program,
                std::span<const std::string> arguments);
  ~DosBoxSession();
  DosBoxSession(const DosBoxSession&) = delete;
  DosBoxSession& operator=(const DosBoxSession&) = delete;

  // Started early: the screen the game finds; the screen loader goes on with it. Throws
  // std::runtime_error with words for the user when it cannot be written.
  void Go(std::span<const std::uint8_t> screen);
  // DOSBox has drawn the launcher's screen: its window may be shown.
  bool Shown() const;

  // How the DOS program ended: as soon as the screen loader has written it down (DOSBox then
  // ends by itself, and the session may be kept until it has), or once DOSBox has ended; where
  // DOSBox holds the launcher's terminal, once it has ended. Throws pc::HostStop when DOSBox,
  // watched, ended by itself before the program did: its window was closed.
  std::optional<pc::ChildExit> WaitForEnd(std::chrono::microseconds max_wait);

 private:
  // What the screen loader wrote down, once it is whole.
  std::optional<pc::ChildExit> WrittenResult() const;
  pc::ChildExit ReadResult(const ProcessEnd& end) const;
  // The line that tells where DOSBox's captures of this run went, or "".
  std::string CapturesSaved() const;

  std::string program_name_;
  bool watched_ = false;
  bool started_early_ = false;
  std::filesystem::path user_directory_;  // where the session directories and kept logs are
  std::optional<std::filesystem::path> capture_directory_;
  SessionDirectory directory_;  // removed when the session ends
  std::optional<ChildProcess> dosbox_;
};

}  // namespace host
