// A DOS program run in DOSBox: a private directory with the link to the game directory that
// DOSBox mounts as C:, our own files on D: (the batch file that runs the screen loader and then
// the program and writes down its exit code, the loader and the screen file), and the DOSBox
// configuration and language file that run the batch file silently and end DOSBox after it.
#pragma once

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
  std::optional<std::filesystem::path> user_config;  // read after ours: its settings win
  std::optional<WindowPlace> window;                 // the launcher's window
  // The screen the program finds (screen_file.h); none leaves DOSBox's own.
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

  // How the DOS program ended, once DOSBox has.
  std::optional<pc::ChildExit> WaitForEnd(std::chrono::microseconds max_wait);

 private:
  pc::ChildExit ReadResult(const ProcessEnd& end) const;

  std::string program_name_;
  std::filesystem::path user_directory_;  // where the session directories and kept logs are
  SessionDirectory directory_;            // removed when the session ends
  std::optional<ChildProcess> dosbox_;
};

}  // namespace host
