/*
 * Starts a DOS program in the page's emulator and reports its end. Start checks the file and the
 * arguments before it hands the page the program's path with the machine's present screen, and it
 * does not wait for the game. WaitForEnd is then to be called until it returns an exit.
 */
#include "host/web/web_game_runner.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "host/program_kind.h"
#include "host/web/page_bridge.h"

namespace host::web {
namespace {

using namespace std::chrono_literals;

// Video memory from A000:0000 to the end of the colour text memory: mode 13h, CGA and text.
constexpr std::uint16_t kVideoSegment = 0xA000;
constexpr std::size_t kVideoBytes = 0x20000;

pc::StartFailure Failure(pc::DosError error, std::string message) {
  return pc::StartFailure{error, std::move(message)};
}

}  // namespace

std::optional<pc::StartFailure> WebGameRunner::Start(const std::filesystem::path& program,
                                                     std::span<const std::string> arguments) {
  std::array<std::uint8_t, 4> first{};
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(program.c_str(), "rb"),
                                                           std::fclose);
  if (!in) {
    return Failure(pc::DosError::AccessDenied, program.filename().string() + ": cannot read it");
  }
  // At most four bytes are read, and the span is cut to what came, so a shorter file is judged by
  // its own bytes and not by the zeros in `first`.
  const std::size_t got = std::fread(first.data(), 1, first.size(), in.get());
  switch (ClassifyProgram(std::span(first).first(got))) {
    case ProgramKind::NotAProgram:
      return Failure(pc::DosError::BadFormat, program.filename().string() + " is empty");
    case ProgramKind::Host:
      return Failure(pc::DosError::BadFormat,
                     program.filename().string() +
                         " is a program for another system; the page runs DOS programs only");
    case ProgramKind::Dos:
      break;
  }
  if (!arguments.empty()) {
    return Failure(pc::DosError::InvalidFunction, "the page starts the game without arguments");
  }
  GameScreen screen;
  if (machine_ != nullptr) {
    screen.video_mode = static_cast<std::uint8_t>(machine_->video().mode);
    screen.dac = machine_->video().dac;
    screen.video_memory = machine_->memory().View(kVideoSegment, 0, kVideoBytes);
  }
  // The page copies the palette and video memory during this call, so the spans need not outlive
  // it.
  if (!PageStartGame(program.string(), screen)) {
    return Failure(pc::DosError::AccessDenied,
                   "this page has no DOS emulator to run " + program.filename().string() + " in");
  }
  return std::nullopt;
}

// Looks once and then sleeps, so an end that comes during the sleep is reported by the next call.
std::optional<pc::ChildExit> WebGameRunner::WaitForEnd(std::chrono::microseconds max_wait) {
  const int code = PageGameExitCode();
  if (code >= 0) return pc::ChildExit{static_cast<std::uint8_t>(code), pc::ChildEnding::Normal, {}};
  // The sleep gives the browser time to run the page's other work. The wait is rounded up to whole
  // milliseconds and held between 1 and 50: 250 microseconds become 1 ms, 200 ms become 50.
  emscripten_sleep(static_cast<unsigned>(std::clamp<std::int64_t>(
      std::chrono::ceil<std::chrono::milliseconds>(max_wait).count(), 1, 50)));
  return std::nullopt;
}

}  // namespace host::web
