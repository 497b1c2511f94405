// A program started on the host, directly: no shell, no PATH lookup. It runs in a process group
// of its own, which has the terminal (when the launcher has it) for as long as the program runs,
// so the terminal's Ctrl+C, Ctrl+\ and Ctrl+Z reach the program and what it starts, not the
// launcher, and gets it back in the modes the program found it in. Nothing of the group outlives
// the object: when the program ends, or the object ends
// it, whatever it left running in its group is ended too. Should the launcher itself be killed
// outright, the program gets SIGTERM from the kernel, and a small keeper process, which waits
// only for the launcher to go, ends the rest of the group.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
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
  // The terminal is handed to the program later (HandTerminal), not as it starts: a program
  // started before its turn, while the launcher still reads the terminal.
  bool terminal_later = false;
};

// How a host process ended: its exit status, or the signal that killed it (never on Windows,
// where the exit status is the process's whole exit code).
struct ProcessEnd {
  int exit_status = 0;
  int signal = 0;  // 0 when it exited
};

class ChildProcess {
 public:
  // Returns the error number (errno) when the program could not be started. On Windows the
  // program is started by its full path with CreateProcessW, never through a search or a shell.
  static std::variant<ChildProcess, int> Spawn(const SpawnRequest& request);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Waits up to `max_wait` for the process to end.
  std::optional<ProcessEnd> WaitForEnd(std::chrono::microseconds max_wait);
  // A program started with terminal_later: its group has the terminal from now on, when the
  // launcher has it in the foreground. Nothing on Windows.
  void HandTerminal();
  // The program's group has the launcher's terminal (until the program has been waited for).
  bool HoldsTerminal() const;

 private:
  ChildProcess();
  struct Process;  // the system's handles of the program, one file for each system
  std::unique_ptr<Process> process_;
};

// The launcher's own environment, with `overrides` (NAME=value) in place of entries of the same
// name.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides);

// Why `program` may not be started as a program of this system (the errno of a missing execute
// permission), or 0. Windows has no execute permission: there what is no program fails to start.
int ExecutePermissionError(const std::filesystem::path& program);

// "signal 9 (Killed)".
std::string DescribeSignal(int signal);

}  // namespace host
