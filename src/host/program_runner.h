// How the host runs the game program that the model's DOS starts: a host executable directly,
// a DOS program in DOSBox.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "host/child_process.h"
#include "host/dosbox_session.h"
#include "platform/dos_process.h"

namespace host {

enum class ProgramKind { Host, Dos, NotAProgram };

// What the file's first bytes make it: an ELF file or a script starting with "#!" runs on the
// host; an "MZ" or "ZM" header, or any other content (a .com-style image), is a DOS program.
ProgramKind ClassifyProgram(std::span<const std::uint8_t> first_bytes);

struct RunnerSettings {
  std::optional<std::filesystem::path> dosbox;  // otherwise "dosbox" on PATH
  // No window: DOSBox gets SDL's dummy drivers and no sound.
  bool headless = false;
};

class HostProgramRunner : public pc::ProgramRunner {
 public:
  explicit HostProgramRunner(RunnerSettings settings) : settings_(std::move(settings)) {}

  std::optional<pc::StartFailure> Start(const std::filesystem::path& program,
                                        std::span<const std::string> arguments) override;
  std::optional<pc::ChildExit> WaitForEnd(std::chrono::microseconds max_wait) override;

 private:
  std::optional<pc::StartFailure> StartHost(const std::filesystem::path& program,
                                            std::span<const std::string> arguments);
  std::optional<pc::StartFailure> StartDos(const std::filesystem::path& program,
                                           std::span<const std::string> arguments);

  RunnerSettings settings_;
  std::string running_name_;
  // Declared before the children, so it is restored only after they have been ended.
  std::optional<InterruptShield> shield_;
  std::optional<ChildProcess> host_child_;
  std::unique_ptr<DosBoxSession> dos_child_;
};

}  // namespace host
