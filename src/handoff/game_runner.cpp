#include "handoff/game_runner.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "frame/message_text.h"
#include "frame/translation.h"
#include "handoff/dosbox/dosbox_session.h"
#include "handoff/dosbox/find_dosbox.h"
#include "handoff/dosbox/screen_file.h"
#include "handoff/program_kind.h"
#include "os/child_process.h"
#include "os/environment.h"
#include "os/owned_files.h"
#include "os/signal_owner.h"
#include "os/whole_file.h"
#include "pc/machine.h"

namespace host {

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
};

namespace {

// The launcher's own directory for this user, where the DOSBox sessions live too.
constexpr std::string_view kUserDirectoryName = "launcher";

pc::StartFailure Failure(pc::DosError error, std::string message) {
  return pc::StartFailure{error, std::move(message)};
}

}  // namespace

GameRunner::GameRunner(GameRunnerSettings settings)
    : settings_(std::move(settings)), running_(std::make_unique<Running>()) {}

GameRunner::~GameRunner() = default;

std::optional<pc::StartFailure> GameRunner::Start(const std::filesystem::path& program,
                                                  std::span<const std::string> arguments) {
  // Enough for a Windows program's PE header, which the MZ header's e_lfanew leads to.
  std::array<std::uint8_t, 1024> first{};
  std::size_t got = 0;
  {
    // Closed again before the game starts, which must not inherit it.
    std::ifstream in(program, std::ios::binary);
    if (!in) {
      return Failure(
          pc::DosError::AccessDenied,
          MessageText(_("%s: cannot read it: %s"), program.string().c_str(), std::strerror(errno)));
    }
    in.read(reinterpret_cast<char*>(first.data()), first.size());
    got = static_cast<std::size_t>(in.gcount());
  }
  running_name_ = program.filename().string();
  deadline_.reset();
  if (settings_.game_timeout.count() > 0) {
    deadline_ = std::chrono::steady_clock::now() + settings_.game_timeout;
  }
  switch (ClassifyProgram(std::span(first).first(got), ThisSystem())) {
    case ProgramKind::Host:
      return StartHost(program, arguments);
    case ProgramKind::Dos:
      return StartDos(program, arguments);
    case ProgramKind::NotAProgram:
      break;
  }
  return Failure(
      pc::DosError::BadFormat,
      MessageText(got == 0 ? _("%s: the file is empty")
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
  if (settings_.stage.window_place) {
    if (const auto place = settings_.stage.window_place()) {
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
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(program, error);
  std::array<std::uint8_t, 2> header{};
  std::ifstream(program, std::ios::binary)
      .read(reinterpret_cast<char*>(header.data()), header.size());
  if (const auto problem = DosLoadProblem(header, size); problem && !error) {
    return Failure(pc::DosError::BadFormat, MessageText("%s: %s", program.string().c_str(),
                                                        _(std::string(*problem).c_str())));
  }
  const auto dosbox = FindDosBox(settings_.dosbox);
  if (!dosbox) {
    return Failure(pc::DosError::BadFormat,
                   MessageText(_("%s is a DOS program, and DOSBox, which runs it here, is not "
                                 "installed (%s; name one with --dosbox PATH)"),
                               program.string().c_str(), DosBoxPlacesLooked().c_str()));
  }
  if (settings_.stage.watched && !settings_.stage.desktop) {
    return Failure(pc::DosError::BadFormat,
                   MessageText(_("%s is a DOS program; running it needs a display for DOSBox"),
                               running_name_.c_str()));
  }
  DosBoxSettings dosbox_settings;
  dosbox_settings.dosbox = *dosbox;
  dosbox_settings.headless = !settings_.stage.watched;
  dosbox_settings.mute = settings_.mute;
  dosbox_settings.user_config = settings_.dosbox_config;
  if (settings_.stage.window_place) dosbox_settings.window = settings_.stage.window_place();
  if (machine_ != nullptr) dosbox_settings.screen = ScreenFile(*machine_);
  try {
    running_->game_holds_terminal.emplace();
    running_->dos_child = std::make_unique<DosBoxSession>(dosbox_settings, program, arguments);
  } catch (const std::exception& e) {
    running_->game_holds_terminal.reset();
    return Failure(pc::DosError::BadFormat, e.what());
  }
  return std::nullopt;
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
      exit->notice =
          running_name_ + " was ended by " + DescribeSignal(end->signal) + "; taken as exit code 0";
    } else {
      exit->exit_code = static_cast<std::uint8_t>(end->exit_status & 0xFF);
    }
  } else if (running_->dos_child) {
    exit = running_->dos_child->WaitForEnd(max_wait);
    if (!exit) return std::nullopt;
    running_->dos_child.reset();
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
  running_->game_holds_terminal.reset();
  running_->screen_file.reset();
}

}  // namespace host
