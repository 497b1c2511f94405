#include "handoff/dosbox/dosbox_session.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "frame/message_text.h"
#include "frame/stop_signal.h"
#include "frame/translation.h"
#include "handoff/dosbox/dosbox_batch.h"
#include "handoff/dosbox/dosbox_config.h"
#include "handoff/dosbox/dosbox_mapper.h"
#include "handoff/dosbox/dosbox_system.h"
#include "handoff/dosbox/screen_loader.h"

namespace host {
namespace {

// DOSBox reads its mount commands as words separated by blanks, with quotes and more: only
// paths made of these characters go into them.
bool PlainPath(std::string_view path) {
  for (const char c : path) {
    if (MountPathCharacter(c)) continue;
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '/' || c == '_' ||
                       c == '-' || c == '.';
    if (!plain) return false;
  }
  return !path.empty();
}

// A DOS file name: one to eight characters, then optionally a dot and one to three.
bool DosFileName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  const auto plain = [](std::string_view part) {
    for (const char c : part) {
      if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_' && c != '-') return false;
    }
    return true;
  };
  return !stem.empty() && stem.size() <= 8 && extension.size() <= 3 && plain(stem) &&
         plain(extension) && (dot == std::string_view::npos || !extension.empty());
}

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error(MessageText(_("%s: cannot write it"), path.string().c_str()));
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  WriteBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The names in the private directory, which is DOSBox's working directory.
constexpr const char* kDriveC = "c";
constexpr const char* kDriveD = "d";
constexpr const char* kCaptures = "cap";
constexpr const char* kConfigFile = "dosbox.conf";
constexpr const char* kUserConfigLink = "user.conf";
constexpr const char* kLanguageFile = "language.txt";
// The screen file while it is written, renamed to its own name when whole: the waiting screen
// loader opens only a whole one.
constexpr const char* kScreenFileWritten = "SCREEN.TMP";

// A DOSBox configuration is a few kilobytes; what is larger is no configuration.
constexpr std::uintmax_t kLargestUserConfig = 1024 * 1024;
// DOSBox takes paths of no more than about 250 characters, in its arguments and its settings.
constexpr std::size_t kLongestDosBoxPath = 200;

// The user's configuration, when DOSBox may read it: a regular file of a configuration's size.
// Throws std::runtime_error with words for the user otherwise.
void CheckUserConfig(const std::filesystem::path& path) {
  const std::string named = path.string() + " (--dosbox-conf)";
  std::error_code error;
  const auto type = std::filesystem::status(path, error).type();
  if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::none) {
    throw std::runtime_error(
        MessageText(_("%s: cannot be opened (%s)"), named.c_str(), error.message().c_str()));
  }
  if (type != std::filesystem::file_type::regular) {
    throw std::runtime_error(MessageText(
        _("%s: is not a regular file, and the launcher opens no other"), named.c_str()));
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    throw std::runtime_error(
        MessageText(_("%s: cannot be read (%s)"), named.c_str(), error.message().c_str()));
  }
  if (size > kLargestUserConfig) {
    throw std::runtime_error(
        MessageText(_("%s: %s bytes, larger than any DOSBox configuration (1 MiB at most)"),
                    named.c_str(), std::to_string(size).c_str()));
  }
}

}  // namespace

DosBoxSession::DosBoxSession(const DosBoxSettings& settings, const std::filesystem::path& program,
                             std::span<const std::string> arguments)
    : program_name_(program.filename().string()),
      watched_(settings.watched),
      started_early_(settings.early_mode.has_value()),
      user_directory_(DosBoxUserDirectory(TemporaryBase())),
      directory_(user_directory_) {
  if (!DosFileName(program_name_)) {
    throw std::runtime_error(MessageText(_("%s: \"%s\" is not a DOS file name, so DOSBox cannot "
                                           "run it"),
                                         program.string().c_str(), program_name_.c_str()));
  }
  std::string command = Upper(program_name_);
  for (const std::string& argument : arguments) {
    if (!PlainPath(argument)) {
      throw std::runtime_error(
          MessageText(_("the argument \"%s\" cannot be handed to DOSBox"), argument.c_str()));
    }
    command += " " + argument;
  }
  if (settings.user_config) CheckUserConfig(*settings.user_config);
  const std::filesystem::path& directory = directory_.path();
  // DOSBox mounts the link, so no character of the game directory's name reaches its commands;
  // given by its name in DOSBox's working directory, its path is short.
  std::error_code error;
  const std::filesystem::path game_directory =
      std::filesystem::absolute(program.parent_path(), error);
  const auto mountable = [](const std::filesystem::path& path) {
    return PlainPath(path.string()) && path.string().size() <= kLongestDosBoxPath;
  };
  const auto c_drive = DriveC(game_directory, directory / kDriveC, mountable);
  if (const auto* link_error = std::get_if<std::error_code>(&c_drive)) error = *link_error;
  if (!error) std::filesystem::create_directory(directory / kDriveD, error);
  if (error) {
    throw std::runtime_error(MessageText(_("cannot prepare %s for DOSBox: %s"),
                                         directory.string().c_str(), error.message().c_str()));
  }
  const auto in_directory = [&](const std::filesystem::path& path) {
    return path.parent_path() == directory ? path.filename() : path;
  };
  const std::filesystem::path d = directory / kDriveD;
  WriteText(d / kBatchFile, DosBoxBatchFile(command));
  WriteBytes(d / kScreenLoaderName, ScreenLoaderImage());
  if (settings.early_mode) {
    WriteBytes(d / kWaitFileName, std::vector<std::uint8_t>{*settings.early_mode});
  } else if (!settings.screen.empty()) {
    WriteBytes(d / kScreenFileName, settings.screen);
  }
  WriteText(directory / kLanguageFile, DosBoxLanguageFile());

  DosBoxConfigRequest config;
  config.headless = settings.headless;
  config.mute = settings.mute;
  config.window = settings.window;
  // Kept out of sight, DOSBox's window is made the size of the launcher's, in full screen too:
  // DOSBox's own full screen would cover the screen at once, and the desktop puts it there.
  if (config.window && !settings.hidden_window_environment.empty()) {
    config.window->fullscreen = false;
  }
  config.c_drive = in_directory(std::get<std::filesystem::path>(c_drive));
  config.d_drive = kDriveD;
  config.language_file = kLanguageFile;
  config.batch_file = kBatchFile;
  config.keyboard_layout = settings.keyboard_layout;
  if (!ConfigTakesJoystick(settings.user_config)) {
    WriteText(directory / kDosBoxMapperName, DosBoxMapperFile());
    config.mapper_file = kDosBoxMapperName;
  }
  if (settings.capture_directory) {
    // Through a link too; where none can be made, they stay DOSBox's own (in the directory).
    const auto captures = DriveC(*settings.capture_directory, directory / kCaptures, mountable);
    if (const auto* path = std::get_if<std::filesystem::path>(&captures)) {
      config.captures = in_directory(*path);
      capture_directory_ = settings.capture_directory;
    }
  }
  WriteText(directory / kConfigFile, DosBoxConfiguration(config));

  SpawnRequest request;
  request.program = settings.dosbox;
  request.argv = {settings.dosbox.filename().string(), "-conf", kConfigFile};
  for (std::string& argument : SystemArguments()) request.argv.push_back(std::move(argument));
  if (settings.user_config) {
    request.argv.push_back("-conf");
    const std::filesystem::path user_config =
        std::filesystem::absolute(*settings.user_config, error);
    std::string argument = ArgumentPath(user_config);
    // A path too long for DOSBox reaches it through a link of that short name.
    if (argument.size() > kLongestDosBoxPath) {
      std::filesystem::create_symlink(user_config, directory / kUserConfigLink, error);
      if (error) {
        throw std::runtime_error(MessageText(_("cannot hand %s (--dosbox-conf) to DOSBox: %s"),
                                             user_config.string().c_str(),
                                             error.message().c_str()));
      }
      argument = kUserConfigLink;
    }
    request.argv.push_back(argument);
  }
  std::vector<std::string> environment;
  if (settings.headless) {
    environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  } else if (!settings.hidden_window_environment.empty()) {
    environment = settings.hidden_window_environment;
  } else if (settings.window && !settings.window->fullscreen) {
    environment = {"SDL_VIDEO_WINDOW_POS=" + std::to_string(settings.window->x) + "," +
                   std::to_string(settings.window->y)};
  }
  request.environment = EnvironmentWith(environment);
  AdjustEnvironment(request.environment, settings.headless);
  request.working_directory = directory;
  request.output_file = directory / "dosbox.log";
  request.terminal_later = settings.early_mode.has_value();
  auto spawned = ChildProcess::Spawn(request);
  if (const int* spawn_error = std::get_if<int>(&spawned)) {
    throw std::runtime_error(MessageText(_("cannot start DOSBox (%s): %s"),
                                         settings.dosbox.string().c_str(),
                                         std::strerror(*spawn_error)));
  }
  dosbox_.emplace(std::move(std::get<ChildProcess>(spawned)));
}

// DOSBox is ended before its directory goes.
DosBoxSession::~DosBoxSession() {
  dosbox_.reset();
}

void DosBoxSession::Go(std::span<const std::uint8_t> screen) {
  const std::filesystem::path d = directory_.path() / kDriveD;
  WriteBytes(d / kScreenFileWritten, screen);
  std::error_code error;
  std::filesystem::rename(d / kScreenFileWritten, d / kScreenFileName, error);
  if (error) {
    throw std::runtime_error(MessageText(_("%s: cannot write it: %s"),
                                         (d / kScreenFileName).string().c_str(),
                                         error.message().c_str()));
  }
  if (dosbox_) dosbox_->HandTerminal();
}

bool DosBoxSession::Shown() const {
  std::error_code error;
  return std::filesystem::exists(directory_.path() / kDriveD / kShownFileName, error);
}

std::optional<pc::ChildExit> DosBoxSession::WaitForEnd(std::chrono::microseconds max_wait) {
  if (!dosbox_) return pc::ChildExit{};
  // The game's end is the screen loader's word: DOSBox's own end may take a while after it.
  if (!dosbox_->HoldsTerminal()) {
    if (auto written = WrittenResult()) return written;
  }
  const auto end = dosbox_->WaitForEnd(max_wait);
  if (!end) return std::nullopt;
  return ReadResult(*end);
}

std::optional<pc::ChildExit> DosBoxSession::WrittenResult() const {
  const std::filesystem::path d = directory_.path() / kDriveD;
  const auto file = pc::FindProgramFile(d, kResultFile);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  std::string text(64, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  const auto result = ParseGameResult(text);
  if (!result) return std::nullopt;
  if (result->refused) {
    // DOS could not load it: as a game of this system that cannot start.
    pc::ChildExit exit;
    exit.notice_kind = pc::NoticeKind::GameCannotStart;
    exit.notice = RefusedGameNotice(program_name_, "DOSBox", *result->refused);
    return exit;
  }
  pc::ChildExit exit = *result->exit;
  if (std::string saved = CapturesSaved(); !saved.empty()) {
    exit.notice_kind = pc::NoticeKind::DosBox;
    exit.notice = std::move(saved);
  }
  return exit;
}

pc::ChildExit DosBoxSession::ReadResult(const ProcessEnd& end) const {
  if (auto written = WrittenResult()) return *written;
  // DOSBox ended before the screen loader could write down how the game ended. Someone who
  // watches closed its window (DOSBox then ends by itself, and well; a DOSBox started early has
  // a window to close only once it is shown): that ends the run, as the launcher's own window's
  // closing does. Otherwise it failed, and what it said stays in its log, which the notice names.
  if (watched_ && end.signal == 0 && end.exit_status == 0 && (!started_early_ || Shown())) {
    throw pc::HostStop(
        kExitWindowClosed,
        MessageText(_("DOSBox's window was closed before %s ended"), program_name_.c_str()));
  }
  pc::ChildExit exit;
  exit.ending = pc::ChildEnding::CriticalError;
  const std::string how =
      end.signal != 0 ? MessageText(_("DOSBox was ended by %s"), DescribeSignal(end.signal).c_str())
                      : MessageText(_("DOSBox ended (status %d)"), end.exit_status);
  const auto log = KeepDosBoxLog(user_directory_, DosBoxOutput(directory_.path()));
  exit.notice_kind = pc::NoticeKind::DosBox;
  exit.notice =
      log ? MessageText(_("%s before %s did; taken as exit code 0; DOSBox's output is in %s"),
                        how.c_str(), program_name_.c_str(), log->string().c_str())
          : MessageText(_("%s before %s did; taken as exit code 0"), how.c_str(),
                        program_name_.c_str());
  return exit;
}

std::string DosBoxSession::CapturesSaved() const {
  if (!capture_directory_) return "";
  // DOSBox says "Capturing Screenshot to cap/zk2_000.png" (or Wave Output, Video, ...) for each.
  std::ifstream log(DosBoxOutput(directory_.path()), std::ios::binary);
  std::vector<std::string> names;
  std::string line;
  for (int lines = 0; lines < 10000 && std::getline(log, line); ++lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.starts_with("Capturing ")) continue;
    const std::size_t to = line.find(" to ");
    if (to == std::string::npos) continue;
    const std::filesystem::path written = line.substr(to + 4);
    if (written.parent_path().filename() != kCaptures && !written.is_absolute()) continue;
    names.push_back(written.filename().string());
  }
  if (names.empty()) return "";
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return MessageText(P_("DOSBox's capture %s is in %s", "DOSBox's captures %s are in %s",
                        static_cast<unsigned long>(names.size())),
                     list.c_str(), capture_directory_->string().c_str());
}

}  // namespace host
