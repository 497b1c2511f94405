#include "front_ends/web/web_game_runner.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "frame/message_text.h"
#include "frame/translation.h"
#include "front_ends/web/page_bridge.h"
#include "handoff/dosbox/dosbox_batch.h"
#include "handoff/dosbox/dosbox_config.h"
#include "handoff/dosbox/screen_file.h"
#include "handoff/dosbox/screen_loader.h"
#include "handoff/program_kind.h"

namespace host::web {
namespace {

using namespace std::chrono_literals;

// Where the emulator's DOSBox finds the game directory (C:) and our own files (D:), relative to
// its working directory.
constexpr const char* kCDrive = "game";
constexpr const char* kDDrive = "launch";

pc::StartFailure Failure(pc::DosError error, std::string message) {
  return pc::StartFailure{error, std::move(message)};
}

// Why the emulator is not given `program`: it cannot be read, is no DOS program, DOS could not
// load it, or it is given arguments. Nothing when it may run.
std::optional<pc::StartFailure> Refusal(const std::filesystem::path& program,
                                        std::span<const std::string> arguments) {
  std::array<std::uint8_t, 4> first{};
  std::size_t got = 0;
  {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(program.c_str(), "rb"),
                                                             std::fclose);
    if (!in) {
      return Failure(pc::DosError::AccessDenied, program.filename().string() + ": cannot read it");
    }
    got = std::fread(first.data(), 1, first.size(), in.get());
  }
  switch (ClassifyProgram(std::span(first).first(got), HostSystem::Page)) {
    case ProgramKind::NotAProgram:
      return Failure(pc::DosError::BadFormat,
                     MessageText(_("%s is empty"), program.filename().string().c_str()));
    case ProgramKind::Host:
      return Failure(pc::DosError::BadFormat,
                     program.filename().string() +
                         " is a program for another system; the page runs DOS programs only");
    case ProgramKind::Dos:
      break;
  }
  // The same rule as the native hand-off's: what DOS cannot load never reaches the emulator.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(program, error);
  if (const auto problem = DosLoadProblem(std::span(first).first(got), size); problem && !error) {
    return Failure(pc::DosError::BadFormat,
                   MessageText("%s: %s", program.filename().string().c_str(),
                               _(std::string(*problem).c_str())));
  }
  if (!arguments.empty()) {
    return Failure(pc::DosError::InvalidFunction, _("the page starts the game without arguments"));
  }
  return std::nullopt;
}

// DOSBox's configuration in the page: the game directory as C:, our files on D:.
std::string GameConfiguration() {
  DosBoxConfigRequest request;
  request.c_drive = kCDrive;
  request.d_drive = kDDrive;
  // The emulator's DOSBox stops on a language file; the screen loader overwrites what its
  // messages leave on the screen before the game starts.
  request.batch_file = kBatchFile;
  request.aspect = false;  // the page brings the emulator's frames to 4:3 as it does ours
  return DosBoxConfiguration(request);
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

std::optional<WebGameRunner::EarlyProgram> WebGameRunner::Seen(
    const std::filesystem::path& program) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(program, error);
  if (error) return std::nullopt;
  return EarlyProgram{program, size};
}

void WebGameRunner::AddDriveD(std::string_view file, std::span<const std::uint8_t> bytes) const {
  PageAddGameFile(std::string(kDDrive) + "/" + std::string(file), bytes);
}

void WebGameRunner::AddLoaderFiles(const std::string& program_name) const {
  AddDriveD(kBatchFile, Bytes(DosBoxBatchFile(program_name, BatchEnd::StayOpen)));
  AddDriveD(kScreenLoaderName, ScreenLoaderImage());
  AddDriveD(kIdleProgramName, kIdleProgramImage);
}

void WebGameRunner::PrepareEarly(const pc::Machine& machine) {
  if (early_tried_) return;
  early_tried_ = true;
  if (expected_program_.empty()) return;
  const auto program = pc::FindProgramFile(machine.options().game_directory, expected_program_);
  if (!program || Refusal(*program, {})) return;
  auto seen = Seen(*program);
  if (!seen) return;
  // DOSBox with the batch file and the screen loader, which waits for the screen file in the
  // picture's mode.
  AddLoaderFiles(program->filename().string());
  const std::array<std::uint8_t, 1> mode{static_cast<std::uint8_t>(machine.video().mode)};
  AddDriveD(kWaitFileName, mode);
  if (PagePrepareGame(program->filename().string(), GameConfiguration(),
                      program->parent_path().string(), kCDrive)) {
    early_ = std::move(seen);
  }
}

std::optional<pc::StartFailure> WebGameRunner::Start(const std::filesystem::path& program,
                                                     std::span<const std::string> arguments) {
  std::optional<EarlyProgram> early = std::exchange(early_, std::nullopt);
  const auto seen = Seen(program);
  const bool same = early && seen && early->path == program && early->size == seen->size;
  if (auto refused = Refusal(program, arguments)) {
    if (early) PageDropEarlyGame();
    return refused;
  }
  // DOSBox as the native build runs it: the game directory as C:, our batch file and the screen
  // loader with the launcher's screen and the keys typed ahead on D:, silent, the exit code
  // written down at the end. Given whole, for a start now when the early one cannot be used.
  AddLoaderFiles(program.filename().string());
  if (machine_ != nullptr) AddDriveD(kScreenFileName, ScreenFile(*machine_, TypedAhead(*machine_)));
  if (early && !same) PageDropEarlyGame();
  running_name_ = program.filename().string();
  const std::string screen_file =
      same && machine_ != nullptr ? std::string(kDDrive) + "/" + kScreenFileName : std::string();
  if (!PageStartGame(program.filename().string(), GameConfiguration(),
                     program.parent_path().string(), kCDrive,
                     std::string(kDDrive) + "/" + kResultFile, screen_file)) {
    return Failure(pc::DosError::AccessDenied,
                   MessageText(_("this page has no DOS emulator to run %s in"),
                               program.filename().string().c_str()));
  }
  return std::nullopt;
}

std::optional<pc::ChildExit> WebGameRunner::WaitForEnd(std::chrono::microseconds max_wait) {
  const int code = PageGameExitCode();
  if (code >= 0) {
    pc::ChildExit exit{static_cast<std::uint8_t>(code), pc::ChildEnding::Normal, {}};
    // The emulator failed or stopped answering before the game ended: one line, and the run goes
    // on as after exit code 0, as when DOSBox ends first in the native build.
    if (std::string failure = PageGameFailure(); !failure.empty()) {
      exit.exit_code = 0;
      exit.notice = failure + "; taken as exit code 0";
      exit.notice_kind = pc::NoticeKind::DosBox;
    } else if (const auto result = ParseGameResult(PageGameResult())) {
      if (result->refused) {
        // The emulator could not load it: as the native hand-off says it.
        exit.notice = RefusedGameNotice(running_name_, N_("the emulator"), *result->refused);
        exit.notice_kind = pc::NoticeKind::GameCannotStart;
      } else {
        exit = *result->exit;
      }
    }
    return exit;
  }
  emscripten_sleep(static_cast<unsigned>(std::clamp<std::int64_t>(
      std::chrono::ceil<std::chrono::milliseconds>(max_wait).count(), 1, 50)));
  return std::nullopt;
}

void WebGameRunner::Stop() {
  if (std::exchange(early_, std::nullopt)) PageDropEarlyGame();
}

}  // namespace host::web
