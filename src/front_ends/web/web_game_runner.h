// The game in the page: a DOS program runs in the page's emulator, in the place of the
// launcher's screen, starting from that screen; the launcher waits for its exit code.
//
// The emulator's DOSBox may start early, while the launcher waits for a key on its first picture
// (PrepareEarly, told through WithFirstPictureWait): unseen, it gets past its own start and waits
// in the screen loader, and when the game's turn comes the page writes the screen file into it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "pc/dos_process.h"
#include "pc/machine.h"

namespace host::web {

class WebGameRunner : public pc::ProgramRunner {
 public:
  // `expected_program`: the program the launcher will run, looked for in the game directory for
  // an early start (none when empty).
  explicit WebGameRunner(std::string expected_program = {})
      : expected_program_(std::move(expected_program)) {}

  // `machine` is the one whose screen the game finds; it is read only when a game starts.
  void Attach(const pc::Machine& machine) { machine_ = &machine; }

  // The launcher waits for a key on its first picture: a DOS game's DOSBox starts now. Once a
  // run; a program that would not reach the emulator is not started early, and is told when the
  // game's turn comes.
  void PrepareEarly(const pc::Machine& machine);

  std::optional<pc::StartFailure> Start(const std::filesystem::path& program,
                                        std::span<const std::string> arguments) override;
  std::optional<pc::ChildExit> WaitForEnd(std::chrono::microseconds max_wait) override;
  // Also what the run calls as it ends: an emulator started early, and never used, ends too.
  void Stop() override;

 private:
  // The program as the early start saw it: a game asked for that is not this one (another file,
  // or another size) starts at its turn instead.
  struct EarlyProgram {
    std::filesystem::path path;
    std::uintmax_t size = 0;
  };
  static std::optional<EarlyProgram> Seen(const std::filesystem::path& program);
  void AddDriveD(std::string_view file, std::span<const std::uint8_t> bytes) const;
  // The batch file that runs `program_name` through the screen loader, the loader, and the
  // program that waits at the batch file's end.
  void AddLoaderFiles(const std::string& program_name) const;

  const pc::Machine* machine_ = nullptr;
  std::string expected_program_;
  bool early_tried_ = false;
  std::optional<EarlyProgram> early_;  // the program an emulator started early for
  std::string running_name_;           // the game's file name, while it runs
};

}  // namespace host::web
