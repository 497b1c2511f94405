// The launcher program started as a process that a test can signal while it runs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace testing_support {

class LauncherProcess {
 public:
  // Standard input from /dev/null, standard output and error into files; the stop signals
  // (SIGINT, SIGTERM, SIGHUP) as their defaults, whatever the test runner does with them.
  explicit LauncherProcess(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& extra_environment = {});
  // Kills the process if it still runs, and waits for it.
  ~LauncherProcess();
  LauncherProcess(const LauncherProcess&) = delete;
  LauncherProcess& operator=(const LauncherProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The wait status (as waitpid gives it) once the process has ended, if it ends within
  // `timeout`.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  std::string standard_error() const;

 private:
  ScratchDirectory capture_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace testing_support
