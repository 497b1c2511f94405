// A program started on the host, directly: no shell, no PATH lookup. Ending the object while
// the program still runs ends the program.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace host {

struct SpawnRequest {
  std::filesystem::path program;         // the file to run, as a path to it
  std::vector<std::string> argv;         // argv[0] first
  std::vector<std::string> environment;  // NAME=value entries
  std::filesystem::path working_directory;
  // Standard output and standard error go here when given; otherwise they are the launcher's.
  std::optional<std::filesystem::path> output_file;
};

// How a host process ended: its exit status, or the signal that killed it.
struct ProcessEnd {
  int exit_status = 0;
  int signal = 0;  // 0 when it exited
};

class ChildProcess {
 public:
  // Returns the error number (errno) when the program could not be started.
  static std::variant<ChildProcess, int> Spawn(const SpawnRequest& request);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Waits up to `max_wait` for the process to end.
  std::optional<ProcessEnd> WaitForEnd(std::chrono::microseconds max_wait);

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  void EndNow();

  pid_t pid_ = -1;  // -1 once it has been waited for
};

// The launcher's own environment, with `overrides` (NAME=value) in place of entries of the same
// name.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides);

// While it lives, Ctrl+C and Ctrl+\ at the terminal reach only the child: the launcher ignores
// SIGINT and SIGQUIT, as a shell does while it waits for a command.
class InterruptShield {
 public:
  InterruptShield();
  ~InterruptShield();
  InterruptShield(const InterruptShield&) = delete;
  InterruptShield& operator=(const InterruptShield&) = delete;

 private:
  struct sigaction saved_interrupt_ {};
  struct sigaction saved_quit_ {};
  bool interrupts_left_to_stop_signals_ = false;  // see host/stop_signals.h
};

// "signal 9 (Killed)".
std::string DescribeSignal(int signal);

}  // namespace host
