// Runs the launcher program as a whole process, as a user would, and gathers what it left.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int exit_status = -1;  // the process's exit status; 128 + N when killed by signal N
  std::string standard_error;
  std::string standard_output;
};

// Runs the launcher binary with `arguments`, standard input from /dev/null, and extra
// environment entries ("NAME=value") added to the test's own environment, in place of its entries
// of the same name.
ProgramResult RunLauncher(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& extra_environment = {});
// The same for another program (a copy of the launcher elsewhere, say).
ProgramResult RunProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extra_environment = {});

#ifdef _WIN32
// Runs the launcher with a command line of `arguments` after the program's name, as they are
// written (the program splits them into words itself, as Windows programs do): launcher.exe, or
// `through_launcher_com`, launcher.com beside it, as a console starts `launcher`.
ProgramResult RunLauncherWithCommandLine(const std::string& arguments,
                                         const std::vector<std::string>& extra_environment = {},
                                         bool through_launcher_com = false);
#endif

#ifndef _WIN32
// How SpawnProgram starts a program. Standard input is /dev/null; the stop signals (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT) and SIGPIPE are at their defaults and none is blocked, whatever the
// test runner does with them.
struct SpawnOptions {
  std::filesystem::path out = "/dev/null";  // standard output goes into this file
  std::filesystem::path err = "/dev/null";  // and standard error into this one
  // Entries ("NAME=value") in place of the test's own entries of the same name, or added.
  std::vector<std::string> extra_environment;
  std::filesystem::path working_directory;  // empty: the test's own
  // A descriptor of the test's that the child has as its descriptor 3 (ReportPipe's write end,
  // say); -1 for none.
  int descriptor_3 = -1;
  // A terminal (a pseudo-terminal's name): standard input, output and error instead of the
  // above, and the controlling terminal of a session of the child's own, as from a shell.
  std::filesystem::path terminal;
};

// Starts argv[0] (a path) with `argv`; the child's process id, for the caller to wait for.
// Throws when the program cannot be started. Every test that starts a program starts it here.
int SpawnProgram(const std::vector<std::string>& argv, const SpawnOptions& options);

// A pipe on which a child reports that it is ready, as Xvfb writes its display number on the
// descriptor that -displayfd names: the write end goes to the child (SpawnOptions::descriptor_3),
// the test reads the line.
class ReportPipe {
 public:
  ReportPipe();
  ~ReportPipe();
  ReportPipe(const ReportPipe&) = delete;
  ReportPipe& operator=(const ReportPipe&) = delete;
  int write_end() const { return write_end_; }
  // Once the child has been started: the line it writes (without its newline), waiting up to
  // `timeout` for it; as much as came when the child closes the pipe first or time runs out.
  std::string ReadLine(std::chrono::milliseconds timeout);

 private:
  int read_end_ = -1;
  int write_end_ = -1;
};
#endif

// A fresh, empty directory for one test, removed when the object goes away.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The program `name` as the shell would find it on PATH (an executable file), or nothing.
std::optional<std::filesystem::path> FindOnPath(const std::string& name);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
std::string ReadFileText(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace testing_support
