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
  if (!out) throw std::runtime_error(path.string() + ": cannot write it");
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  WriteBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The launcher's directory for DOSBox sessions: in the temporary folder, or the system's when
// the temporary folder's path has characters that DOSBox's mount command cannot take.
std::filesystem::path DosBoxDirectory() {
  const std::filesystem::path base = TemporaryBase();
  return DosBoxUserDirectory(PlainPath(base.string()) ? base : SystemTemporaryBase());
}

}  // namespace

DosBoxSession::DosBoxSession(const DosBoxSettings& settings, const std::filesystem::path& program,
                             std::span<const std::string> arguments)
    : program_name_(program.filename().string()),
      user_directory_(DosBoxDirectory()),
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
  const std::filesystem::path& directory = directory_.path();
  if (!PlainPath(directory.string())) {
    throw std::runtime_error(MessageText(_("the directory for DOSBox, %s, has characters that "
                                           "DOSBox's mount command cannot take"),
                                         directory.string().c_str()));
  }
  // DOSBox mounts the link, so no character of the game directory's name reaches its commands.
  std::error_code error;
  const std::filesystem::path game_directory =
      std::filesystem::absolute(program.parent_path(), error);
  const auto c_drive = DriveC(game_directory, directory / "c",
                              [](const auto& path) { return PlainPath(path.string()); });
  if (const auto* link_error = std::get_if<std::error_code>(&c_drive)) error = *link_error;
  if (!error) std::filesystem::create_directory(directory / "d", error);
  if (error) {
    throw std::runtime_error(MessageText(_("cannot prepare %s for DOSBox: %s"),
                                         directory.string().c_str(), error.message().c_str()));
  }
  WriteText(directory / "d" / kBatchFile, DosBoxBatchFile(command));
  WriteBytes(directory / "d" / kScreenLoaderName, ScreenLoaderImage());
  if (!settings.screen.empty()) WriteBytes(directory / "d" / kScreenFileName, settings.screen);
  WriteText(directory / "language.txt", DosBoxLanguageFile());
  DosBoxConfigRequest config;
  config.headless = settings.headless;
  config.mute = settings.mute;
  config.window = settings.window;
  config.c_drive = std::get<std::filesystem::path>(c_drive);
  config.d_drive = directory / "d";
  config.language_file = directory / "language.txt";
  config.batch_file = kBatchFile;
  if (!ConfigTakesJoystick(settings.user_config)) {
    WriteText(directory / kDosBoxMapperName, DosBoxMapperFile());
    config.mapper_file = directory / kDosBoxMapperName;
  }
  WriteText(directory / "dosbox.conf", DosBoxConfiguration(config));

  SpawnRequest request;
  request.program = settings.dosbox;
  request.argv = {settings.dosbox.filename().string(), "-conf",
                  (directory / "dosbox.conf").string()};
  for (std::string& argument : SystemArguments()) request.argv.push_back(std::move(argument));
  if (settings.user_config) {
    request.argv.push_back("-conf");
    const std::filesystem::path user_config =
        std::filesystem::absolute(*settings.user_config, error);
    request.argv.push_back(ArgumentPath(user_config));
  }
  std::vector<std::string> environment;
  if (settings.headless) {
    environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  } else if (settings.window && !settings.window->fullscreen) {
    environment = {"SDL_VIDEO_WINDOW_POS=" + std::to_string(settings.window->x) + "," +
                   std::to_string(settings.window->y)};
  }
  request.environment = EnvironmentWith(environment);
  AdjustEnvironment(request.environment, settings.headless);
  request.working_directory = directory;
  request.output_file = directory / "dosbox.log";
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

std::optional<pc::ChildExit> DosBoxSession::WaitForEnd(std::chrono::microseconds max_wait) {
  if (!dosbox_) return pc::ChildExit{};
  const auto end = dosbox_->WaitForEnd(max_wait);
  if (!end) return std::nullopt;
  return ReadResult(*end);
}

pc::ChildExit DosBoxSession::ReadResult(const ProcessEnd& end) const {
  pc::ChildExit exit;
  const auto result = pc::FindProgramFile(directory_.path() / "d", kResultFile);
  std::ifstream in(result.value_or(directory_.path() / "d" / kResultFile));
  int code = -1;
  if (in >> code && code >= 0 && code <= 255) {
    exit.exit_code = static_cast<std::uint8_t>(code);
    return exit;
  }
  // DOSBox ended before the batch file could write the exit code down: its window was closed,
  // or it failed. What it said stays in its log, which the notice names.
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

}  // namespace host
