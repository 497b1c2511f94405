// How the host runs the game program that the model's DOS starts: a host executable directly,
// a DOS program in DOSBox.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "host/child_process.h"
#include "host/dosbox_session.h"
#include "host/program_kind.h"
#include "host/signal_owner.h"
#include "host/window_place.h"
#include "platform/dos_process.h"
#include "platform/machine.h"

namespace host {

// The environment variable that tells a game which front end runs the launcher: "window",
// "terminal" or "headless". The rest of the game's environment is the launcher's.
inline constexpr const char* kFrontEndVariable = "LAUNCHER_FRONTEND";

struct RunnerSettings {
  std::optional<std::filesystem::path> dosbox;         // otherwise "dosbox" on PATH
  std::optional<std::filesystem::path> dosbox_config;  // the user's, read after ours
  std::string front_end = "headless";                  // the value of kFrontEndVariable
  // No window: DOSBox gets SDL's dummy drivers and no sound.
  bool headless = false;
  // A terminal runs the launcher: DOSBox can only be shown on a display of its own.
  bool terminal = false;
  bool mute = false;
  // A game that runs longer is ended, and taken as ended with exit code 0; 0 is no limit.
  std::chrono::seconds game_timeout{0};
  // Where the launcher's window is when the game starts, when it has one.
  std::function<std::optional<WindowPlace>()> window_place;
};

class HostProgramRunner : public pc::ProgramRunner {
 public:
  explicit HostProgramRunner(RunnerSettings settings) : settings_(std::move(settings)) {}

  // The machine whose screen a DOS game finds when it starts.
  void Attach(const pc::Machine& machine) { machine_ = &machine; }

  std::optional<pc::StartFailure> Start(const std::filesystem::path& program,
                                        std::span<const std::string> arguments) override;
  std::optional<pc::ChildExit> WaitForEnd(std::chrono::microseconds max_wait) override;
  void Stop() override;

 private:
  std::optional<pc::StartFailure> StartHost(const std::filesystem::path& program,
                                            std::span<const std::string> arguments);
  std::optional<pc::StartFailure> StartDos(const std::filesystem::path& program,
                                           std::span<const std::string> arguments);

  std::optional<pc::ChildExit> EndAtTimeout();

  RunnerSettings settings_;
  const pc::Machine* machine_ = nullptr;
  std::string running_name_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  // Declared before the children, so it is restored only after they have been ended.
  std::optional<GameHoldsTerminal> game_holds_terminal_;
  std::optional<ChildProcess> host_child_;
  std::unique_ptr<DosBoxSession> dos_child_;
};

}  // namespace host
