// The game in the page: a DOS program runs in the page's emulator, in the place of the
// launcher's screen, starting from that screen; the launcher waits for its exit code.
#pragma once

#include <string>

#include "pc/dos_process.h"
#include "pc/machine.h"

namespace host::web {

class WebGameRunner : public pc::ProgramRunner {
 public:
  // `machine` is the one whose screen the game finds; it is read only when a game starts.
  void Attach(const pc::Machine& machine) { machine_ = &machine; }

  std::optional<pc::StartFailure> Start(const std::filesystem::path& program,
                                        std::span<const std::string> arguments) override;
  std::optional<pc::ChildExit> WaitForEnd(std::chrono::microseconds max_wait) override;

 private:
  const pc::Machine* machine_ = nullptr;
  std::string running_name_;  // the game's file name, while it runs
};

}  // namespace host::web
