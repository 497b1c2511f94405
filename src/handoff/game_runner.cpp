#include "handoff/game_runner.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <variant>

#include "frame/message_text.h"
#include "frame/translation.h"
#include "handoff/dosbox/dosbox_config.h"
#include "handoff/dosbox/dosbox_session.h"
#include "handoff/dosbox/find_dosbox.h"
#include "handoff/dosbox/screen_file.h"
#include "handoff/early_start.h"
#include "handoff/program_kind.h"
#include "os/child_process.h"
#include "os/environment.h"
#include "os/owned_files.h"
#include "os/signal_owner.h"
#include "os/whole_file.h"
#include "pc/machine.h"

namespace host {

using namespace std::chrono_literals;

namespace {

// A file that the launcher made for the game, removed when it goes.
class GameFile {
 public:
  explicit GameFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~GameFile() { RemoveEntry(path_, EntryKind::File); }
  GameFile(const GameFile&) = delete;
  GameFile& operator=(const GameFile&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

// Declared in this order so that the terminal is given back, and the game's files removed, only
// after the children have been ended.
struct GameRunner::Running {
  std::optional<GameFile> screen_file;
  std::optional<GameHoldsTerminal> game_holds_terminal;
  std::optional<ChildProcess> host_child;
  std::unique_ptr<DosBoxSession> dos_child;
  // DOSBox after the game it ran has ended, ending by itself; kept until the run ends.
  std::unique_ptr<DosBoxSession> ending;
  // DOSBox started early for this program, waiting for its screen.
  std::unique_ptr<DosBoxSession> early;
  std::filesystem::path early_program;
  // The game's window has the launcher's place (or the launcher's window gave way to it).
  bool window_shown = false;
  // DOSBox has drawn the launcher's screen, and the desktop has not seen its window yet.
  std::optional<std::chrono::steady_clock::time_point> shown_unseen_since;
};

namespace {

// The launcher's own directory for this user, where the DOSBox sessions live too.
constexpr std::string_view kUserDirectoryName = "launcher";
// DOSBox has drawn the screen and its window is still not seen: the launcher's gives way.
constexpr auto kUnseenGameWindow = 1s;

pc::StartFailure Failure(pc::DosError error, std::string message) {
  return pc::StartFailure{error, std::move(message)};
}

// The program's first bytes, enough for a Windows program's PE header, which the MZ header's
// e_lfanew leads to; closed again before the game starts, which must not inherit it.
std::optional<std::vector<std::uint8_t>> FirstBytes(const std::filesystem::path& program) {
  std::ifstream in(program, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> first(1024);
  in.read(reinterpret_cast<char*>(first.data()), static_cast<std::streamsize>(first.size()));
  first.resize(static_cast<std::size_t>(in.gcount()));
  return first;
}

// What DOS can load: an MZ program, or a .com-style image that fits a segment.
std::optional<pc::StartFailure> DosImageProblem(const std::filesystem::path& program,
                                                std::span<const std::uint8_t> first) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(program, error);
  if (const auto problem = DosLoadProblem(first, size); problem && !error) {
    return Failure(pc::DosError::BadFormat, MessageText("%s: %s", program.string().c_str(),
                                                        _(std::string(*problem).c_str())));
  }
  return std::nullopt;
}

// How DOSBox runs `program` on `stage`, or why it cannot here; `early_mode`: started early.
std::variant<DosBoxSettings, pc::StartFailure> DosBoxFor(const GameRunnerSettings& runner,
                                                         const std::filesystem::path& program,
                                                         std::optional<std::uint8_t> early_mode) {
  const GameStage& stage = runner.stage;
  const auto dosbox = FindDosBox(runner.dosbox);
  if (!dosbox) {
    return Failure(pc::DosError::BadFormat,
                   MessageText(_("%s is a DOS program, and DOSBox, which runs it here, is not "
                                 "installed (%s; name one with --dosbox PATH)"),
                               program.string().c_str(), DosBoxPlacesLooked().c_str()));
  }
  if (stage.watched && !stage.desktop) {
    return Failure(pc::DosError::BadFormat,
                   MessageText(_("%s is a DOS program; running it needs a display for DOSBox"),
                               program.filename().string().c_str()));
  }
  DosBoxSettings settings;
  settings.dosbox = *dosbox;
  settings.headless = !stage.watched;
  settings.watched = stage.watched;
  settings.mute = runner.mute;
  settings.user_config = runner.dosbox_config;
  settings.capture_directory = runner.capture_directory;
  settings.early_mode = early_mode;
  if (stage.window != nullptr && stage.watched) {
    settings.window = stage.window->Place();
    settings.keyboard_layout = DosBoxKeyboardLayout(stage.window->KeyboardLayout());
    settings.hidden_window_environment = stage.window->ConcealGameWindow();
  }
  return settings;
}

// The keys the stage has for the game, typed ahead of it.
std::vector<std::uint16_t> GameKeys(const GameStage& stage) {
  return stage.game_keys ? stage.game_keys() : std::vector<std::uint16_t>{};
}

}  // namespace

GameRunner::GameRunner(GameRunnerSettings settings)
    : settings_(std::move(settings)), running_(std::make_unique<Running>()) {}

GameRunner::~GameRunner() = default;

void GameRunner::PrepareEarly(const pc::Machine& machine) {
  if (early_tried_) return;
  early_tried_ = true;
  if (!settings_.stage.early_start || settings_.expected_program.empty() || running_->host_child ||
      running_->dos_child) {
    return;
  }
  const auto program =
      pc::FindProgramFile(machine.options().game_directory, settings_.expected_program);
  if (!program) return;
  const auto first = FirstBytes(*program);
  if (!first || ClassifyProgram(*first, ThisSystem()) != ProgramKind::Dos ||
      DosImageProblem(*program, *first)) {
    return;
  }
  auto how = DosBoxFor(settings_, *program, static_cast<std::uint8_t>(machine.video().mode));
  auto* settings = std::get_if<DosBoxSettings>(&how);
  // A watched DOSBox starts early only where nobody sees it do so.
  if (settings == nullptr || (!settings->headless && settings->hidden_window_environment.empty())) {
    return;
  }
  try {
    running_->early =
        std::make_unique<DosBoxSession>(*settings, *program, std::span<const std::string>{});
    running_->early_program = *program;
  } catch (const std::exception&) {
    // Said when the game's turn comes, if it is so then.
  }
}

std::optional<pc::StartFailure> GameRunner::Start(const std::filesystem::path& program,
                                                  std::span<const std::string> arguments) {
  const auto first = FirstBytes(program);
  if (!first) {
    return Failure(
        pc::DosError::AccessDenied,
        MessageText(_("%s: cannot read it: %s"), program.string().c_str(), std::strerror(errno)));
  }
  running_name_ = program.filename().string();
  running_->ending.reset();
  deadline_.reset();
  if (settings_.game_timeout.count() > 0) {
    deadline_ = std::chrono::steady_clock::now() + settings_.game_timeout;
  }
  switch (ClassifyProgram(*first, ThisSystem())) {
    case ProgramKind::Host:
      running_->early.reset();
      return StartHost(program, arguments);
    case ProgramKind::Dos:
      if (auto problem = DosImageProblem(program, *first)) {
        running_->early.reset();
        return problem;
      }
      return StartDos(program, arguments);
    case ProgramKind::NotAProgram:
      break;
  }
  running_->early.reset();
  return Failure(
      pc::DosError::BadFormat,
      MessageText(first->empty() ? _("%s: the file is empty")
                                 : _("%s: a program for Linux or Unix, not for Windows or DOS"),
                  program.string().c_str()));
}

std::optional<pc::StartFailure> GameRunner::StartHost(const std::filesystem::path& program,
                                                      std::span<const std::string> arguments) {
  if (const int error = ExecutePermissionError(program); error != 0) {
    return Failure(pc::DosError::AccessDenied,
                   MessageText(_("%s: %s (a program for this system needs execute permission)"),
                               program.string().c_str(), std::strerror(error)));
  }
  SpawnRequest request;
  std::error_code where;
  request.program = std::filesystem::absolute(program, where);
  if (where) {
    return Failure(pc::DosError::PathNotFound,
                   MessageText(_("%s: cannot tell where it is: %s"), program.string().c_str(),
                               where.message().c_str()));
  }
  request.argv.push_back(program.filename().string());
  request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> given = {std::string(kFrontEndVariable) + "=" +
                                    settings_.stage.front_end};
  // The screen as the launcher leaves it, for a game that starts on it as a DOS game does, where
  // someone sees the game. A game can do without it: when it cannot be written, the game is told
  // of none.
  if (machine_ != nullptr && settings_.stage.watched) {
    try {
      const std::filesystem::path directory = UserDirectory(TemporaryBase(), kUserDirectoryName);
      running_->screen_file.emplace(MakeUniqueFile(directory, "screen-", ".bin"));
      WriteWholeFile(running_->screen_file->path(), ScreenFile(*machine_));
      given.push_back(std::string(kScreenVariable) + "=" + running_->screen_file->path().string());
    } catch (const std::exception&) {
      running_->screen_file.reset();
    }
  }
  if (settings_.stage.window != nullptr) {
    if (const auto place = settings_.stage.window->Place()) {
      given.push_back(std::string(kWindowVariable) + "=" + WindowPlaceText(*place));
    }
  }
  request.environment = EnvironmentWith(given);
  request.working_directory = request.program.parent_path();
  running_->game_holds_terminal.emplace();
  auto spawned = ChildProcess::Spawn(request);
  if (const int* error = std::get_if<int>(&spawned)) {
    running_->game_holds_terminal.reset();
    running_->screen_file.reset();
    return Failure(
        *error == EACCES ? pc::DosError::AccessDenied : pc::DosError::BadFormat,
        MessageText(_("%s: cannot run it: %s"), program.string().c_str(), std::strerror(*error)));
  }
  running_->host_child.emplace(std::move(std::get<ChildProcess>(spawned)));
  return std::nullopt;
}

std::optional<pc::StartFailure> GameRunner::StartDos(const std::filesystem::path& program,
                                                     std::span<const std::string> arguments) {
  const auto screen = [&] {
    if (machine_ == nullptr) return std::vector<std::uint8_t>{};
    const std::vector<std::uint16_t> keys = GameKeys(settings_.stage);
    return ScreenFile(*machine_, TypedAhead(*machine_, keys));
  };
  running_->window_shown = false;
  running_->shown_unseen_since.reset();
  std::unique_ptr<DosBoxSession> early = std::move(running_->early);
  if (early && running_->early_program == program && arguments.empty()) {
    try {
      early->Go(screen());
    } catch (const std::exception& e) {
      return Failure(pc::DosError::BadFormat, e.what());
    }
    running_->game_holds_terminal.emplace();
    running_->dos_child = std::move(early);
    return std::nullopt;
  }
  early.reset();  // started for another program than the one asked for

  auto how = DosBoxFor(settings_, program, std::nullopt);
  if (auto* failure = std::get_if<pc::StartFailure>(&how)) return std::move(*failure);
  DosBoxSettings& dosbox_settings = std::get<DosBoxSettings>(how);
  dosbox_settings.screen = screen();
  try {
    running_->game_holds_terminal.emplace();
    running_->dos_child = std::make_unique<DosBoxSession>(dosbox_settings, program, arguments);
  } catch (const std::exception& e) {
    running_->game_holds_terminal.reset();
    return Failure(pc::DosError::BadFormat, e.what());
  }
  // Where the desktop cannot place DOSBox's window, the launcher's gives way to it at once.
  if (settings_.stage.window != nullptr && dosbox_settings.hidden_window_environment.empty()) {
    settings_.stage.window->GiveWay();
    running_->window_shown = true;
  }
  return std::nullopt;
}

void GameRunner::ShowGameWindow() {
  if (running_->window_shown || !running_->dos_child || !running_->dos_child->Shown()) return;
  DesktopWindow* window = settings_.stage.window;
  if (window == nullptr || window->ShowGameWindow()) {
    running_->window_shown = true;
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!running_->shown_unseen_since) {
    running_->shown_unseen_since = now;
  } else if (now - *running_->shown_unseen_since >= kUnseenGameWindow) {
    window->GiveWay();
    running_->window_shown = true;
  }
}

std::optional<pc::ChildExit> GameRunner::EndAtTimeout() {
  running_->host_child.reset();
  running_->dos_child.reset();
  running_->game_holds_terminal.reset();
  running_->screen_file.reset();
  deadline_.reset();
  pc::ChildExit exit;
  exit.notice =
      MessageText(_("%s ran longer than %s s (--game-timeout) and was ended; taken as "
                    "exit code 0"),
                  running_name_.c_str(), std::to_string(settings_.game_timeout.count()).c_str());
  return exit;
}

std::optional<pc::ChildExit> GameRunner::WaitForEnd(std::chrono::microseconds max_wait) {
  if (deadline_ && (running_->host_child || running_->dos_child)) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= *deadline_) return EndAtTimeout();
    max_wait = std::min(max_wait, std::chrono::ceil<std::chrono::microseconds>(*deadline_ - now));
  }
  std::optional<pc::ChildExit> exit;
  if (running_->host_child) {
    const auto end = running_->host_child->WaitForEnd(max_wait);
    if (!end) return std::nullopt;
    running_->host_child.reset();
    exit.emplace();
    if (end->signal != 0) {
      // No exit code to hand back: DOS would have ended it with a critical error.
      exit->ending = pc::ChildEnding::CriticalError;
      exit->notice = MessageText(_("%s was ended by %s; taken as exit code 0"),
                                 running_name_.c_str(), DescribeSignal(end->signal).c_str());
    } else {
      exit->exit_code = static_cast<std::uint8_t>(end->exit_status & 0xFF);
    }
  } else if (running_->dos_child) {
    // Until DOSBox's window is shown, it is looked for at a short pace.
    if (!running_->window_shown) {
      ShowGameWindow();
      if (!running_->window_shown) max_wait = std::min<std::chrono::microseconds>(max_wait, 2ms);
    }
    exit = running_->dos_child->WaitForEnd(max_wait);
    if (!exit) return std::nullopt;
    running_->ending = std::move(running_->dos_child);
  } else {
    exit.emplace();  // nothing was started
  }
  running_->game_holds_terminal.reset();
  running_->screen_file.reset();
  return exit;
}

void GameRunner::Stop() {
  running_->host_child.reset();
  running_->dos_child.reset();
  running_->ending.reset();
  running_->early.reset();
  running_->game_holds_terminal.reset();
  running_->screen_file.reset();
}

std::unique_ptr<pc::FrontEnd> WithEarlyGameStart(std::unique_ptr<pc::FrontEnd> front_end,
                                                 GameRunner& runner) {
  return WithFirstPictureWait(std::move(front_end), [&runner](const pc::Machine& machine) {
    runner.PrepareEarly(machine);
  });
}

}  // namespace host
