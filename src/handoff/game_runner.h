// How the host runs the game program that the model's DOS starts: a program of this system
// directly, a DOS program in DOSBox. The runner asks the front end for what it needs, never for
// its kind: whether anyone watches, whether there is a desktop for the game's window, where the
// launcher's window is.
//
// A DOS game's DOSBox may start early, while the launcher waits for a key on its first picture
// (the user looks at it for a while): DOSBox then gets past its own start, unseen, and waits in
// the screen loader, and when the game's turn comes it only takes the launcher's screen and goes
// on. The front end is told of that wait by WithEarlyGameStart.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frame/window_place.h"
#include "pc/dos_process.h"
#include "pc/front_end.h"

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
  // The launcher's window on the desktop, when it has one: where it is, and what becomes of a
  // game's own window. It lives as long as the run.
  DesktopWindow* window = nullptr;
  // DOSBox may start before the game's turn: nothing of it is seen before then (nobody watches,
  // or the launcher's window keeps DOSBox's out of sight).
  bool early_start = false;
  // Keys typed for the game before it runs (a scripted run's `game:` keys), taken once as a DOS
  // game starts: they wait in the BIOS keyboard buffer, typed ahead.
  std::function<std::vector<std::uint16_t>()> game_keys;
};

struct GameRunnerSettings {
  GameStage stage;
  std::optional<std::filesystem::path> dosbox;         // otherwise "dosbox" on PATH
  std::optional<std::filesystem::path> dosbox_config;  // the user's, read after ours
  // Where DOSBox's screenshots and recordings go (those of the launcher's window go there too).
  std::optional<std::filesystem::path> capture_directory;
  bool mute = false;
  // A game that runs longer is ended, and taken as ended with exit code 0; 0 is no limit.
  std::chrono::seconds game_timeout{0};
  // The program the launcher will run, looked for in the game directory for an early start.
  std::string expected_program;
};

class GameRunner : public pc::ProgramRunner {
 public:
  explicit GameRunner(GameRunnerSettings settings);
  ~GameRunner() override;
  GameRunner(const GameRunner&) = delete;
  GameRunner& operator=(const GameRunner&) = delete;

  // The machine whose screen a DOS game finds when it starts.
  void Attach(const pc::Machine& machine) { machine_ = &machine; }

  // The launcher waits for a key on its first picture: a DOS game's DOSBox starts now, where the
  // stage allows it. Once a run; anything that keeps it from starting is told when the game's
  // turn comes, as it would be then.
  void PrepareEarly(const pc::Machine& machine);

  std::optional<pc::StartFailure> Start(const std::filesystem::path& program,
                                        std::span<const std::string> arguments) override;
  std::optional<pc::ChildExit> WaitForEnd(std::chrono::microseconds max_wait) override;
  // Also what the run calls as it ends: a DOSBox started early, and never used, ends too.
  void Stop() override;

 private:
  struct Running;  // the game's process or DOSBox session, and the terminal held for it

  std::optional<pc::StartFailure> StartHost(const std::filesystem::path& program,
                                            std::span<const std::string> arguments);
  std::optional<pc::StartFailure> StartDos(const std::filesystem::path& program,
                                           std::span<const std::string> arguments);
  std::optional<pc::ChildExit> EndAtTimeout();
  // DOSBox has drawn the launcher's screen: its window takes the launcher's place.
  void ShowGameWindow();

  GameRunnerSettings settings_;
  const pc::Machine* machine_ = nullptr;
  std::string running_name_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  bool early_tried_ = false;
  std::unique_ptr<Running> running_;
};

// `front_end`, telling `runner` when the launcher waits for a key on its first picture (a key
// wait with the screen in a graphics mode, and no key there yet). Everything else is passed on:
// a call added to pc::FrontEnd is passed on here too.
std::unique_ptr<pc::FrontEnd> WithEarlyGameStart(std::unique_ptr<pc::FrontEnd> front_end,
                                                 GameRunner& runner);

}  // namespace host
