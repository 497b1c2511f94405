// The one run of the launcher that every main() calls, natively and in the browser: a model PC
// with the front end and game runner it is given, the launcher on it from the boot to its exit,
// and what the run leaves to be told once the front end has given the screen back.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "pc/dos_process.h"
#include "pc/front_end.h"

namespace launcher {
struct Launcher;
}
namespace pc {
class Machine;
}

namespace host {

struct RunSetup {
  std::unique_ptr<pc::FrontEnd> front_end;  // released before the run returns
  pc::ProgramRunner* game_runner = nullptr;
  // Told the machine once it is made: a runner that hands the game the launcher's screen.
  std::function<void(const pc::Machine&)> attach_game_runner;
  std::chrono::microseconds turn{50};
  std::filesystem::path game_directory = ".";
  std::ostream* trace = nullptr;  // a line for each request of the launcher's
  // Run in place of the launcher's sequence after the boot (a developer's check).
  std::function<void(launcher::Launcher&)> instead;
};

// How the run ended: the launcher's own exit (DOS function 4Ch), a stop from the host's side (a
// closed window, a signal, keys that ran out), or a failure.
enum class RunEnd { Exited, Stopped, Failed };

struct RunResult {
  RunEnd end = RunEnd::Exited;
  int status = 0;                              // the process's exit status
  std::string told;                            // for a stop or a failure: one line to tell
  std::chrono::microseconds modelled_time{0};  // the PC's time at the end
};

RunResult RunLauncher(RunSetup setup);

}  // namespace host
