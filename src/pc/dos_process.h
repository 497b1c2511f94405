// The process side of the model's DOS: the memory block that DOS handed the launcher, the
// load-and-execute request, and the return code of the child. The child itself runs on the host,
// through a ProgramRunner that the host program provides.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/dos_result.h"
#include "pc/front_end.h"

namespace pc {

// How a program ended, as DOS function 4Dh gives it in AH.
enum class ChildEnding : std::uint8_t { Normal = 0, CtrlC = 1, CriticalError = 2, Resident = 3 };

struct ChildExit {
  std::uint8_t exit_code = 0;
  ChildEnding ending = ChildEnding::Normal;
  // Words for the user when the ending was not the program's own (it was killed, say).
  std::string notice;
  NoticeKind notice_kind = NoticeKind::GameEnded;
};

// Why a program could not be started: the error DOS answers with, and words for the user.
struct StartFailure {
  DosError error = DosError::FileNotFound;
  std::string message;
};

// Runs on the host the programs that DOS function 4Bh starts, one at a time.
class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Starts `program`, a file in the game directory, with the words of its command tail.
  virtual std::optional<StartFailure> Start(const std::filesystem::path& program,
                                            std::span<const std::string> arguments) = 0;
  // Waits up to `max_wait` for the started program to end; how it ended, once it has.
  virtual std::optional<ChildExit> WaitForEnd(std::chrono::microseconds max_wait) = 0;
  // The run is being stopped while the program runs: ends it now, and everything it started.
  virtual void Stop() {}
};

// The parameter block of DOS function 4Bh, subfunction 00h. The far pointers of the DOS block
// are the spans: the command tail (a length byte, the text, 0Dh) and the two file control blocks.
struct ExecParameterBlock {
  std::uint16_t environment_segment = 0;  // 0: the child gets a copy of the parent's environment
  std::span<const std::uint8_t> command_tail;
  std::span<const std::uint8_t> first_fcb;
  std::span<const std::uint8_t> second_fcb;
};

// A load-and-execute request as DOS took it: what it copies into the child's program segment
// prefix (the command tail up to its 0Dh, 16 bytes of each file control block).
struct ExecRequest {
  std::string name;
  std::uint16_t environment_segment = 0;
  std::vector<std::uint8_t> command_tail;
  std::vector<std::uint8_t> first_fcb;
  std::vector<std::uint8_t> second_fcb;
};

// The top of conventional memory (640 KB), where the last memory block ends.
inline constexpr std::uint16_t kMemoryTopSegment = 0xA000;

struct DosProcessState {
  // As DOS loads the launcher, its memory block starts at its program segment prefix and holds
  // all the memory up to the top.
  explicit DosProcessState(std::uint16_t launcher_segment)
      : block_segment(launcher_segment),
        block_paragraphs(static_cast<std::uint16_t>(kMemoryTopSegment - launcher_segment)) {}

  std::uint16_t block_segment;
  std::uint16_t block_paragraphs;
  // AH how the last child ended, AL its exit code; DOS hands it out once.
  std::uint16_t return_code = 0;
  std::optional<ExecRequest> last_request;
};

// The file that `name` (no drive, no path) finds in `directory`, as the file services find their
// files (FindDosEntry): without regard to case, the exact spelling first.
std::optional<std::filesystem::path> FindProgramFile(const std::filesystem::path& directory,
                                                     std::string_view name);

}  // namespace pc
