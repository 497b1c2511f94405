// A program started as a process that a test watches, signals and waits for while it runs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace testing_support {

class ChildProcess {
 public:
  // Starts argv[0] (a path) as SpawnProgram starts a program, with standard output and error
  // into files and `extra_environment` in place of the test's own entries of those names.
  ChildProcess(const std::vector<std::string>& arguments,
               const std::vector<std::string>& extra_environment = {});
  // Kills the process if it still runs, and waits for it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The wait status (as waitpid gives it) once the process has ended, if it ends within
  // `timeout`.
  std::optional<int> WaitStatus(std::chrono::milliseconds timeout);
  // The exit status (128 + N after signal N), likewise.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  bool running();
  // Sends `signal_number` while the process runs.
  void Signal(int signal_number);
  std::string standard_output() const;
  std::string standard_error() const;

 private:
  bool Poll();

  ScratchDirectory capture_;
  pid_t pid_ = -1;
  std::optional<int> status_;  // as waitpid gives it
};

}  // namespace testing_support
