// DOS functions 4Ah, 4Bh and 4Dh of the model PC.
#include "pc/dos_process.h"

#include <algorithm>
#include <system_error>

#include "pc/dos_files.h"
#include "pc/machine.h"

namespace pc {
namespace {

// Room that a child needs above the launcher's block: a memory control block and its program
// segment prefix.
constexpr std::uint16_t kChildMinimumParagraphs = 0x11;
constexpr std::size_t kFcbBytesCopied = 16;
constexpr std::uint8_t kCarriageReturn = 0x0D;

std::string ZeroTerminated(std::span<const char> name) {
  const auto end = std::find(name.begin(), name.end(), '\0');
  return {name.begin(), end};
}

// The words of a command tail: its text up to the length byte's count or the 0Dh, split at blanks.
std::vector<std::string> CommandTailWords(std::span<const std::uint8_t> tail) {
  std::vector<std::string> words;
  if (tail.empty()) return words;
  const std::size_t length = std::min<std::size_t>(tail[0], tail.size() - 1);
  std::string word;
  for (std::size_t i = 1; i <= length && tail[i] != kCarriageReturn; ++i) {
    const char c = static_cast<char>(tail[i]);
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

ExecRequest TakeRequest(std::string name, const ExecParameterBlock& block) {
  ExecRequest request;
  request.name = std::move(name);
  request.environment_segment = block.environment_segment;
  const auto tail_end =
      std::find(block.command_tail.begin(), block.command_tail.end(), kCarriageReturn);
  request.command_tail.assign(block.command_tail.begin(),
                              tail_end == block.command_tail.end() ? tail_end : tail_end + 1);
  const auto fcb = [](std::span<const std::uint8_t> bytes) {
    const auto copied = bytes.first(std::min(bytes.size(), kFcbBytesCopied));
    return std::vector<std::uint8_t>(copied.begin(), copied.end());
  };
  request.first_fcb = fcb(block.first_fcb);
  request.second_fcb = fcb(block.second_fcb);
  return request;
}

}  // namespace

std::optional<std::filesystem::path> FindProgramFile(const std::filesystem::path& directory,
                                                     std::string_view name) {
  auto entry = FindDosEntry(directory, name);
  if (!entry) return std::nullopt;
  return std::move(entry->path);
}

DosResult Machine::ResizeMemoryBlock(std::uint16_t segment, std::uint16_t paragraphs) {
  TakeHostInput(Moment::Call);
  DosProcessState& dos = dos_processes_;
  DosResult answer;
  const auto largest = static_cast<std::uint16_t>(kMemoryTopSegment - dos.block_segment);
  if (segment != dos.block_segment) {
    answer = DosFailure(DosError::InvalidBlockAddress);
  } else if (paragraphs > largest) {
    answer = DosFailure(DosError::InsufficientMemory, largest);
  } else {
    dos.block_paragraphs = paragraphs;
    answer.bx = paragraphs;
  }
  if (answer.carry) {
    trace_.Format("int21 ah=4a bx=%04x es=%04x -> cf=1 ax=%04x bx=%04x", paragraphs, segment,
                  answer.ax, answer.bx);
  } else {
    trace_.Format("int21 ah=4a bx=%04x es=%04x -> cf=0", paragraphs, segment);
  }
  return answer;
}

DosResult Machine::LoadAndExecute(std::span<const char> name_bytes,
                                  const ExecParameterBlock& block) {
  TakeHostInput(Moment::Call);
  DosProcessState& dos = dos_processes_;
  const std::string name = ZeroTerminated(name_bytes);
  dos.last_request = TakeRequest(name, block);

  const auto fail = [&](DosError error, const std::string& message) {
    trace_.Format("int21 ah=4b al=00 name=\"%s\" -> cf=1 ax=%04x", name.c_str(),
                  static_cast<unsigned>(error));
    front_end_.Notice(NoticeKind::GameCannotStart, "cannot start the game: " + message);
    return DosFailure(error);
  };

  if (name.empty() || name.find_first_of("/\\:") != std::string::npos) {
    return fail(DosError::PathNotFound,
                "\"" + name + "\": programs are looked for only in the game directory");
  }
  // Messages name the game directory in whole, whatever the launcher was started in.
  const std::filesystem::path directory = DirectoryForMessages(options_.game_directory);
  const auto entry = FindDosEntry(options_.game_directory, name);
  if (entry && entry->error) {
    return fail(DosError::AccessDenied,
                (directory / entry->path.filename()).string() + ": " + entry->error.message());
  }
  if (entry && entry->type == std::filesystem::file_type::directory) {
    return fail(DosError::FileNotFound, entry->path.filename().string() + " in " +
                                            directory.string() + " is a directory, not a program");
  }
  if (!entry || !entry->regular_file()) {
    return fail(DosError::FileNotFound, "no file " + name + " in " + directory.string());
  }
  const std::filesystem::path& program = entry->path;
  const auto free_paragraphs =
      static_cast<std::uint32_t>(kMemoryTopSegment) -
      (static_cast<std::uint32_t>(dos.block_segment) + dos.block_paragraphs);
  if (free_paragraphs < kChildMinimumParagraphs) {
    return fail(DosError::InsufficientMemory,
                "not enough memory for " + name + ": the launcher still holds all of it");
  }
  if (block.environment_segment != 0) {
    return fail(DosError::BadEnvironment,
                "the game can be given only a copy of the launcher's environment");
  }
  if (options_.program_runner == nullptr) {
    return fail(DosError::AccessDenied, "this machine runs no programs");
  }
  ProgramRunner& runner = *options_.program_runner;

  // The front end hands the terminal or keyboard over for as long as the child may run, and
  // takes it back however the wait ends.
  struct Handover {
    Machine& machine;
    explicit Handover(Machine& m) : machine(m) { machine.front_end_.ChildStarting(machine); }
    ~Handover() { machine.front_end_.ChildEnded(machine); }
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;
  };
  std::optional<StartFailure> failure;
  std::optional<ChildExit> exit;
  {
    Handover handover(*this);
    failure = runner.Start(program, CommandTailWords(block.command_tail));
    // Keys typed while the game runs go into the keyboard buffer, as the BIOS stores them.
    if (!failure) {
      // A stop of the run while the game runs ends the game before the front end takes the
      // terminal back, so that nothing of the game writes to it after that.
      try {
        do {
          TakeHostInput(Moment::Game);
        } while (!(exit = runner.WaitForEnd(options_.idle_wait)));
      } catch (...) {
        runner.Stop();
        throw;
      }
    }
  }
  if (failure) return fail(failure->error, failure->message);
  dos.return_code =
      static_cast<std::uint16_t>(static_cast<unsigned>(exit->ending) << 8 | exit->exit_code);
  if (!exit->notice.empty()) front_end_.Notice(exit->notice_kind, exit->notice);
  trace_.Format("int21 ah=4b al=00 name=\"%s\" -> cf=0", name.c_str());
  return {};
}

std::uint16_t Machine::ChildReturnCode() {
  TakeHostInput(Moment::Call);
  const std::uint16_t code = dos_processes_.return_code;
  dos_processes_.return_code = 0;
  trace_.Format("int21 ah=4d -> ax=%04x", code);
  return code;
}

}  // namespace pc
