// A DOS program run in DOSBox: a private directory with the link to the game directory that
// DOSBox mounts as C:, a batch file that runs the program and writes down its exit code, and
// the DOSBox configuration that runs the batch file and ends DOSBox after it.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "host/child_process.h"
#include "platform/dos_process.h"

namespace host {

class DosBoxSession {
 public:
  // Sets up the private directory and starts DOSBox. Throws std::runtime_error with words for
  // the user when it cannot.
  DosBoxSession(const std::filesystem::path& dosbox, const std::filesystem::path& program,
                std::span<const std::string> arguments, bool headless);
  ~DosBoxSession();
  DosBoxSession(const DosBoxSession&) = delete;
  DosBoxSession& operator=(const DosBoxSession&) = delete;

  // How the DOS program ended, once DOSBox has.
  std::optional<pc::ChildExit> WaitForEnd(std::chrono::microseconds max_wait);

 private:
  pc::ChildExit ReadResult(const ProcessEnd& end) const;

  // Removed with everything in it: the link, not what it leads to.
  struct PrivateDirectory {
    PrivateDirectory();
    ~PrivateDirectory();
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;
    std::filesystem::path path;
  };

  std::string program_name_;
  PrivateDirectory directory_;
  std::optional<ChildProcess> dosbox_;
};

// The DOSBox to use: `chosen` when given, otherwise "dosbox" found on PATH.
std::optional<std::filesystem::path> FindDosBox(const std::optional<std::filesystem::path>& chosen);

// The batch file's lines: the command, then one `if errorlevel` test for each exit code.
std::string DosBoxBatchFile(std::string_view command);

}  // namespace host
