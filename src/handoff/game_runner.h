// How the host runs the game program that the model's DOS starts: a program of this system
// directly, a DOS program in DOSBox. The runner asks the front end for what it needs, never for
// its kind: whether anyone watches, whether there is a desktop for the game's window, where the
// launcher's window is.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "frame/window_place.h"
#include "pc/dos_process.h"

namespace pc {
class Machine;
}

namespace host {

// The environment variable that tells a game which front end runs the launcher: "window",
// "terminal" or "headless". The rest of the game's environment is the launcher's.
inline constexpr const char* kFrontEndVariable = "LAUNCHER_FRONTEND";
// What a game of this system is given besides, so that it can start as a DOS game does, on the
// launcher's screen: in a watched run, the path of a screen file (handoff/dosbox/screen_file.h)
// that holds the screen as the launcher left it, in a directory of the launcher's own, removed
// when the game has ended; and where the launcher's window is, "X,Y,WIDTH,HEIGHT" of its inside on
// the desktop, with ",fullscreen" after it in full screen (WindowPlaceText). Each only when there
// is one.
inline constexpr const char* kScreenVariable = "LAUNCHER_SCREEN";
inline constexpr const char* kWindowVariable = "LAUNCHER_WINDOW";

// Where the game plays: what the front end that runs the launcher offers it.
struct GameStage {
  std::string front_end = "headless";  // the value of kFrontEndVariable
  // Someone watches the run. Not so (a scripted run): DOSBox runs unseen, with SDL's dummy
  // drivers and no sound.
  bool watched = false;
  // A desktop to open the game's window on; a watched run without one cannot show DOSBox.
  bool desktop = false;
  // Where the launcher's window is when the game starts, when it has one.
  std::function<std::optional<WindowPlace>()> window_place;
};

struct GameRunnerSettings {
  GameStage stage;
  std::optional<std::filesystem::path> dosbox;         // otherwise "dosbox" on PATH
  std::optional<std::filesystem::path> dosbox_config;  // the user's, read after ours
  bool mute = false;
  // A game that runs longer is ended, and taken as ended with exit code 0; 0 is no limit.
  std::chrono::seconds game_timeout{0};
};

class GameRunner : public pc::ProgramRunner {
 public:
  explicit GameRunner(GameRunnerSettings settings);
  ~GameRunner() override;
  GameRunner(const GameRunner&) = delete;
  GameRunner& operator=(const GameRunner&) = delete;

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

  GameRunnerSettings settings_;
  const pc::Machine* machine_ = nullptr;
  std::string running_name_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  struct Running;  // the game's process or DOSBox session, and the terminal held for it
  std::unique_ptr<Running> running_;
};

}  // namespace host
